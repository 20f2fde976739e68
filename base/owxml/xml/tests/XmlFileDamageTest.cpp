#include "XmlFileDamage.h"

#include <gtest/gtest.h>

#include <string>

#include "TempDir.h"

namespace {

class XmlFileDamageTest : public testsupport::TempDirTest {};

TEST_F(XmlFileDamageTest, SaysWhereAFileStopsBeingXml) {
  struct Case {
    const char* what;
    std::string content;
    std::u16string expected;
  };
  const Case cases[] = {
      {"empty", "", u"the file is empty"},
      {"cut off", "<?xml version=\"1.0\"?>\n<gpx>\n<rte><rtept lat=\"1\"",
       u"the file is damaged: unclosed token at line 3, column 6"},
      {"garbage", "\x01\x02 not xml", u"the file is damaged: not well-formed (invalid token) at line 1, column 1"},
      {"mismatched", "<gpx>\n  <rte></trk>\n</gpx>", u"the file is damaged: mismatched tag at line 2, column 10"},
      {"well-formed without routes", "<gpx><metadata/></gpx>", u""},
  };
  for (const Case& c : cases) {
    const std::u16string path = temp().writeFile("in.gpx", c.content).u16string();
    EXPECT_EQ(XmlFileDamage(path.c_str()), c.expected) << c.what;
  }
  EXPECT_EQ(XmlFileDamage((tempPath() / "missing.gpx").u16string().c_str()), u"") << "cannot be opened";
}

}  // namespace
