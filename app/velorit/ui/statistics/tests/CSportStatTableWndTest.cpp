/*
 * Stores tracks, saves and reopens the sport data, sets a period on the table and compares the
 * model's texts or the cells of an exported sheet. The expected values cover rows by day, week,
 * month and activity, refills through the hub and a change of distance unit. Within a test the
 * tracks are saved before the first SetPeriod, and an ASSERT on the row count guards the cell
 * checks that follow it.
 */
#include "velorit/ui/statistics/CSportStatTableWnd.h"

#include <gtest/gtest.h>

#include <QHeaderView>

#include "velorit/SportStatPeriods.h"
#include "velorit/ui/statistics/StatTableModel.h"
#include "velorit/ui/statistics/tests/StatisticsFixture.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/tests/XlsxReadBack.h"
#include "utUtf8Text.h"

namespace {

class CSportStatTableWndTest : public StatisticsFixture {
 protected:
  // An index outside the model is invalid and data then gives an empty value, so a missing cell
  // compares as empty text.
  std::string Cell(int row, int column) const {
    return table.GetModel()->index(row, column).data().toString().toStdString();
  }
  std::string Header(int column) const {
    return table.GetModel()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().toStdString();
  }
  int Rows() const { return table.GetModel()->rowCount(); }
  // The code's payload type picks the overload: SportDataChange_S for changed sport data, int32_t
  // for a changed unit.
  void Refresh(utHubCode_T<SportDataChange_S> code) { GetAppMsgHub().Send(-1, code, SportDataChange_S{}); }
  void Refresh(utHubCode_T<int32_t> code) { GetAppMsgHub().Send(-1, code, 1); }

  CSportStatTableWnd table;
};

TEST_F(CSportStatTableWndTest, ThirtyDaysByDayShowOnlyTheDaysWithTracks) {
  // Stored out of date order, while the rows are expected in date order. The track of 2012/2/9
  // lies one day before the span and must not appear.
  StoreTrack(u"Later", CSportDate(2012, 3, 7), 20);
  StoreTrack(u"Fifth", CSportDate(2012, 3, 5), 10, 0, 5400);
  StoreTrack(u"February", CSportDate(2012, 2, 20), 5);
  StoreTrack(u"Before", CSportDate(2012, 2, 9), 5);
  ASSERT_EQ(SaveAndReopen(), 0);
  EXPECT_EQ(table.GetModel()->columnCount(), 0) << "nothing before the first period";
  Refresh(kAppHubSportDataChanged);
  EXPECT_EQ(table.GetModel()->columnCount(), 0) << "and the hub is not heard";

  table.SetPeriod(CSportDateSpan({2012, 2, 10}, {2012, 3, 11}), kStatByDay, 9);
  ASSERT_EQ(Rows(), 3);
  EXPECT_EQ(Cell(0, 0), "2012/2/20");
  EXPECT_EQ(Cell(1, 0), "2012/3/5");
  EXPECT_EQ(Cell(2, 0), "2012/3/7");
  const std::vector<std::string> headers = {"Date", "Total Distance", "Total Time", "Moving Time", "Average Speed",
                                            "Average Moving Speed", "Max Speed", "Total Calories", "Total Ascent",
                                            "Number of Activity"};
  ASSERT_EQ(table.GetModel()->columnCount(), 10);
  for (int c = 0; c < 10; ++c) EXPECT_EQ(Header(c), headers[static_cast<size_t>(c)]) << c;
  EXPECT_EQ(Cell(1, 1), "10.0 km");
  // 5400 seconds of moving time are 90 minutes, hence 01hr:30min.
  EXPECT_EQ(Cell(1, 3), "01hr:30min");
  EXPECT_EQ(Cell(1, 4), "0.00 km/h") << "a speed the tracks lack shows as 0";
  EXPECT_EQ(Cell(1, 9), "#1");
  EXPECT_EQ(table.columnWidth(0), 120);
  EXPECT_EQ(table.columnWidth(9), 140);
  EXPECT_GE(table.columnWidth(5), table.horizontalHeader()->sectionSizeHint(5)) << "a caption is never cut";

  duUnits_C::Instance().SetDistanceSystem(1);
  // The cell texts are made when the table is filled, so the new unit shows only after this
  // message: 10 km / 1.609 is 6.2 mi.
  Refresh(kAppHubDistanceUnitChanged);
  EXPECT_EQ(Cell(1, 1), "6.2 mi");

  table.SetPeriod(CSportDateSpan({2012, 3, 11}, {2012, 2, 10}), kStatByDay, 9);
  EXPECT_EQ(Rows(), 0) << "an inverted span shows the headers only";
  EXPECT_EQ(table.GetModel()->columnCount(), 10);
}

TEST_F(CSportStatTableWndTest, ActivitiesOfOneDayAreTwoRowsAlsoAfterARefresh) {
  StoreTrack(u"Morning", CSportDate(2012, 5, 6), 20);
  StoreTrack(u"Evening", CSportDate(2012, 5, 6), 10);
  ASSERT_EQ(SaveAndReopen(), 0);
  table.SetPeriod(CSportDateSpan({2012, 5, 6}, {2012, 5, 12}), kStatByActivity, 9);
  ASSERT_EQ(Rows(), 2);
  EXPECT_EQ(Cell(0, 9), "#1");
  EXPECT_EQ(Cell(1, 9), "#1");
  EXPECT_EQ(Cell(0, 0).substr(0, 4), "5/6 ");
  Refresh(kAppHubSportDataChanged);
  EXPECT_EQ(Rows(), 2);

  // The same dates taken as one week, Sunday to Saturday, join both activities in a single row.
  table.SetPeriod(CSportDateSpan({2012, 5, 6}, {2012, 5, 12}), kStatByWeek, 9);
  ASSERT_EQ(Rows(), 1);
  EXPECT_EQ(Cell(0, 0), "2012/5/6 ~ 2012/5/12");
  EXPECT_EQ(Cell(0, 9), "#2");
}

TEST_F(CSportStatTableWndTest, ExportWritesDateAndTheCheckedColumnsAsText) {
  StoreTrack(u"=1+1", CSportDate(2012, 2, 14), 20);
  StoreTrack(u"Other", CSportDate(2012, 2, 16), 12);
  ASSERT_EQ(SaveAndReopen(), 0);
  table.SetPeriod(CSportDateSpan({2012, 2, 1}, {2012, 2, 29}), kStatByActivity, 9);
  StatExportFlags onlyMax{};
  // Flags count from the first column after Date: Max Speed is flag 5 but column 6 of the model.
  onlyMax[5] = true;
  utWString_C path;
  ASSERT_TRUE(table.ExportToExcel(onlyMax, &path));
  EXPECT_TRUE(errors.empty());
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(utToUtf8(path.GetStr()).rfind(utToUtf8(db.GetWorkspaceFolder()), 0), 0u) << "written in the workspace";
  const std::map<std::string, std::string> cells =
      sheettest::ReadBack(std::filesystem::path(std::u16string(path.GetStr())), tempPath());
  // Keys are row and column counted from 1. Date takes column 1 whatever the flags say, so the one
  // chosen column follows as column 2.
  EXPECT_EQ(cells.at("1,1"), "s\tDate");
  EXPECT_EQ(cells.at("1,2"), "s\tMax Speed");
  EXPECT_EQ(cells.at("2,1"), "s\t2/14 =1+1") << "a name like a formula stays text";
  EXPECT_EQ(cells.at("2,2"), "s\t0.00 km/h");
  EXPECT_EQ(cells.at("3,1"), "s\t2/16 Other");
  // A header and two activities in two columns, with no cell beyond them.
  EXPECT_EQ(cells.size(), 6u);

  // Without any column the dates of the rows with tracks are still written, by month here.
  table.SetPeriod(CSportDateSpan({2012, 1, 1}, {2012, 3, 31}), kStatByMonth, 9);
  // Both tracks fall in February, so January and March give no row and the sheet holds just two
  // cells.
  ASSERT_TRUE(table.ExportToExcel(StatExportFlags{}, &path));
  const std::map<std::string, std::string> dates =
      sheettest::ReadBack(std::filesystem::path(std::u16string(path.GetStr())), tempPath());
  EXPECT_EQ(dates, (std::map<std::string, std::string>{{"1,1", "s\tDate"}, {"2,1", "s\t2012/Feb"}}));
}

}  // namespace
