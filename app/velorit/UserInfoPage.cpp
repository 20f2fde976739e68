/*
 * Turns a user's profile and exercise totals into an HTML page and stores such pages in numbered
 * files. ReadPersonal and ReadExercise make plain display texts, and the Append helpers escape
 * them while adding them to the markup, so escaping happens once, at the last step.
 * UserInfoPageText joins these parts in document order and touches no file. Writing is a separate
 * call, which goes through one file ring shared by the whole process.
 */
#include "velorit/UserInfoPage.h"

#include <vector>

#include "velorit/CSportUser.h"
#include "velorit/PageFileRing.h"
#include "velorit/ProfileStrings.h"
#include "velorit/SummaryPageFrame.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/SummaryPages.h"
#include "duUnits.h"
#include "utLangString.h"
#include "vrkPageEscape.h"
#include "vrkPagePolicy.h"

namespace {

// Not a sport type but the value that asks the user's totals for all types together; it lies just
// past the last real type.
constexpr int32_t kAllSportTypes = 9;
constexpr int32_t kLastSportType = 8;

// Building a std::u16string from a null pointer is undefined, so a text without a buffer becomes
// an empty string here and in Str.
std::u16string Text(uint32_t id) {
  const utWString_C text = LoadLangString(id);
  return text.GetStr() ? std::u16string(text.GetStr()) : std::u16string();
}

std::u16string Str(const utWString_C& text) { return text.GetStr() ? std::u16string(text.GetStr()) : std::u16string(); }

std::u16string Escaped(const std::u16string& text) {
  std::u16string out;
  vrkPageEscape::AppendHtmlText(out, text.c_str());
  return out;
}

// Takes texts as c_str() pointers, not as string objects. A temporary such as Text(id).c_str() may
// be passed, because it lives until the end of the full expression that contains the call.
template <typename... Args>
std::u16string Formatted(const char16_t* format, Args... args) {
  utWString_C text;
  Format(text, format, args...);
  return Str(text);
}

// The defaults are what the page shows when there is no user.
struct PersonalValues {
  std::u16string name = u"--", gender = u"--", birthDate = u"--/--/--", height = u"--", weight = u"--";
};

// Both units are tested against 1 only, so a value other than 1 gives cm or kg. In the same way, a
// gender other than kFemale reads as male.
PersonalValues ReadPersonal(const CSportUser& user, int32_t heightUnit, int32_t weightUnit) {
  PersonalValues v;
  v.name = Str(user.GetName());
  v.gender = Text(user.GetGender() == CSportUser::kFemale ? IDS_FEMALE : IDS_MALE);
  const CSportDate born = user.GetBirthDate();
  // Year first: 7 March 1980 gives "1980/03/07".
  v.birthDate = Formatted(u"%02d/%02d/%02d", born.GetYear(), born.GetMonth(), born.GetDay());
  if (heightUnit == 1) {
    int32_t feet = 0;
    double inches = 0.0;
    // Splits the height into whole feet and remaining inches; 5 and 10.87 are shown as 5 feet and
    // 10.9 inches, as only the inches carry a decimal.
    duUnits_C::CmToFeetInches(user.GetHeight(), feet, inches);
    v.height = Formatted(u"%d %s %.1f %s", feet, Text(IDS_UNIT_FT).c_str(), inches, Text(IDS_UNIT_IN).c_str());
  } else {
    v.height = Formatted(u"%.1f %s", user.GetHeight(), Text(IDS_UNIT_CM).c_str());
  }
  if (weightUnit == 1)
    v.weight = Formatted(u"%.1f %s", duUnits_C::KgToLbs(user.GetWeight()), Text(IDS_UNIT_POUND).c_str());
  else
    v.weight = Formatted(u"%.1f %s", user.GetWeight(), Text(IDS_UNIT_KG).c_str());
  return v;
}

struct ExerciseRow {
  std::u16string type, time, distance;
};

// Serves both a single sport type and the total over all of them.
ExerciseRow ReadExercise(const CSportUser& user, int32_t sportType, const duUnits_C& units) {
  ExerciseRow row;
  // Only 0 to 8 have a display name. For kAllSportTypes the type stays empty and the caller puts
  // its own label in.
  if (sportType >= 0 && sportType <= kLastSportType) row.type = Str(SportTypeDisplayName(sportType));
  const DurationParts_S time = SplitDuration(user.GetTotalMovingTime(sportType));
  row.time = Formatted(u"%02lld:%02d:%02d", static_cast<long long>(time.hours), time.minutes, time.seconds);
  utWString_C number, unit;
  units.FormatDistance(user.GetTotalDistance(sportType), number, unit, false);
  row.distance = Str(number) + u" " + Str(unit);
  return row;
}

// The rules are fixed except for those of the square button, which need the image folder for their
// pictures.
void AppendStyle(std::u16string& page, const std::u16string& imageFolder) {
  page += u"<style type='text/css'>\t\n";
  page += u"html, body { margin: 5px; padding: 5px; width: 100%; height: 100%; background-color: rgb(232,244,255);"
          u" font-family: arial, courier, serif; }\n";
  page += u".data_table { border-collapse:collapse; background-color:rgb(222,239,255); width:360px; }\n";
  page += u".data_row { background-color:rgb(90,90,255); }\n";
  page += u".data_header { font-size:18px; color:rgb(255,255,255); padding-top:2px; padding-bottom:2px;"
          u" padding-left:4px; padding-right:4px; vertical-align:bottom; }\n";
  page += u".data_var { font-size:14px; padding-top:2px; padding-bottom:2px; padding-left:2px; padding-right:4px;"
          u" white-space:nowrap; }\n";
  page += u".data_var1 { font-size:14px; padding-top:4px; padding-bottom:4px; padding-left:2px; padding-right:2px;"
          u" font-weight:bold; white-space:nowrap; }\n";
  page += u".data_var2 { font-size:14px; padding-top:4px; padding-bottom:4px; padding-left:15px; padding-right:2px;"
          u" white-space:nowrap }\n";
  page += u".data { font-size:14px; padding-top:2px; padding-bottom:2px; padding-left:6px; padding-right:4px;"
          u" white-space:nowrap; }\n";
  page += u".data1 { font-size:14px; padding-top:4px; padding-bottom:4px; padding-left:4px; padding-right:4px;"
          u" text-align:left; white-space:nowrap; }\n";
  page += u".data2 { font-size:12px; padding-top:4px; padding-bottom:4px; padding-left:15px; padding-right:4px;"
          u" text-align:left; white-space:nowrap; }\n";
  SummaryPageFrame::WriteSquareButtonRules(page, imageFolder);
  page += u"</style>\t\t\t\t\t\n";
}

// Leaves the header row open: the caller adds the header cells and the closing TR, then the rows,
// then the end of the inner table.
void AppendTableStart(std::u16string& page) {
  page += u"<TABLE style=\"MARGIN-BOTTOM: 30px\" cellSpacing=0 cellPadding=0 width=\"100%\" border=0>\n";
  page += u"\t<TBODY>\n\t<TR vAlign=top>\n\t<TD>\n";
  page += u"\t<TABLE class=data_table cellSpacing=0 cellPadding=0 border=1>\n";
  page += u"\t<TBODY>\n\t<TR class=data_row>\n";
}

// valueCell is the opening TD tag and goes in as markup, unescaped, so it must be a literal of
// this code and never hold user text. The label and the value are escaped.
void AppendPersonalRow(std::u16string& page, uint32_t label, const char16_t* valueCell, const std::u16string& value) {
  page += u"\t<TR><TD class=data_var1>" + Escaped(Text(label)) + u"</TD>\n";
  page += valueCell + Escaped(value) + u"</TD></TR>\n";
}

// The two class names also go in unescaped. They set the look of the row: the sport types use one
// pair and the bold total another.
void AppendExerciseRow(std::u16string& page, const char16_t* labelClass, const char16_t* valueClass,
                       const ExerciseRow& row) {
  page += std::u16string(u"<TR><TD class=") + labelClass + u">" + Escaped(row.type) + u"</TD>\n";
  page += std::u16string(u"<TD class=") + valueClass + u">" + Escaped(row.time) + u"</TD>\n";
  page += std::u16string(u"<TD class=") + valueClass + u">" + Escaped(row.distance) + u"</TD></TR>\n";
}

// One ring for the process, so the numbering runs on across calls and folders until ResetCounter.
PageFileRing g_files(u"UserInfoTempFile");

}  // namespace

std::u16string UserInfoPageText(const CSportUser* user, int32_t heightUnit, int32_t weightUnit,
                                const duUnits_C& units, const std::u16string& imageFolder) {
  // Without a user the personal values are placeholders and the type list stays empty. The empty
  // list also skips the exercise table, the only later place that dereferences user.
  const PersonalValues personal = user ? ReadPersonal(*user, heightUnit, weightUnit) : PersonalValues();
  std::vector<int32_t> types;
  if (user) user->GetSportTypes(types);

  std::u16string page = u"<html>\n<head>\n" + vrkPagePolicy::Meta(vrkPagePolicy::Scripts::kFilesAndBlocks);
  AppendStyle(page, imageFolder);
  // The address must stay equal to kUserInfoEditCommand, and the function's name to the one given
  // to WriteEditButton below.
  page += u"<script type=\"text/javascript\">  \n<!--  \n\tfunction editInfo() {  \n";
  page += u"\t\twindow.location = 'cmd:editInfo';  \n\t}  \n// --> \n</script> \n";
  page += u"</head>\n<body>\n";
  AppendTableStart(page);
  page += u"\t<TD class=data_header noWrap colSpan=1>" + Escaped(Text(IDS_USER_INFORMATION)) + u"</TD>\n";
  page += u"\t<TD class=data_header noWrap colSpan=2 align=\"right\">";
  SummaryPageFrame::WriteEditButton(page, u"editInfo");
  page += u"</TD></TR>\n";
  AppendPersonalRow(page, IDS_USER_NAME, u"\t<TD class=data>", personal.name);
  AppendPersonalRow(page, IDS_GENDER, u"\t<TD class=data colSpan=2>", personal.gender);
  AppendPersonalRow(page, IDS_BIRTH_DATE, u"\t<TD class=data colSpan=2>", personal.birthDate);
  AppendPersonalRow(page, IDS_HEIGHT, u"\t<TD class=data colSpan=2>", personal.height);
  AppendPersonalRow(page, IDS_WEIGHT, u"\t<TD class=data colSpan=2>", personal.weight);
  page += u"\t</TBODY></TABLE>\n";
  if (!types.empty()) {
    page += u"<BR />";
    AppendTableStart(page);
    page += u"\t<TD class=data_header noWrap>" + Escaped(Text(IDS_ACTIVITY_TYPE)) + u"</TD>\n";
    page += u"\t<TD class=data_header noWrap>" + Escaped(Text(IDS_TAB_TIME)) + u"</TD>\n";
    page += u"\t<TD class=data_header noWrap>" + Escaped(Text(IDS_TAB_DISTANCE)) + u"</TD></TR>\n";
    for (int32_t type : types) AppendExerciseRow(page, u"data_var2", u"data2", ReadExercise(*user, type, units));
    // The total is asked from the user in its own call, not summed from the rows above. Its label
    // is set afterwards, because ReadExercise leaves the type empty for this value.
    ExerciseRow total = ReadExercise(*user, kAllSportTypes, units);
    total.type = Text(IDS_TOTAL);
    AppendExerciseRow(page, u"data_var1", u"data", total);
    page += u"\t</TBODY></TABLE>\n";
  }
  page += u"</body>\n</html>\n";
  return page;
}

bool UserInfoPageFiles::Write(const std::u16string& page, const std::filesystem::path& folder,
                              std::filesystem::path& written, utWString_C& error) {
  return g_files.Write(page, folder, written, error);
}

int32_t UserInfoPageFiles::NextNumber() { return g_files.NextNumber(); }
void UserInfoPageFiles::ResetCounter() { g_files.ResetCounter(); }
