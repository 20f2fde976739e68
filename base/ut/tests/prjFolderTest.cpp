/*
 * Checks how a project's paths are put together from a root folder, a project name and an optional
 * "doc" level. The data folder is the base from which the database and picture paths follow, so
 * the doc level shows in all of them.
 */
#include "prjFolder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

std::u16string Text(const utWString_C& s) {
  return std::u16string(s.GetStr(), static_cast<size_t>(s.GetLength()));
}

TEST(prjFolderTest, LayoutWithAndWithoutTheDocLevel) {
  struct Case {
    const char16_t* root;
    bool doc;
    const char16_t* data;
    const char16_t* db;
    const char16_t* pic;
  };
  // A root with or without its closing slash gives the same paths. An empty root adds no slash, so
  // the paths stay relative.
  const Case cases[] = {
      {u"/ws/proj", true, u"/ws/proj/doc/", u"/ws/proj/doc/P.db", u"/ws/proj/doc/pic/"},
      {u"/ws/proj/", true, u"/ws/proj/doc/", u"/ws/proj/doc/P.db", u"/ws/proj/doc/pic/"},
      {u"/ws/proj", false, u"/ws/proj/", u"/ws/proj/P.db", u"/ws/proj/pic/"},
      {u"", false, u"", u"P.db", u"pic/"},
  };
  for (const Case& c : cases) {
    prjFolder_C folder(c.root, u"P", c.doc);
    EXPECT_EQ(Text(folder.GetDataFolder()), c.data) << c.doc;
    EXPECT_EQ(Text(folder.GetDbPath()), c.db);
    EXPECT_EQ(Text(folder.GetPicPath()), c.pic);
  }
  prjFolder_C folder(u"/ws/proj", u"P", true);
  EXPECT_EQ(Text(folder.GetPicPath(u"trip", u"a.jpg")), u"/ws/proj/doc/pic/trip/a.jpg");
  // A null subfolder drops that level without leaving a double slash.
  EXPECT_EQ(Text(folder.GetPicPath(nullptr, u"a.jpg")), u"/ws/proj/doc/pic/a.jpg");
}

TEST(prjFolderTest, TheOwnerFormTakesTheOwnersRootWithTheDocLevel) {
  class Owner : public prjFolder_C::Owner_I {
   public:
    utWString_C GetRootFolder() const override { return utWString_C(u"/ws/proj"); }
  };
  // The temporary owner is destroyed at the end of this statement, so the getters below have to
  // work from what the constructor took.
  const prjFolder_C folder(Owner(), u"P");
  EXPECT_EQ(Text(folder.GetName()), u"P");
  EXPECT_EQ(Text(folder.GetDataFolder()), u"/ws/proj/doc/");
  EXPECT_EQ(Text(folder.GetDbPath()), u"/ws/proj/doc/P.db");
  EXPECT_EQ(Text(folder.GetPicPath()), u"/ws/proj/doc/pic/");
}

}  // namespace
