/*
 * Drives the statistics work area as a user would, through its date edits, unit buttons, lists and
 * tabs, and compares the chart's bars with the table's cells. Two tracks a week apart, written and
 * read back by the fixture, supply the figures. A test sets a period first, then changes one
 * control at a time and reads both views again, so later expectations build on the state left by
 * earlier steps. The later tests cover the language notice and the export dialog, whose sheet is
 * read back from the workspace folder.
 */
#include "velorit/ui/statistics/CStatisticsWorkAreaDlg.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

#include "velorit/ui/statistics/CChartViewsTabPageWnds.h"
#include "velorit/ui/charts/CChartWnd.h"
#include "velorit/ui/statistics/CSportStatTableWnd.h"
#include "velorit/ui/statistics/CStatExportFiledDlg.h"
#include "velorit/ui/statistics/StatTableModel.h"
#include "velorit/ui/statistics/tests/StatisticsFixture.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/tests/XlsxReadBack.h"

namespace {

class CStatisticsWorkAreaDlgTest : public StatisticsFixture {
 protected:
  // The member area is constructed before this body runs, so the dialog exists before the tracks
  // do, and the tests set a period afterwards to bring the figures in. Both dates are Mondays in
  // neighbouring weeks that start on Sunday, so the tracks never share a day or week but do share
  // the month.
  CStatisticsWorkAreaDlgTest() {
    StoreTrack(u"One", CSportDate(2012, 3, 5), 10);
    StoreTrack(u"Two", CSportDate(2012, 3, 12), 20, CSportObj::kRunning);
    EXPECT_EQ(SaveAndReopen(), 0);
  }
  // Counts periods that have an activity, unlike the chart's bar count: March 2012 by day gives 31
  // bars but 2 rows.
  int TableRows() const { return area.table()->GetModel()->rowCount(); }
  std::string Cell(int row, int column) const {
    return area.table()->GetModel()->index(row, column).data().toString().toStdString();
  }

  CStatisticsWorkAreaDlg area;
};

TEST_F(CStatisticsWorkAreaDlgTest, StartsWithTodayByDayAndTheFirstItems) {
  EXPECT_EQ(area.fromDate()->date(), QDate::currentDate());
  EXPECT_EQ(area.toDate()->date(), QDate::currentDate());
  EXPECT_TRUE(area.unitButton(0)->isChecked());
  EXPECT_EQ(area.showList()->currentText(), "Distance");
  EXPECT_EQ(area.sportTypeList()->currentText(), "All Types");
  // The type code travels in the item's data, so it is checked apart from the caption.
  EXPECT_EQ(area.sportTypeList()->currentData().toInt(), 9);
  EXPECT_EQ(area.showList()->count(), 8);
  // Other tests pick a figure by its position in this list (3 for calories, 7 for the number of
  // activities), so a reordering breaks them as well.
  EXPECT_EQ(area.showList()->itemText(7), "Number of Activities");
  // The date pop-ups' weeks start on Sunday, as the navigator's calendar does.
  for (QDateEdit* date : {area.fromDate(), area.toDate()}) {
    ASSERT_NE(date->calendarWidget(), nullptr);
    EXPECT_EQ(date->calendarWidget()->firstDayOfWeek(), Qt::Sunday);
  }
  EXPECT_EQ(area.tabs()->tabText(0), "Chart View");
  EXPECT_EQ(area.tabs()->tabText(1), "Table View");
  // Both ends of the span count, so equal dates still give one bar.
  EXPECT_EQ(area.chart()->GetBarCount(), 1) << "today's one day";
}

TEST_F(CStatisticsWorkAreaDlgTest, ControlsRecomputeBothTabs) {
  area.SetPeriod(CSportDateSpan({2012, 3, 1}, {2012, 3, 31}), 0);
  EXPECT_EQ(area.chart()->GetBarCount(), 31);
  EXPECT_EQ(TableRows(), 2);

  area.unitButton(1)->click();
  EXPECT_EQ(area.GetTimeUnit(), 1);
  EXPECT_EQ(area.fromDate()->date(), QDate(2012, 3, 1)) << "the dates stay";
  // 1 March 2012 is a Thursday, so the month touches five Sunday-based weeks, beginning 26
  // February and 4, 11, 18 and 25 March.
  EXPECT_EQ(area.chart()->GetBarCount(), 5);
  EXPECT_FALSE(area.unitButton(0)->isChecked());

  area.toDate()->setDate(QDate(2012, 3, 10));
  // Up to 10 March two weeks are left, those beginning 26 February and 4 March, and just the ride
  // of 5 March falls in them.
  EXPECT_EQ(area.chart()->GetBarCount(), 2) << "an edited date applies at once";
  EXPECT_EQ(TableRows(), 1);

  area.sportTypeList()->setCurrentIndex(1);  // Running
  area.toDate()->setDate(QDate(2012, 3, 31));
  // The wider span holds two activities again. One row proves that the type filter still applies
  // after the date edit, leaving the run of 12 March.
  EXPECT_EQ(TableRows(), 1);
  area.showList()->setCurrentIndex(7);
  EXPECT_EQ(area.chart()->GetMaximum(), 1) << "one running activity a week at most";

  // The week unit was chosen by a click, so this shows that -1 keeps a unit picked by the user and
  // not just one set through SetPeriod.
  area.SetPeriod(CSportDateSpan({2012, 3, 1}, {2012, 3, 31}), -1);
  EXPECT_EQ(area.GetTimeUnit(), 1) << "-1 keeps the unit";
}

TEST_F(CStatisticsWorkAreaDlgTest, DigitsTypedIntoTheClickedPartOfADateApplyAtOnce) {
  area.resize(1000, 600);
  // The line edits need their real layout, because the loop below turns pixel positions into
  // cursor positions.
  area.show();
  area.SetPeriod(CSportDateSpan({2012, 3, 1}, {2012, 3, 31}), 0);
  // Dates read "yyyy/MM/dd": the year starts at 0, the month at 5, the day at 8.
  struct Case {
    QDateEdit* edit;
    int part;
    const char* digits;
    // The dates expected in both edits after the case. They build up from case to case: typing
    // month 04 over 2012/3/31 gives 2012/4/30, as April has no 31st, and the last case then starts
    // from that date.
    QDate from, to;
  } cases[] = {{area.fromDate(), 8, "10", {2012, 3, 10}, {2012, 3, 31}},
               {area.toDate(), 5, "04", {2012, 3, 10}, {2012, 4, 30}},
               {area.fromDate(), 0, "2011", {2011, 3, 10}, {2012, 4, 30}},
               {area.toDate(), 8, "5", {2011, 3, 10}, {2012, 4, 5}}};
  for (const Case& c : cases) {
    // The date edit's inner line edit takes the click, while the keys go to the date edit itself.
    QLineEdit* line = c.edit->findChild<QLineEdit*>();
    ASSERT_NE(line, nullptr);
    // A point just inside the part.
    QPoint click(0, line->height() / 2);
    while (click.x() < line->width() && line->cursorPositionAt(click) <= c.part) click.rx()++;
    // The scan stopped at the first pixel whose cursor position lies past the part's start,
    // position 9 for the day at 8, so the click lands among its digits and not on the slash before
    // them.
    QTest::mouseClick(line, Qt::LeftButton, Qt::NoModifier, click);
    QTest::keyClicks(c.edit, QString::fromLatin1(c.digits));
    EXPECT_EQ(area.fromDate()->date(), c.from) << c.digits;
    EXPECT_EQ(area.toDate()->date(), c.to) << c.digits;
    EXPECT_EQ(area.chart()->GetBarCount(), c.from.daysTo(c.to) + 1) << c.digits;
  }
}

TEST_F(CStatisticsWorkAreaDlgTest, TableAndChartShowTheSameFiguresOfThePeriod) {
  // Calories depend on the weight, so it is set before the period is computed.
  user->SetWeight(50.0);
  area.SetPeriod(CSportDateSpan({2012, 3, 1}, {2012, 3, 31}), kStatByWeek);
  // One value for each of the five weeks. The first, 26 February to 3 March, has no ride and stays
  // 0, and so has no table row.
  EXPECT_EQ(area.chart()->GetValues(), (std::vector<double>{0, 10, 20, 0, 0}));
  ASSERT_EQ(TableRows(), 2);
  EXPECT_EQ(Cell(0, 0), "2012/3/4 ~ 2012/3/10");
  EXPECT_EQ(Cell(0, 1), "10.0 km");
  EXPECT_EQ(Cell(1, 0), "2012/3/11 ~ 2012/3/17");
  EXPECT_EQ(Cell(1, 1), "20.0 km");
  EXPECT_EQ(Cell(1, 3), "01hr:00min");
  EXPECT_EQ(Cell(1, 9), "#1");

  area.showList()->setCurrentIndex(3);  // Calories: 0.41 kcal a kg and km cycling, 0.825 running
  const std::vector<double>& calories = area.chart()->GetValues();
  ASSERT_EQ(calories.size(), 5u);
  // 0.41 x 50 kg x 10 km = 205 for the ride, and 0.825 x 50 x 20 = 825 for the run.
  EXPECT_NEAR(calories[1], 205.0, 1e-9);
  EXPECT_NEAR(calories[2], 825.0, 1e-9);
  EXPECT_EQ(Cell(0, 7), std::to_string(static_cast<int>(calories[1])) + " Kcal");
  EXPECT_EQ(Cell(1, 7), std::to_string(static_cast<int>(calories[2])) + " Kcal");
}

TEST_F(CStatisticsWorkAreaDlgTest, EveryColumnAndEveryBarShowTheStoredFigures) {
  // A second ride on the day of "One", and every figure the statistics read stored on all three.
  StoreTrack(u"Three", CSportDate(2012, 3, 5), 5, CSportObj::kCycling, 1800);
  ASSERT_EQ(SaveAndReopen(), 0);
  struct Figures {
    const char16_t* name;
    int64_t totalSeconds;
    double average, movingAverage, maximum, heartRate, maxHeartRate, ascent, descent;
  } const stored[] = {{u"One", 4000, 9.0, 10.0, 31.25, 120, 150, 120.5, 80},
                      {u"Three", 2000, 8.5, 11.0, 40.5, 0, 0, 30.25, 10},
                      {u"Two", 4500, 16.0, 20.0, 22.5, 140, 170, 0, 0}};
  CSportTrackFilter all;
  all.Clear();
  utList_C<CSportTrack*> tracks;
  user->QueryTracks(all, tracks, true);
  // GetNext hands out the entry and moves pos on, so the loop needs no step of its own and ends
  // when pos is null.
  for (utListNode_S* pos = tracks.GetHeadPosition(); pos;) {
    CSportTrack* track = utList_C<CSportTrack*>::GetNext(pos);
    for (const Figures& f : stored) {
      // Matching by name keeps the figures right whatever order the query returns.
      if (Str(track->GetTrackName()) != f.name) continue;
      SportRecordAttrs_C attrs(GetTrackFieldDef, track->GetIndexLine());
      attrs.SetDuration(u"FieldTotalTime", f.totalSeconds * kSportSecond);
      attrs.SetDouble(u"FieldAverageSpeed", f.average);
      attrs.SetDouble(u"FieldAverageMovingSpeed", f.movingAverage);
      attrs.SetDouble(u"FieldMaxSpeed", f.maximum);
      attrs.SetDouble(u"FieldAverageHeartrRate", f.heartRate);
      attrs.SetDouble(u"FieldMaxHeartRate", f.maxHeartRate);
      attrs.SetDouble(u"TotalAscent", f.ascent);
      attrs.SetDouble(u"TotalDescent", f.descent);
    }
  }
  // Saves and reopens once more, so the dialog is checked against figures that went through the
  // store.
  ASSERT_EQ(SaveAndReopen(), 0);
  user->SetWeight(50.0);

  // The rides of 5 March are joined: 10 + 5 = 15 km, 4000 + 2000 = 6000 s in total, 120.5 + 30.25
  // = 150.75 m of ascent. The maximum speed is the larger of 31.25 and 40.5. Average speed matches
  // joined distance over joined time, 15 km in 6000 s being 9.00 km/h, where the mean of the
  // stored 9.0 and 8.5 would be 8.75. The table drops the fraction of calories and ascent (307.5
  // shows as 307), while the bars keep it.
  struct Case {
    int32_t system;
    std::vector<std::vector<std::string>> rows;
    std::vector<std::vector<double>> bars;  // by show kind, one value a day from 3/5 to 3/12
  } const cases[] = {
      {0,
       {{"2012/3/5", "15.0 km", "01hr:40min", "01hr:30min", "9.00 km/h", "10.00 km/h", "40.50 km/h",
         "307 Kcal", "150 m", "#2"},
        {"2012/3/12", "20.0 km", "01hr:15min", "01hr:00min", "16.00 km/h", "20.00 km/h", "22.50 km/h",
         "825 Kcal", "0 m", "#1"}},
       {{15, 0, 0, 0, 0, 0, 0, 20},
        {6000, 0, 0, 0, 0, 0, 0, 4500},
        {5400, 0, 0, 0, 0, 0, 0, 3600},
        {307.5, 0, 0, 0, 0, 0, 0, 825},
        {150.75, 0, 0, 0, 0, 0, 0, 0},
        {9.0, 0, 0, 0, 0, 0, 0, 16},
        {40.5, 0, 0, 0, 0, 0, 0, 22.5},
        {2, 0, 0, 0, 0, 0, 0, 1}}},
      {1,
       {{"2012/3/5", "9.3 mi", "01hr:40min", "01hr:30min", "5.59 mph", "6.22 mph", "25.17 mph", "307 Kcal",
         "494 ft", "#2"},
        {"2012/3/12", "12.4 mi", "01hr:15min", "01hr:00min", "9.94 mph", "12.43 mph", "13.98 mph", "825 Kcal",
         "0 ft", "#1"}},
       {{15 * 0.621504, 0, 0, 0, 0, 0, 0, 20 * 0.621504},
        {6000, 0, 0, 0, 0, 0, 0, 4500},
        {5400, 0, 0, 0, 0, 0, 0, 3600},
        {307.5, 0, 0, 0, 0, 0, 0, 825},
        {150.75 * 3.2808399, 0, 0, 0, 0, 0, 0, 0},
        {9.0 * 0.621504, 0, 0, 0, 0, 0, 0, 16 * 0.621504},
        {40.5 * 0.621504, 0, 0, 0, 0, 0, 0, 22.5 * 0.621504},
        {2, 0, 0, 0, 0, 0, 0, 1}}},
  };
  for (const Case& c : cases) {
    // The unit system is shared by the whole program and must be set before SetPeriod, which
    // recomputes the texts and bars in it.
    duUnits_C::Instance().SetDistanceSystem(c.system);
    // The loop over the kinds leaves the list at its last entry, so each system starts again from
    // distance.
    area.showList()->setCurrentIndex(0);
    area.SetPeriod(CSportDateSpan({2012, 3, 5}, {2012, 3, 12}), kStatByDay);
    ASSERT_EQ(TableRows(), static_cast<int>(c.rows.size())) << c.system;
    for (size_t r = 0; r < c.rows.size(); ++r)
      for (size_t column = 0; column < c.rows[r].size(); ++column)
        EXPECT_EQ(Cell(static_cast<int>(r), static_cast<int>(column)), c.rows[r][column])
            << "system " << c.system << " row " << r << " column " << column;
    for (int kind = 0; kind < static_cast<int>(c.bars.size()); ++kind) {
      area.showList()->setCurrentIndex(kind);
      const std::vector<double>& values = area.chart()->GetValues();
      // Stops before the loop below could index past the expected values.
      ASSERT_EQ(values.size(), c.bars[static_cast<size_t>(kind)].size()) << kind;
      for (size_t bar = 0; bar < values.size(); ++bar)
        EXPECT_NEAR(values[bar], c.bars[static_cast<size_t>(kind)][bar], 1e-9)
            << "system " << c.system << " kind " << kind << " bar " << bar;
    }
  }
}

TEST_F(CStatisticsWorkAreaDlgTest, TheTableTabDisablesShow) {
  // The list picks the chart's figure, while the table has a column for each, so the choice means
  // nothing on this tab.
  area.tabs()->setCurrentIndex(1);
  EXPECT_FALSE(area.showList()->isEnabled());
  EXPECT_FALSE(area.showLabel()->isEnabled());
  area.tabs()->setCurrentIndex(0);
  EXPECT_TRUE(area.showList()->isEnabled());
  EXPECT_TRUE(area.showLabel()->isEnabled());
}

TEST_F(CStatisticsWorkAreaDlgTest, ALanguageChangeKeepsTheChosenItems) {
  area.showList()->setCurrentIndex(4);
  area.sportTypeList()->setCurrentIndex(2);
  // The language sent is English again, so a placeholder is needed to show that the label was
  // really written anew.
  area.showLabel()->setText(QStringLiteral("x"));
  uint16_t language = kLangEnglishUs;
  GetAppMsgHub().Send(-1, kAppHubLanguageChanged, language);
  EXPECT_EQ(area.showLabel()->text(), "Show:");
  EXPECT_EQ(area.showList()->currentIndex(), 4);
  EXPECT_EQ(area.sportTypeList()->currentIndex(), 2);
  // The counts show that the lists were refilled and not appended to; a second filling would give
  // 16 entries here.
  EXPECT_EQ(area.showList()->count(), 8);
  EXPECT_EQ(area.sportTypeList()->count(), 10);
}

TEST_F(CStatisticsWorkAreaDlgTest, TheExportDialogSendsTheCheckedColumns) {
  area.SetPeriod(CSportDateSpan({2012, 3, 1}, {2012, 3, 31}), 2);
  bool exported = false;
  // The dialog is run modally; its answer comes from the event loop.
  QTimer::singleShot(0, [&] {
    // Gives null when another kind of modal window is open. The assertion then leaves just this
    // lambda, and exported stays false for the check after OnExport.
    auto* dialog = dynamic_cast<CStatExportFiledDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Export Report...");
    for (int k = 0; k < kStatExportColumnCount; ++k) EXPECT_TRUE(dialog->Box(k)->isChecked()) << k;
    for (int k = 0; k < kStatExportColumnCount; ++k) dialog->Box(k)->setChecked(k == 0 || k == 5);
    EXPECT_EQ(dialog->Flags(), (StatExportFlags{true, false, false, false, false, true, false, false}));
    // Ends the modal loop, which lets OnExport return.
    dialog->reject();
    exported = true;
  });
  area.OnExport();
  EXPECT_TRUE(exported);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(db.GetWorkspaceFolder()) / "Export1.xlsx"))
      << "Cancel exports nothing";

  // This second dialog is never run modally; its OK button is clicked directly. The check above
  // found no Export1.xlsx, so the sheet read below comes from this one.
  CStatExportFiledDlg dialog(area.table(), &area);
  for (int k = 0; k < kStatExportColumnCount; ++k) dialog.Box(k)->setChecked(k == 5);
  dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  const std::filesystem::path sheet = std::filesystem::path(db.GetWorkspaceFolder()) / "Export1.xlsx";
  ASSERT_TRUE(std::filesystem::exists(sheet));
  const std::map<std::string, std::string> cells = sheettest::ReadBack(sheet, tempPath());
  EXPECT_EQ(cells.at("1,1"), "s\tDate");
  // The date column is written although no box stands for it. The boxes start at the table's
  // second column, so box 5 is table column 6, the maximum speed.
  EXPECT_EQ(cells.at("1,2"), "s\tMax Speed");
  EXPECT_EQ(cells.at("2,1"), "s\t2012/Mar");
  // Two columns by two rows, the headings and March: by month both activities fall into one row.
  EXPECT_EQ(cells.size(), 4u);
}

}  // namespace
