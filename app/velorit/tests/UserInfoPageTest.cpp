/*
 * Checks the user info page in two parts: the HTML text built for a user, and the files that text
 * is written to. The text tests go through Page, which passes the fixture's distance units along
 * with separate height and weight units. Activity totals need stored tracks and a reload, which
 * the base fixture provides. The file tests share a static counter that picks the file name, so
 * each of them resets it first.
 */
#include "velorit/UserInfoPage.h"

#include <fstream>
#include <iterator>

#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritStrings.h"
#include "duUnits.h"
#include "vrkPagePolicy.h"

namespace {

constexpr const char16_t* kImages = u"file:///opt/velorit/web/images/";

class UserInfoPageTest : public SportUserFixture {
 protected:
  UserInfoPageTest() { InstallVeloritStrings(); }

  // Height and weight units are plain numbers, 0 for metric and 1 for imperial, independent of the
  // distance unit in units.
  std::u16string Page(const CSportUser* shown, int32_t heightUnit = 0, int32_t weightUnit = 0) const {
    return UserInfoPageText(shown, heightUnit, weightUnit, units, kImages);
  }
  static bool Has(const std::u16string& page, const std::u16string& part) {
    return page.find(part) != std::u16string::npos;
  }
  static size_t Count(const std::u16string& page, const std::u16string& part) {
    size_t count = 0;
    for (size_t at = page.find(part); at != std::u16string::npos; at = page.find(part, at + 1)) ++count;
    return count;
  }

  // Left at its default it gives kilometres; a test may change it between two calls of Page.
  duUnits_C units;
};

TEST_F(UserInfoPageTest, NoUserShowsDashesAndNoExerciseTable) {
  const std::u16string page = Page(nullptr);
  const std::u16string head = u"<html>\n<head>\n" + vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kFilesAndBlocks) +
                              u"<style type='text/css'>\t\n";
  // rfind with position 0 matches at the start only, so this is a prefix test: the policy tag must
  // come before the styles.
  EXPECT_EQ(page.rfind(head, 0), 0u);
  EXPECT_TRUE(Has(page, u"<TD class=data_var1>User Name</TD>\n\t<TD class=data>--</TD></TR>\n"));
  EXPECT_TRUE(Has(page, u"<TD class=data_var1>Gender</TD>\n\t<TD class=data colSpan=2>--</TD></TR>\n"));
  EXPECT_TRUE(Has(page, u"<TD class=data_var1>Birth Date</TD>\n\t<TD class=data colSpan=2>--/--/--</TD></TR>\n"));
  EXPECT_TRUE(Has(page, u"<TD class=data_var1>Height</TD>\n\t<TD class=data colSpan=2>--</TD></TR>\n"));
  EXPECT_TRUE(Has(page, u"<TD class=data_var1>Weight</TD>\n\t<TD class=data colSpan=2>--</TD></TR>\n"));
  EXPECT_FALSE(Has(page, u"Activity Type"));
  EXPECT_FALSE(Has(page, u"<BR />"));
  // Only the table of personal data is there; the exercise table and the break before it are left
  // out together.
  EXPECT_EQ(Count(page, u"<TABLE class=data_table"), 1u);
  EXPECT_TRUE(Has(page, u"\t\twindow.location = 'cmd:editInfo';  \n"));
  EXPECT_TRUE(Has(page, u"<a class='squarebutton' href='javascript:OnClick=editInfo()' title='Edit...'>"
                        u"<span>Edit</span></a>"));
  EXPECT_TRUE(page.ends_with(u"\t</TBODY></TABLE>\n</body>\n</html>\n"));
}

TEST_F(UserInfoPageTest, TheButtonImagesAreLocalFiles) {
  const std::u16string page = Page(nullptr);
  // The image folder is put in front of the file name as it is, so it has to end with a slash.
  EXPECT_TRUE(Has(page, u"url('file:///opt/velorit/web/images/square-blue-left.gif') no-repeat top left"));
  EXPECT_TRUE(Has(page, u"url('file:///opt/velorit/web/images/square-blue-right.gif') no-repeat top right"));
  // The policy's "http-equiv" is no address.
  EXPECT_FALSE(Has(page, u"http:") || Has(page, u"https:")) << "nothing is fetched from outside";
}

TEST_F(UserInfoPageTest, PersonalDataInTheUnitsOfTheSettings) {
  user->SetBirthDate(CSportDate(1975, 3, 5));
  user->SetHeight(180.0);
  user->SetWeight(70.0);
  user->SetGender(CSportUser::kFemale);
  struct Case {
    const char* name;
    int32_t heightUnit, weightUnit;
    const char16_t* height;
    const char16_t* weight;
  };
  // 180 cm is 70.87 in, which is 5 ft and 10.87 in, shown as 10.9. 70 kg divided by 0.45359237 is
  // 154.32 pounds.
  const Case cases[] = {
      {"metric", 0, 0, u"180.0 cm", u"70.0 kg"},
      {"imperial", 1, 1, u"5 ft 10.9 in", u"154.3 pound"},
  };
  for (const Case& c : cases) {
    const std::u16string page = Page(user, c.heightUnit, c.weightUnit);
    EXPECT_TRUE(Has(page, u"<TD class=data>Ann</TD>")) << c.name;
    EXPECT_TRUE(Has(page, u"colSpan=2>Female</TD>")) << c.name;
    EXPECT_TRUE(Has(page, u"colSpan=2>1975/03/05</TD>")) << c.name;
    EXPECT_TRUE(Has(page, u"colSpan=2>" + std::u16string(c.height) + u"</TD>")) << c.name;
    EXPECT_TRUE(Has(page, u"colSpan=2>" + std::u16string(c.weight) + u"</TD>")) << c.name;
    EXPECT_FALSE(Has(page, u"Activity Type")) << c.name << ": no activities, no table";
  }
}

TEST_F(UserInfoPageTest, TwoSportTypesGiveTwoRowsAndATotal) {
  // The two rides add up to 3659 s and 20.09 km, the run has 7261 s and 10 km. The total is 10920
  // s, or 03:02:00, and 30.09 km. The odd seconds make sums carry over into minutes.
  StoreTrack(u"Ride", CSportDate(2024, 3, 1), 16.09344, CSportObj::kCycling, 3600);
  StoreTrack(u"Run", CSportDate(2024, 3, 2), 10.0, CSportObj::kRunning, 2 * 3600 + 61);
  StoreTrack(u"Ride 2", CSportDate(2024, 3, 3), 4.0, CSportObj::kCycling, 59);
  // The reload turns the stored records into activities and replaces the user pointer, so the page
  // must be built after it.
  ASSERT_EQ(SaveAndReopen(), 0);
  const std::u16string page = Page(user);
  EXPECT_TRUE(Has(page, u"<BR />"));
  EXPECT_TRUE(Has(page, u"\t<TD class=data_header noWrap>Activity Type</TD>\n\t<TD class=data_header noWrap>Time"
                        u"</TD>\n\t<TD class=data_header noWrap>Distance</TD></TR>\n"));
  const size_t cycling = page.find(u"<TR><TD class=data_var2>Cycling</TD>\n<TD class=data2>01:00:59</TD>\n"
                                   u"<TD class=data2>20.1 km</TD></TR>\n");
  const size_t running = page.find(u"<TR><TD class=data_var2>Running</TD>\n<TD class=data2>02:01:01</TD>\n"
                                   u"<TD class=data2>10.0 km</TD></TR>\n");
  const size_t total = page.find(u"<TR><TD class=data_var1>Total</TD>\n<TD class=data>03:02:00</TD>\n"
                                 u"<TD class=data>30.1 km</TD></TR>\n");
  ASSERT_NE(cycling, std::u16string::npos);
  ASSERT_NE(running, std::u16string::npos);
  ASSERT_NE(total, std::u16string::npos);
  EXPECT_LT(cycling, running) << "types in the order of the activities";
  EXPECT_LT(running, total);
  // Two rides share one row; the total row has another class and is not counted.
  EXPECT_EQ(Count(page, u"class=data_var2>"), 2u);
  units.SetDistanceSystem(1);
  // 20.09344 km is 12.49 mi, shown as 12.5; only the page is built again, without a reload.
  EXPECT_TRUE(Has(Page(user), u"<TD class=data2>12.5 mi</TD>")) << "distances in the distance unit";
}

TEST_F(UserInfoPageTest, UserTextsStayText) {
  // The name holds angle brackets, both kinds of quotes and an ampersand, and even a link using
  // the page's own command; each special character must come out as an entity.
  user->SetName(utWString_C(u"<script>alert('x')</script> \"Bo\" & <a href='cmd:editInfo'>"));
  const std::u16string page = Page(user);
  EXPECT_TRUE(Has(page, u"<TD class=data>&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt; &quot;Bo&quot; &amp; "
                        u"&lt;a href=&#39;cmd:editInfo&#39;&gt;</TD>"))
      << std::string(page.begin(), page.end());
  EXPECT_EQ(Count(page, u"<script"), 1u) << "only the page's own script";
}

TEST_F(UserInfoPageTest, FilesAreUtf16WithTheMarkAndTheSixthWriteReusesTheFirst) {
  // Without this the first number would depend on the tests that ran before.
  UserInfoPageFiles::ResetCounter();
  const std::u16string page = u"<html>\u00e9</html>";
  std::vector<std::filesystem::path> names;
  // Five names are used in turn, numbers 0 to 4, so the sixth write returns to 0 and replaces that
  // file.
  for (int i = 0; i < 6; ++i) {
    std::filesystem::path written;
    utWString_C error;
    ASSERT_TRUE(UserInfoPageFiles::Write(page, tempPath(), written, error)) << i;
    names.push_back(written.filename());
  }
  EXPECT_EQ(names.front(), "UserInfoTempFile0.htm");
  EXPECT_EQ(names[4], "UserInfoTempFile4.htm");
  EXPECT_EQ(names[5], "UserInfoTempFile0.htm");
  std::ifstream in(tempPath() / "UserInfoTempFile0.htm", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The text has 14 characters of two bytes each, and the mark adds 2, which makes 30 bytes.
  ASSERT_EQ(bytes.size(), 2 + page.size() * 2);
  // The length is given because the text contains a zero byte, which would otherwise end the
  // string early.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
  // The accented letter is character 6, so it starts at byte 2 + 6 * 2 = 14, low byte first.
  EXPECT_EQ(bytes.substr(14, 2), std::string("\xE9\0", 2));
  size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(tempPath()))
    if (entry.path().extension() == ".htm") ++files;
  // The sixth write must not have added a file.
  EXPECT_EQ(files, 5u);
}

TEST_F(UserInfoPageTest, AFailedWriteIsReportedAndLeavesTheOldPage) {
  UserInfoPageFiles::ResetCounter();
  const std::filesystem::path missing = tempPath() / "no such folder";
  std::filesystem::path written;
  utWString_C error;
  EXPECT_FALSE(UserInfoPageFiles::Write(u"<html></html>", missing, written, error));
  EXPECT_FALSE(Str(error).empty());
  EXPECT_FALSE(std::filesystem::exists(written));
  // A page file taken by a folder of that name cannot be replaced; the folder stays.
  UserInfoPageFiles::ResetCounter();
  // The inner folder keeps the outer one from being empty, so it cannot be removed as an empty
  // folder either.
  std::filesystem::create_directories(tempPath() / "UserInfoTempFile0.htm" / "keep");
  EXPECT_FALSE(UserInfoPageFiles::Write(u"<html></html>", tempPath(), written, error));
  EXPECT_TRUE(std::filesystem::exists(tempPath() / "UserInfoTempFile0.htm" / "keep"));
  // The temporary .part file must not stay behind after the failed replacement.
  EXPECT_FALSE(std::filesystem::exists(tempPath() / "UserInfoTempFile0.htm.part"));
}

}  // namespace
