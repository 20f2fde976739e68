/*
 * Checks the texts exchanged with the share page: the JSON for project lists and users, the
 * splitting of command texts, and the page's own HTML and file names. The JSON tests pass their
 * output through Compact, so that spacing does not matter. The project list tests use the plan
 * fixture because the update flag depends on the plans in g_planProjects. A last test covers the
 * choice of free temporary file names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "carvello/CPlanProject.h"
#include "CTempFolder.h"
#include "carvello/tests/PlanFixture.h"
#include "carvello/PlanList.h"
#include "carvello/SharePageTexts.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

std::string Compact(const utWString_C& json) {
  std::string text = utToUtf8(std::u16string_view(json.GetStr(), json.GetLength()));
  // Spaces inside values go too, so "say "hi"" is compared as "say"hi"", and an expected text must
  // be stripped the same way.
  std::erase(text, ' ');
  return text;
}

using SharePageJsonTest = PlanFixture;

TEST_F(SharePageJsonTest, ProjectListMarksExactlyTheLocallyHeldIds) {
  // Only this plan gets a web id. The ids below must match it as a whole: "4" is a prefix of "41"
  // and still counts as not held.
  CreatePlanProject(g_planProjects, utWString_C(u"mine"))->SetWebID(utWString_C(u"41"));
  CreatePlanProject(g_planProjects, utWString_C(u"unshared"));
  struct Case {
    const char* name;
    std::u16string id;
    bool local;
  };
  const std::vector<Case> cases = {
      {"held locally", u"41", true}, {"other id", u"42", false}, {"prefix", u"4", false}, {"empty id", u"", false}};
  for (const Case& c : cases) {
    CShareAPI::CProject project;
    project.id = c.id;
    const std::string json = Compact(ProjectListToJson({project}));
    EXPECT_NE(json.find(c.local ? "\"enableUpdatePrj\":true" : "\"enableUpdatePrj\":false"), std::string::npos)
        << c.name << ": " << json;
  }
}

TEST_F(SharePageJsonTest, ProjectListCarriesEveryMemberInListOrder) {
  CShareAPI::CProject a;
  a.id = u"1";
  a.author = u"Ann";
  a.name = u"<b>Tour</b>";
  a.description = u"say \"hi\"";
  a.tags = u"t";
  a.iconAddress = u"https://p/i.png";
  a.packageAddress = u"https://p/f.gpz";
  a.download = 7;
  a.rate_count = 3;
  a.ranking = 2;
  // The page gets a flag, not the number: 5 here becomes 1, and -1 in the second project becomes
  // 0.
  a.editor_choice = 5;
  a.update_at = 1700000000;
  a.location = 4;
  a.mode = 1;
  CShareAPI::CProject b;
  b.id = u"2";
  b.editor_choice = -1;
  const std::string json = Compact(ProjectListToJson({a, b}));
  // The date comes from the same function the list is expected to use, so this test does not pin
  // the date format itself.
  const std::string date = utToUtf8(ShareDateText(1700000000));
  std::string expectedA = "{\"Category\":1,\"description\":\"say\\\"hi\\\"\",\"downloadNo\":7,\"editorChoice\":1,"
                          "\"enableUpdatePrj\":false,\"lastUpdateTime\":\"" + date + "\",\"projectAuthor\":\"Ann\","
                          "\"projectFileLink\":\"https://p/f.gpz\",\"projectID\":\"1\",\"projectIconLink\":"
                          "\"https://p/i.png\",\"projectLocation\":4,\"projectName\":\"<b>Tour</b>\",\"ranking\":2,"
                          "\"rate\":3,\"tags\":\"t\"}";
  // The date may contain spaces, which Compact has already removed from the actual text.
  std::erase(expectedA, ' ');
  // Searching backwards from position 0 can match only at the start, so this is a prefix test. The
  // trailing ",{" shows that the second project follows the first.
  EXPECT_EQ(json.rfind("[" + expectedA + ",{", 0), 0u) << json;
  EXPECT_NE(json.find("\"editorChoice\":0"), std::string::npos) << json;
  EXPECT_NE(json.find("\"projectID\":\"2\""), std::string::npos) << json;
  EXPECT_EQ(Compact(ProjectListToJson({})), "[]");
}

TEST(SharePageTextsTest, UserInfoHoldsAddressNameAndLocationButNoPassword) {
  CShareAPI::CUser user;
  user.email = u"a@b.c";
  user.name = u"Ann";
  user.password = u"secret";
  user.location = 9;
  // The comparison is exact, so a password member under any name would make it fail.
  EXPECT_EQ(Compact(UserInfoToJson(user)), "{\"email\":\"a@b.c\",\"locationID\":9,\"name\":\"Ann\"}");
}

TEST(SharePageTextsTest, CommandTextsSplitAtRunsOfColons) {
  struct Case {
    const char* name;
    std::u16string text;
    std::u16string lead, command, argument;
  };
  // Empty pieces between colons vanish, and what follows the command name is joined again with
  // single colons. That is why "a::b" inside the JSON argument arrives as "a:b", and why leading
  // and trailing colons leave no trace. Letter case is kept.
  const std::vector<Case> cases = {
      {"no argument", u"cmd:userLogoutAccount", u"cmd", u"userLogoutAccount", u""},
      {"double colon", u"cmd:userSearchProject:{\"searchByName\":\"a::b\"}", u"cmd", u"userSearchProject",
       u"{\"searchByName\":\"a:b\"}"},
      {"trailing colons", u"cmd:x:{}::", u"cmd", u"x", u"{}"},
      {"leading colons", u"::cmd:x", u"cmd", u"x", u""},
      {"upper case", u"CMD:x", u"CMD", u"x", u""},
      {"empty", u"", u"", u"", u""},
  };
  for (const Case& c : cases) {
    const ShareCommand_S split = SplitShareCommand(c.text);
    EXPECT_EQ(split.lead, c.lead) << c.name;
    EXPECT_EQ(split.name, c.command) << c.name;
    EXPECT_EQ(split.argument, c.argument) << c.name;
  }
}

TEST(SharePageTextsTest, EditorChoiceIsFiveOnlyForExactTrue) {
  struct Case {
    std::u16string text;
    int32_t value;
  };
  for (const Case& c : std::vector<Case>{{u"true", 5}, {u"True", 0}, {u"false", 0}, {u"", 0}, {u"true ", 0}})
    EXPECT_EQ(ShareEditorChoice(c.text), c.value) << utToUtf8(c.text);
}

TEST(SharePageTextsTest, PageFilesCycleThroughFiveNames) {
  const std::string first = utToUtf8(std::u16string(NextSharePageFileName().GetStr()));
  // The position in the cycle lasts from call to call, so the test takes whatever name comes first
  // as its reference. After four more calls the sixth must return that name again.
  for (int i = 0; i < 4; ++i) NextSharePageFileName();
  EXPECT_EQ(utToUtf8(std::u16string(NextSharePageFileName().GetStr())), first);
  EXPECT_EQ(first.rfind("webShareTemp", 0), 0u) << first;
}

TEST(SharePageTextsTest, PageTextKeepsAnOddInstallPathInsideItsLiteralAndLoadsTheLanguageScript) {
  const std::u16string page = SharePageText(utWString_C(u"/opt/it's</script>/"), 8);
  const std::string text = utToUtf8(page);
  // A bare quote would end the script literal, and a bare "</script>" would end the script element
  // even inside a literal. The quote therefore gets a backslash, and the angle brackets become
  // \x3c and \x3e.
  EXPECT_NE(text.find("var gvoProdPath = '/opt/it\\'s\\x3c/script\\x3e/'; \n"), std::string::npos) << text;
  EXPECT_NE(text.find("web/js/webShare/stbl/Portuguese.js'"), std::string::npos) << text;
  EXPECT_EQ(text.find("</script>/"), std::string::npos) << text;
  for (const char* part : {"<div id='appData' visible='false'></div>", "<form id='appCmdForm'",
                           "document.oncontextmenu=showContextMenu;", "web/js/webShare/webShare.js"})
    EXPECT_NE(text.find(part), std::string::npos) << part;
  // A language number without a script of its own falls back to English.
  EXPECT_NE(utToUtf8(SharePageText(utWString_C(u"/p/"), 99)).find("stbl/EN.js'"), std::string::npos);
}

TEST(MakeTempFileNameTest, NamesAFreeFileInsideTheFolder) {
  CTempFolder folder;
  ASSERT_TRUE(folder.IsValid());
  const std::filesystem::path first = MakeTempFileName(folder, "png");
  EXPECT_EQ(first.parent_path(), folder.path());
  EXPECT_EQ(first.extension(), ".png");
  std::ofstream(first) << "x";
  // A directory occupies a name just as a file does, so the next free number is 3.
  std::filesystem::create_directory(folder.path() / "2.png");
  const std::filesystem::path next = MakeTempFileName(folder, "png");
  EXPECT_EQ(next, folder.path() / "3.png");
}

}  // namespace
