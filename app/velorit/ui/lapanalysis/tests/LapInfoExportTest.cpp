/*
 * Checks the lap tables as a spreadsheet user gets them. Synthetic rides are cut into laps by
 * distance, time or lap points, the export functions turn them into cells, and Sheet writes these
 * to a workbook and reads it back by row and column. Where there are no laps to show, the cells
 * are checked directly, without a workbook. The distance unit is shared by the whole process, so
 * the fixture sets it back to metric around each test.
 */
#include "velorit/ui/lapanalysis/LapInfoExport.h"

#include <map>
#include <string>

#include "Environment.h"
#include "velorit/ui/lapanalysis/tests/LapFixture.h"
#include "ScopedEnv.h"
#include "velorit/tests/XlsxReadBack.h"

using laptest::ByKm;
using laptest::ByLapPoints;

namespace {

class LapInfoExportTest : public LapFixture {
 protected:
  // The variable is set before the first export and stays set as long as the fixture lives,
  // because the member holds it.
  LapInfoExportTest() : m_noOpen(platform::env::kNoDesktopOpen, "1") {}
  // The sheet's cells read back from the written workbook: "row,column" -> "type\tvalue".
  std::map<std::string, std::string> Sheet(const std::vector<CExportExcelCell>& cells) {
    // The export reports the path it wrote to, and the sheet is read from there instead of from a
    // guessed name.
    utWString_C written;
    EXPECT_TRUE(ExportCellsToExcel(cells, Wide(tempPath()), &written));
    return sheettest::ReadBack(std::filesystem::path(Str(written)), tempPath());
  }
  static std::string Text(const std::string& value) { return "s\t" + value; }
  // The value and its unit share one text cell: 0.64 with km gives the type s and the value 0.6
  // km.
  static std::string OneDecimal(double value, const char* unit) {
    return Text(QString::number(value, 'f', 1).toStdString() + " " + unit);
  }

 private:
  testsupport::ScopedEnv m_noOpen;
};

}  // namespace

TEST_F(LapInfoExportTest, HeaderInRowOneWithoutComparedTracks) {
  // 2.95 km make laps of 1, 1 and 0.95 km in rows 2 to 4. The last takes about 95 s against the
  // reference's 100 s, hence the minus in its difference.
  auto laps = ByKm(2.95);
  laps->SetRefLap(laps->GetLaps()[0].get());
  auto byDistance = Sheet(ExportByDistance({laps.get(), {}}));
  EXPECT_EQ(byDistance["1,1"], Text("Lap"));
  EXPECT_EQ(byDistance["1,2"], Text("Time"));
  EXPECT_EQ(byDistance["1,6"], Text("Min Speed"));
  EXPECT_EQ(byDistance["2,1"], Text("1"));
  EXPECT_EQ(byDistance["2,3"], Text("00:00 000"));
  EXPECT_EQ(byDistance["4,1"], Text("3(best)"));
  // The short last lap is faster than the reference: a text with a minus.
  EXPECT_EQ(byDistance["4,3"].substr(0, 3), "s\t-");
  EXPECT_EQ(byDistance["2,4"], Text("36.00 km/h"));
  // count is used because the map's index operator would add the missing cell.
  EXPECT_EQ(byDistance.count("5,1"), 0u);

  auto byTime = std::make_unique<CSportLapAnalysis>(nullptr, laptest::Source(sporttest::TrackBuilder().Ride(150, 36).points));
  byTime->ByTime(1);
  auto timeSheet = Sheet(ExportByTime({byTime.get(), {}}));
  EXPECT_EQ(timeSheet["1,2"], Text("Distance"));
  // The expected distance comes from the lap itself, so this checks the column, the rounding and
  // the unit, not where the lap was cut.
  EXPECT_EQ(timeSheet["2,2"], OneDecimal(byTime->GetLaps()[0]->GetDistance(), "km"));
  EXPECT_EQ(timeSheet["2,3"], Text("0.0 km"));
}

TEST_F(LapInfoExportTest, ComparedTracksComeFirstAndInterleave) {
  auto shown = ByKm(2.95);
  auto other = ByKm(4.95);
  auto sheet = Sheet(ExportByDistance({shown.get(), {{utWString_C(u"Hill ride"), other.get()}}}));
  EXPECT_EQ(sheet["1,1"], Text("C1: Hill ride"));
  EXPECT_EQ(sheet["2,1"], Text("Lap"));
  // Row 1 holds the compared track's name and row 2 the header, so laps start in row 3. The shown
  // ride runs out after three laps and the compared one fills the last two rows.
  const char* labels[] = {"1", "C1:1", "2", "C1:2", "3(best)", "C1:3", "C1:4", "C1:5(best)"};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(sheet[std::to_string(3 + i) + ",1"], Text(labels[i])) << i;
}

TEST_F(LapInfoExportTest, LapPointSectionsStartWithTheirTitles) {
  // Each section takes six rows: title, header, three laps and an empty row. The titles therefore
  // stand in rows 1, 7, 13 and 19, and column 4 is the first one after lap, time and difference.
  // The three laps take equally long, and the first is named the best.
  auto laps = ByLapPoints({0.6, 1.6, 2.6});
  auto sheet = Sheet(ExportByLapPoints({laps.get(), {}}));
  EXPECT_EQ(sheet["1,1"], Text("Avg/Max/Min Speed View"));
  EXPECT_EQ(sheet["2,1"], Text("Lap"));
  EXPECT_EQ(sheet["3,1"], Text("1_1(best)"));
  EXPECT_EQ(sheet["4,1"], Text("1_2"));
  // Three lap rows, an empty row, the next title and its header with one split column.
  EXPECT_EQ(sheet.count("6,1"), 0u);
  EXPECT_EQ(sheet["7,1"], Text("Sector View (Split-to-Split)"));
  EXPECT_EQ(sheet["8,4"], Text("Sector1"));
  EXPECT_EQ(sheet["13,1"], Text("Split View (Start-to-Split)"));
  EXPECT_EQ(sheet["14,4"], Text("Split1"));
  EXPECT_EQ(sheet["19,1"], Text("Point Current Speed View"));
  EXPECT_EQ(sheet["20,4"], Text("Point1"));
  EXPECT_EQ(sheet["21,4"], Text("36.00 km/h"));
}

TEST_F(LapInfoExportTest, MilesAndNoLaps) {
  duUnits_C::Instance().SetDistanceSystem(1);
  auto byTime = std::make_unique<CSportLapAnalysis>(nullptr, laptest::Source(sporttest::TrackBuilder().Ride(150, 36).points));
  byTime->ByTime(1);
  auto sheet = Sheet(ExportByTime({byTime.get(), {}}));
  EXPECT_EQ(sheet["2,2"], OneDecimal(duUnits_C::KmToMiles(byTime->GetLaps()[0]->GetDistance()), "mi"));
  // 36 km/h divided by 1.609344 is 22.37 mph.
  EXPECT_EQ(sheet["2,4"], Text("22.37 mph"));
  // An analysis that was built but found no laps gives one cell with a message, while one that was
  // never built gives no cells at all.
  CSportLapAnalysis none(nullptr, laptest::Source({}));
  none.ByDistance(1.0);
  const std::vector<CExportExcelCell> cells = LapExportCells({&none, {}});
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(Str(cells[0].text), u"This activity does not have any lap information.");
  CSportLapAnalysis unbuilt(nullptr, laptest::Source({}));
  EXPECT_TRUE(LapExportCells({&unbuilt, {}}).empty());
}
