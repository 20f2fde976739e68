/*
 * Checks how CShareAPI turns the portal's XML replies into result codes, users, projects, lists
 * and counts, without any server. Each test parses a text into the shared reply_ through doc and
 * passes it to one of the parsing methods. Output variables start with marker values, so a test
 * sees which of them a failed or partial reply leaves alone. Across these tests 0 means success, 3
 * a reply that cannot be used and 101 the portal's own status 3.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "carvello/CShareAPI.h"
#include "CXmlReply.h"

namespace {

// Ends with a slash because the call names are appended to it directly.
constexpr char16_t kBase[] = u"https://portal.test/oxShareServer/api/";

// Some fields are awkward on purpose: download has letters after its digits, ranking exceeds 32
// bits, and update_at fits 32 bits just when unsigned.
const std::string kProject =
    "<project id=\"41\">\n  <parent_id>7</parent_id>\n  <name>Alpen \xC3\xBC</name>\n"
    "  <description>d</description>\n  <client_data>c</client_data>\n  <tags>t</tags>\n"
    "  <zgpxId>z9</zgpxId>\n  <author>A</author>\n  <author_id>3</author_id>\n  <location>-5</location>\n"
    "  <mode>2</mode>\n  <private>1</private>\n  <download>12abc</download>\n  <rate_count>4</rate_count>\n"
    "  <ranking>99999999999</ranking>\n  <editor_choice>1</editor_choice>\n  "
    "<update_at>4102444800</update_at>\n"
    "</project>";

class CShareAPIReplyTest : public ::testing::Test {
 protected:
  // Parses a document that must be XML.
  const CXmlReply& doc(const std::string& text) {
    // Uses EXPECT_TRUE because the ASSERT macros cannot be used in a function that returns a
    // value. The reference returned is to the one shared reply_, so the next call replaces the
    // document behind it.
    EXPECT_TRUE(reply_.Parse(text)) << text;
    return reply_;
  }

  CShareAPI api_{kBase};
  CXmlReply reply_;
};

// The status is compared as text, so " 0" is not success, and a missing status counts as a
// failure. The name of the root element plays no part: an html element with status 0 passes.
TEST_F(CShareAPIReplyTest, Status) {
  struct Case {
    std::string document;
    int result;
  };
  const Case cases[] = {
      {"<r status=\"0\"/>", 0},  {"<r status=\"3\"><user id=\"1\"/></r>", 101},
      {"<r status=\"1\"/>", 3},  {"<r/>", 3},
      {"<r status=\" 0\"/>", 3}, {"<html status=\"0\"><body/></html>", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(api_.CheckStatus(doc(c.document)), c.result) << c.document;
}

TEST_F(CShareAPIReplyTest, UserReplies) {
  struct Case {
    const char* name;
    std::string document;
    int result;
    std::u16string id, userName;
    int32_t location;
  };
  // A missing or empty name keeps the old value, and a location that is too large is capped at
  // INT32_MAX. Without an id the result is 3 and the name and location in the record are not taken
  // over either.
  const Case cases[] = {
      {"indented",
       "<r status=\"0\">\n <user id=\"u7\">\n  <name>Ann \xC3\xA9</name>\n  <location>-5</location>\n "
       "</user>\n</r>",
       0, u"u7", u"Ann \u00e9", -5},
      {"compact", "<r status=\"0\"><user id=\"u8\"><name>B</name></user></r>", 0, u"u8", u"B", 9},
      {"later element wins", "<r><user id=\"1\"><name>x</name><name>y</name></user></r>", 0, u"1", u"y", 9},
      {"empty and nested fields", "<r><user id=\"1\"><name/><location><b>42</b></location></user></r>", 0,
       u"1", u"old", 42},
      {"huge location", "<r><user id=\"1\"><location>99999999999999999999</location></user></r>", 0, u"1",
       u"old", INT32_MAX},
      {"no id", "<r><user><name>x</name><location>3</location></user></r>", 3, u"old", u"old", 9},
      {"no user element", "<r status=\"0\">  </r>", 3, u"old", u"old", 9},
  };
  for (const Case& c : cases) {
    // "old" and 9 are the markers that show which fields the reply left untouched.
    CShareAPI::CUser user{u"old", u"", u"", u"old", 9};
    EXPECT_EQ(api_.ParseUser(doc(c.document), user), c.result) << c.name;
    EXPECT_EQ(user.id, c.id) << c.name;
    EXPECT_EQ(user.name, c.userName) << c.name;
    EXPECT_EQ(user.location, c.location) << c.name;
  }
}

TEST_F(CShareAPIReplyTest, ProjectRecord) {
  CShareAPI::CProject project;
  ASSERT_EQ(api_.ParseFirstProject(doc("<r status=\"0\">\n" + kProject + "\n</r>"), project), 0);
  EXPECT_EQ(project.id, u"41");
  EXPECT_EQ(project.parent_id, u"7");
  EXPECT_EQ(project.name, u"Alpen \u00fc");
  EXPECT_EQ(project.description, u"d");
  EXPECT_EQ(project.client_data, u"c");
  EXPECT_EQ(project.tags, u"t");
  EXPECT_EQ(project.author, u"A");
  EXPECT_EQ(project.author_id, u"3");
  // The icon address is built from the project's id, the package address from its zgpxId.
  EXPECT_EQ(project.iconAddress, std::u16string(kBase) + u"get_project_icon/41");
  EXPECT_EQ(project.packageAddress, std::u16string(kBase) + u"get_project_zgpx/z9");
  EXPECT_EQ(project.location, -5);
  EXPECT_EQ(project.mode, 2);
  EXPECT_EQ(project.isPrivate, 1);
  // Reading stops at the first letter, so "12abc" gives 12, while the ranking of 99999999999 is
  // capped at INT32_MAX.
  EXPECT_EQ(project.download, 12);
  EXPECT_EQ(project.rate_count, 4);
  EXPECT_EQ(project.ranking, INT32_MAX);
  EXPECT_EQ(project.editor_choice, 1);
  // This is larger than INT32_MAX (2147483647), so the field must be wider than a signed 32-bit
  // number.
  EXPECT_EQ(project.update_at, 4102444800);
}

TEST_F(CShareAPIReplyTest, FaultyProjectRecords) {
  struct Case {
    const char* name;
    std::string document;
    std::u16string projectName;
  };
  // Unlike a user, a faulty project may be partly filled: the name is taken over although the call
  // returns 3, while the id and the package address stay as they were. An empty id attribute fails
  // just like a missing one.
  const Case cases[] = {
      {"empty zgpxId", "<r><project id=\"5\"><name>N</name><zgpxId></zgpxId></project></r>", u"N"},
      {"no id", "<r><project><name>M</name><zgpxId>z</zgpxId></project></r>", u"M"},
      {"hostile id", "<r><project id=\"\"><zgpxId>z</zgpxId></project></r>", u"old"},
      {"no project", "<r status=\"0\"/>", u"old"},
  };
  for (const Case& c : cases) {
    CShareAPI::CProject project;
    project.id = u"keep";
    project.name = u"old";
    EXPECT_EQ(api_.ParseFirstProject(doc(c.document), project), 3) << c.name;
    EXPECT_EQ(project.name, c.projectName) << c.name;
    EXPECT_EQ(project.id, u"keep") << c.name;
    EXPECT_EQ(project.packageAddress, u"") << c.name;
  }
  CShareAPI::CProject escaped;
  ASSERT_EQ(
      api_.ParseFirstProject(doc("<r><project id=\"1/../x?a\"><zgpxId>z</zgpxId></project></r>"), escaped),
      0);
  // Slashes, dots and the question mark are escaped, so an id from the portal stays one path
  // segment and cannot change the address around it.
  EXPECT_EQ(escaped.iconAddress, std::u16string(kBase) + u"get_project_icon/1%2F%2E%2E%2Fx%3Fa");
}

TEST_F(CShareAPIReplyTest, ProjectLists) {
  const std::string good = "<project id=\"%\"><zgpxId>z</zgpxId></project>";
  auto project = [&](const std::string& id) {
    // Works on a copy, so the '%' in good is still there for the next id.
    std::string text = good;
    return text.replace(text.find('%'), 1, id);
  };
  struct Case {
    const char* name;
    std::string document;
    int result;
    int count;
  };
  // A project without an id ends the reading with 3, but those before it are kept: with the third
  // of four faulty, the count is 2 and the fourth is not added. An empty list is a success, a
  // missing one is not.
  const Case cases[] = {
      {"two", "<r>\n <projects>\n  " + project("1") + "\n  " + project("2") + "\n </projects>\n</r>", 0, 2},
      {"other elements skipped", "<r><projects><x/>" + project("1") + "<note>n</note></projects></r>", 0, 1},
      {"empty list", "<r>\n <projects/>\n</r>", 0, 0},
      {"third without id",
       "<r><projects>" + project("1") + project("2") + "<project><zgpxId>z</zgpxId></project>" +
           project("4") + "</projects></r>",
       3, 2},
      {"no list", "<r/>", 3, 0},
  };
  for (const Case& c : cases) {
    // Starts with one element to show that projects are appended: the final size is the count plus
    // one, and the list is not cleared.
    std::vector<CShareAPI::CProject> list(1);
    int count = -1;
    EXPECT_EQ(api_.ParseProjectList(doc(c.document), count, list), c.result) << c.name;
    EXPECT_EQ(count, c.count) << c.name;
    EXPECT_EQ(list.size(), static_cast<size_t>(c.count) + 1) << c.name;
  }
}

TEST_F(CShareAPIReplyTest, ProjectCount) {
  struct Case {
    std::string document;
    int result;
    int count;
  };
  const Case cases[] = {
      {"<r>\n <project_count>12abc</project_count>\n</r>", 0, 12},
      {"<r><project_count>-3</project_count></r>", 0, -3},
      {"<r><project_count>123456789012345</project_count></r>", 0, INT32_MAX},
      {"<r><project_count/></r>", 3, 0},
      {"<r><count>5</count></r>", 3, 0},
      {"<r/>", 3, 0},
  };
  for (const Case& c : cases) {
    // Starts at -1 to show that a failure sets the count to 0 and does not leave it alone.
    int count = -1;
    EXPECT_EQ(api_.ParseProjectCount(doc(c.document), count), c.result) << c.document;
    EXPECT_EQ(count, c.count) << c.document;
  }
}

}  // namespace
