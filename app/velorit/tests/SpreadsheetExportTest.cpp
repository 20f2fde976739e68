/*
 * Exports cells and a user's health data to xlsx files in a temporary folder and compares what is
 * read back from them. The fixture routes the exporter's error, info and open hooks into its own
 * lists and counter, so a test can check what the user would have been told. Reading back gives a
 * map from "row,column" to a cell type, a tab and the text, where "s" marks a text cell. A cell
 * that was not written has no entry in the map.
 */
#include "velorit/SpreadsheetExport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "velorit/CSportDateRecord.h"
#include "Environment.h"
#include "ScopedEnv.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritStrings.h"
#include "velorit/tests/XlsxReadBack.h"

namespace {

namespace fs = std::filesystem;
using sheettest::ReadBack;

class SpreadsheetExportTest : public SportUserFixture {
 protected:
  SpreadsheetExportTest() {
    InstallVeloritStrings();
    // Held in an optional so that a test can drop the variable early and let the open hook run.
    noOpen.emplace(platform::env::kNoDesktopOpen, "1");
    SpreadsheetHooks_S hooks;
    hooks.showError = [this](const char16_t* message) { errors.emplace_back(message); };
    hooks.open = [this](const utWString_C&) {
      ++opened;
      return true;
    };
    hooks.showInfo = [this](const char16_t* message) { infos.emplace_back(message); };
    SetSpreadsheetHooks(hooks);
  }
  // The hooks capture this fixture, so they must be replaced before its lists are destroyed.
  ~SpreadsheetExportTest() override { SetSpreadsheetHooks(SpreadsheetHooks_S()); }
  utWString_C Folder() const { return Wide(tempPath() / "export"); }

  std::optional<testsupport::ScopedEnv> noOpen;
  std::vector<std::u16string> errors;
  std::vector<std::u16string> infos;
  int opened = 0;
};

}  // namespace

TEST_F(SpreadsheetExportTest, CellsAreTextsAndTheLaterCellWins) {
  // Texts beginning with =, +, - or @ could be taken for formulas or numbers; each must come back
  // as plain text. Cell 6,2 is given twice, and "second" must replace "first".
  const std::vector<CExportExcelCell> cells = {
      {1, 1, utWString_C(u"top left")}, {2, 3, utWString_C(u"=1+2")},        {3, 3, utWString_C(u"+49 30")},
      {4, 3, utWString_C(u"-5")},       {5, 3, utWString_C(u"@SUM(A1)")},    {6, 2, utWString_C(u"first")},
      {6, 2, utWString_C(u"second")},   {7, 1, utWString_C(u"Grüße, 体重")},
  };
  utWString_C path;
  ASSERT_TRUE(ExportCellsToExcel(cells, Folder(), &path));
  EXPECT_EQ(opened, 0) << "the environment turns the opening off";
  EXPECT_EQ(Str(path), (tempPath() / "export" / "Export1.xlsx").u16string());
  ASSERT_EQ(infos.size(), 1u) << "the user is told where the report is";
  EXPECT_EQ(infos[0], u"The report was written to \"" + Str(path) + u"\".");
  const std::map<std::string, std::string> read = ReadBack(fs::path(Str(path)), tempPath());
  const std::map<std::string, std::string> expected = {
      {"1,1", "s\ttop left"}, {"2,3", "s\t=1+2"},   {"3,3", "s\t+49 30"},      {"4,3", "s\t-5"},
      {"5,3", "s\t@SUM(A1)"}, {"6,2", "s\tsecond"}, {"7,1", "s\tGrüße, 体重"},
  };
  EXPECT_EQ(read, expected);

  utWString_C second;
  // Export1.xlsx is already in the folder, so this book takes the next number instead of
  // overwriting it.
  ASSERT_TRUE(ExportCellsToExcel({}, Folder(), &second));
  EXPECT_EQ(Str(second), (tempPath() / "export" / "Export2.xlsx").u16string())
      << "an empty list still makes a book";
  EXPECT_TRUE(ReadBack(fs::path(Str(second)), tempPath()).empty());
}

TEST_F(SpreadsheetExportTest, OpeningAndErrors) {
  // With the variable gone, the export calls the open hook once and still announces the report.
  noOpen.reset();
  ASSERT_TRUE(ExportCellsToExcel({{1, 1, utWString_C(u"x")}}, Folder()));
  EXPECT_EQ(opened, 1);
  // Rows count from 1, so row 0 is refused: the call returns false and the message names the row.
  EXPECT_FALSE(ExportCellsToExcel({{0, 1, utWString_C(u"x")}}, Folder()));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(infos.size(), 1u) << "a sheet not written is not announced";
  EXPECT_NE(errors[0].find(u"row 0"), std::u16string::npos);
}

TEST_F(SpreadsheetExportTest, HealthDataOfAUser) {
  user->SetGender(CSportUser::kFemale);
  user->SetBirthDate(CSportDate(1985, 7, 3));
  // Three days with gaps: weight on the first only, blood pressure and body fat on the second,
  // heart rate on the third.
  const CSportDate first = DaysAgo(5);
  user->GetDateRecord(first)->SetWeight(70.26);
  user->GetDateRecord(DaysAgo(4))->SetBloodPressure(120, 80);
  user->GetDateRecord(DaysAgo(4))->SetBodyFat(21.0);
  user->GetDateRecord(DaysAgo(3))->SetHeartRate(58);
  // Four flags are set, and their headings fill columns 2 to 5 without gaps for the fields left
  // out.
  const bool fields[CSportUser::kHealthFields] = {true, true, false, false, false, true, false, true};
  utWString_C path;
  ASSERT_TRUE(user->ExportHealthData(CSportDateSpan(first, DaysAgo(3)), fields, Folder(), &path));
  const std::map<std::string, std::string> read = ReadBack(fs::path(Str(path)), tempPath());
  // Month and day carry no leading zero, as in 2024/3/5.
  const auto day = [](const CSportDate& d) {
    return "s\t" + std::to_string(d.GetYear()) + "/" + std::to_string(d.GetMonth()) + "/" +
           std::to_string(d.GetDay());
  };
  // The person's data fills rows 1 to 3, row 4 stays empty, and the days start at row 6 with both
  // ends of the span included. The weight 70.26 is rounded to 70.3 and carried on to the later
  // days. The other values appear only on their own day, so row 8 has no body fat or blood
  // pressure.
  const std::map<std::string, std::string> expected = {
      {"1,1", "s\tAnn"},    {"2,1", "s\tFemale"},   {"3,1", "s\tBirth 1985/7/3"}, {"5,1", "s\tDate"},
      {"5,2", "s\tWeight"}, {"5,3", "s\tBody Fat"}, {"5,4", "s\tBlood Pressure"}, {"5,5", "s\tHeart Rate"},
      {"6,1", day(first)},  {"6,2", "s\t70.3"},     {"7,1", day(DaysAgo(4))},     {"7,2", "s\t70.3"},
      {"7,3", "s\t21.0%"},  {"7,4", "s\t120/80"},   {"8,1", day(DaysAgo(3))},     {"8,2", "s\t70.3"},
      {"8,5", "s\t58"},
  };
  EXPECT_EQ(read, expected);
}
