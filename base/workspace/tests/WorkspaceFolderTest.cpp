/*
 * Runs PrepareWorkspaceFolder over a table of paths below a temporary folder and checks the status
 * it returns, what it leaves on disk and the path it hands back. A single test goes through the
 * table, and each case's name is added to its failure messages.
 */
#include "WorkspaceFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }
std::u16string Str(const utWString_C& text) { return text.GetStr() ? text.GetStr() : u""; }

class WorkspaceFolderTest : public testsupport::TempDirTest {};

TEST_F(WorkspaceFolderTest, MakesTheFolderOrTellsWhyItCannot) {
  temp().writeFile("file", "x");
  fs::create_directories(tempPath() / "existing");
  struct Case {
    const char* name;
    fs::path folder;
    bool makeParents;
    WorkspaceFolderStatus status;
  };
  const Case cases[] = {
      {"existing", tempPath() / "existing", false, WorkspaceFolderStatus::kUsable},
      {"trailing slash", tempPath() / "slash/", false, WorkspaceFolderStatus::kUsable},
      {"new last level", tempPath() / "new", false, WorkspaceFolderStatus::kUsable},
      {"missing parent", tempPath() / "no" / "parent", false, WorkspaceFolderStatus::kNotUsable},
      {"missing parents made", tempPath() / "made" / "with" / "parents", true,
       WorkspaceFolderStatus::kUsable},
      {"a file", tempPath() / "file", true, WorkspaceFolderStatus::kIsFile},
      {"below a file", tempPath() / "file" / "sub", true, WorkspaceFolderStatus::kNotUsable},
      {"empty", fs::path(), true, WorkspaceFolderStatus::kNotUsable},
  };
  for (const Case& c : cases) {
    // A marker text: a refused folder must leave the output parameter as it was.
    utWString_C usable(u"unchanged");
    EXPECT_EQ(PrepareWorkspaceFolder(Wide(c.folder), c.makeParents, usable), c.status) << c.name;
    if (c.status == WorkspaceFolderStatus::kUsable) {
      // A path that ends in a slash has no filename, so "slash/" is looked up by its parent path,
      // "slash". The text handed back must then end in one slash, whether or not the input had it.
      const fs::path plain = c.folder.has_filename() ? c.folder : c.folder.parent_path();
      EXPECT_TRUE(fs::is_directory(plain)) << c.name;
      EXPECT_EQ(Str(usable), plain.u16string() + u"/") << c.name;
    } else {
      EXPECT_EQ(Str(usable), u"unchanged") << c.name;
    }
  }
  EXPECT_FALSE(fs::exists(tempPath() / "no")) << "nothing is made when a parent is missing";
}

}  // namespace
