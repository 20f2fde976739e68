/*
 * Tests the page of preset periods beside the statistics work area: a click on a period button
 * works out a span from today's date and passes it with a time unit to the work area, whose date
 * edits and unit buttons are then read back. Today is pinned through the fixture's clock before a
 * click, because the span is worked out at that moment. Further tests send notices through the
 * message hub, build the page through the page table, and sample painted pixels.
 */
#include "velorit/ui/statistics/CStatisticsPageDlg.h"

#include <gtest/gtest.h>

#include <QDateEdit>
#include <QRadioButton>
#include <QStyleOptionButton>

#include "velorit/ui/statistics/CPNRadioButton.h"
#include "velorit/ui/statistics/CSportStatTableWnd.h"
#include "velorit/ui/statistics/StatTableModel.h"
#include "velorit/ui/statistics/CStatisticsWorkAreaDlg.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/statistics/CWorkoutPageDlg.h"
#include "velorit/ui/statistics/tests/StatisticsFixture.h"
#include "velorit/ui/statistics/StatisticsPage.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritShellStrings.h"

namespace {

// Stands in for the frame when the factory makes a page: it reports Statistics as the active page
// and ignores requests to select another.
class FakeHost : public PageHost_V {
 public:
  int SelectPage(int) override { return 0; }
  int GetActivePageId() const override { return kPageStatistics; }
};

class StatisticsPageTest : public StatisticsFixture {
 protected:
  StatisticsPageTest() { page.CreatePage(&view); }

  // Reads the span back from the visible date edits, so a period that never reached the controls
  // fails the comparison.
  CSportDateSpan Shown() const {
    const QDate from = page.workArea()->fromDate()->date();
    const QDate to = page.workArea()->toDate()->date();
    return CSportDateSpan({from.year(), from.month(), from.day()}, {to.year(), to.month(), to.day()});
  }

  // Parent of the container the page creates. Declared before page, so it is destroyed after it.
  QWidget view;
  CStatisticsPageDlg page;
};

TEST_F(StatisticsPageTest, EachButtonShowsItsPeriodAroundTodayByItsUnit) {
  struct Case {
    CSportDate today;
    const char* button;
    CSportDate start, end;
    int32_t unit;
  };
  // The last day of a long month makes the month steps clamp: three months back from 31 May is 29
  // February in the leap year 2012, and one month back is 30 April. The day counts go back that
  // many days from today and include both ends, so Past 30 Days runs from 1 May and spans 31
  // dates.
  const CSportDate thursday(2012, 5, 31);
  // A Sunday opens its own week, 3 to 9 June, and so moves Last Week on to 27 May to 2 June.
  const CSportDate sunday(2012, 6, 3);
  const Case cases[] = {
      {thursday, "This Week", {2012, 5, 27}, {2012, 6, 2}, 3},
      {thursday, "Last Week", {2012, 5, 20}, {2012, 5, 26}, 3},
      {thursday, "This Month", {2012, 5, 1}, {2012, 5, 31}, 3},
      {thursday, "Last Month", {2012, 4, 1}, {2012, 4, 30}, 3},
      {thursday, "Past Month", {2012, 4, 30}, {2012, 5, 31}, 3},
      {thursday, "Past 3 Months", {2012, 2, 29}, {2012, 5, 31}, 1},
      {thursday, "Past 6 Months", {2011, 11, 30}, {2012, 5, 31}, 1},
      {thursday, "This Year", {2012, 1, 1}, {2012, 12, 31}, 2},
      {thursday, "Last Year", {2011, 1, 1}, {2011, 12, 31}, 2},
      {thursday, "Past Year", {2011, 5, 31}, {2012, 5, 31}, 2},
      {thursday, "Past 30 Days", {2012, 5, 1}, {2012, 5, 31}, 0},
      {thursday, "Past 60 Days", {2012, 4, 1}, {2012, 5, 31}, 1},
      {thursday, "Past 90 Days", {2012, 3, 2}, {2012, 5, 31}, 1},
      {sunday, "This Week", {2012, 6, 3}, {2012, 6, 9}, 3},
      {sunday, "Last Week", {2012, 5, 27}, {2012, 6, 2}, 3},
  };
  for (const Case& c : cases) {
    // Must come before the click, which reads the current date.
    SetToday(c.today);
    CPNRadioButton* button = nullptr;
    for (int i = 0; i < CStatisticsPageDlg::kPeriodCount; ++i)
      if (page.button(i)->text() == QString::fromLatin1(c.button)) button = page.button(i);
    // Buttons are looked up by caption, so a renamed one stops the test here before the null
    // pointer is used.
    ASSERT_NE(button, nullptr) << c.button;
    button->click();
    EXPECT_EQ(Shown(), CSportDateSpan(c.start, c.end)) << c.button;
    EXPECT_EQ(page.workArea()->GetTimeUnit(), c.unit) << c.button;
    EXPECT_TRUE(page.workArea()->unitButton(c.unit)->isChecked()) << c.button;
  }
}

TEST_F(StatisticsPageTest, TheFirstFocusShowsThePastThreeMonthsOnlyOnce) {
  SetToday({2012, 5, 31});
  EXPECT_EQ(page.workArea()->GetTimeUnit(), 0) << "by day until the first focus";
  page.OnSetFocus();
  EXPECT_TRUE(page.IsFirstFocusDone());
  EXPECT_TRUE(page.button(CStatisticsPageDlg::kFirstFocusButton)->isChecked());
  EXPECT_EQ(page.button(CStatisticsPageDlg::kFirstFocusButton)->text(), "Past 3 Months");
  EXPECT_EQ(Shown(), CSportDateSpan({2012, 2, 29}, {2012, 5, 31}));
  EXPECT_EQ(page.workArea()->GetTimeUnit(), 1);
  // Stands for a choice the user makes after the first focus; the second OnSetFocus must leave its
  // button, unit and span alone.
  page.button(7)->click();  // This Year
  page.OnSetFocus();
  EXPECT_TRUE(page.button(7)->isChecked());
  EXPECT_EQ(page.workArea()->GetTimeUnit(), 2);
  EXPECT_EQ(Shown(), CSportDateSpan({2012, 1, 1}, {2012, 12, 31}));
}

TEST_F(StatisticsPageTest, LanguageChangeRenamesTheButtonsButNotOnItsOwnNotice) {
  for (int i = 0; i < CStatisticsPageDlg::kPeriodCount; ++i) page.button(i)->setText(QStringLiteral("x"));
  uint16_t language = kLangEnglishUs;
  // Sent under the page's own listener id, so the page must skip it and keep the placeholder. The
  // same notice from -1 then renames the buttons.
  GetAppMsgHub().Send(page.GetListenerId(), kAppHubLanguageChanged, language);
  EXPECT_EQ(page.button(0)->text(), "x");
  GetAppMsgHub().Send(-1, kAppHubLanguageChanged, language);
  const char* expected[CStatisticsPageDlg::kPeriodCount] = {
      "This Week", "Last Week", "This Month", "Last Month", "Past Month", "Past 3 Months", "Past 6 Months",
      "This Year", "Last Year", "Past Year", "Past 30 Days", "Past 60 Days", "Past 90 Days"};
  for (int i = 0; i < CStatisticsPageDlg::kPeriodCount; ++i) EXPECT_EQ(page.button(i)->text(), expected[i]) << i;
}

TEST_F(StatisticsPageTest, AUserChangeRecomputesWithoutChangingThePeriod) {
  StoreTrack(u"Ride", CSportDate(2012, 5, 30), 20);
  ASSERT_EQ(SaveAndReopen(), 0);
  SetToday({2012, 5, 31});
  page.button(10)->click();  // Past 30 Days by day
  EXPECT_EQ(page.workArea()->table()->GetModel()->rowCount(), 1);
  // 20 May lies inside the span already shown, so by day it adds a second row without a change of
  // dates.
  StoreTrack(u"Second", CSportDate(2012, 5, 20), 20);
  ASSERT_EQ(SaveAndReopen(), 0);
  UsersChange_S change{UsersChange_S::kActiveUserSet, user};
  // The notice is what makes the page count again; the span and unit checked after it must be the
  // ones chosen before.
  GetAppMsgHub().Send(-1, kAppHubUsersChanged, change);
  EXPECT_EQ(page.workArea()->table()->GetModel()->rowCount(), 2);
  EXPECT_EQ(Shown(), CSportDateSpan({2012, 5, 1}, {2012, 5, 31}));
  EXPECT_EQ(page.workArea()->GetTimeUnit(), 0);
}

TEST_F(StatisticsPageTest, ThePageTableMakesThePageWithItsPaneAndWorkArea) {
  // Puts the factory into the program-wide page table, which ClearPageFactories empties again at
  // the end for the tests that follow.
  RegisterStatisticsPage();
  const PageRow_S* row = FindPageRow(kPageStatistics);
  ASSERT_NE(row, nullptr);
  ASSERT_TRUE(row->factory);
  EXPECT_EQ(row->captionId, IDS_PAGE_STATISTICS);
  FakeHost host;
  // Both parents are declared before the page made on them, so the page is destroyed first.
  QWidget navigator, main;
  std::unique_ptr<PageObj_V> made = row->factory(host, &navigator, &main);
  const std::vector<PagePane_S> panes = made->Panes();
  ASSERT_EQ(panes.size(), 1u);
  EXPECT_EQ(panes.front().captionId, IDS_PRESET_VIEWS);
  auto* dialog = static_cast<CStatisticsPageDlg*>(panes.front().widget);
  EXPECT_EQ(made->MainWindow(), dialog->container());
  EXPECT_EQ(dialog->container()->parentWidget(), &main);
  EXPECT_EQ(dialog->container()->count(), 1);
  // The factory has already created the page, so a second call is refused and the container keeps
  // its parent.
  EXPECT_FALSE(dialog->CreatePage(&main)) << "made once";
  // Showing the page through the host's interface must lead to the same first focus as a direct
  // OnSetFocus.
  made->OnPageShown();
  EXPECT_TRUE(dialog->IsFirstFocusDone());
  ClearPageFactories();
}

TEST(CPNRadioButton, StripImageOfEachState) {
  struct Case {
    bool checked, hovered, pressed, enabled;
    // The images come in pairs, unchecked then checked: normal 0 and 1, hovered 2 and 3, pressed 4
    // and 5, disabled 6 and 7. Pressed wins over hovered, as the fifth case gives 4, and disabled
    // wins over both, as the last gives 7 for a checked, pressed button.
    int image;
  };
  const Case cases[] = {
      {false, false, false, true, 0}, {true, false, false, true, 1}, {false, true, false, true, 2},
      {true, true, false, true, 3},   {false, true, true, true, 4},  {true, false, true, true, 5},
      {false, true, false, false, 6}, {true, false, true, false, 7},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CPNRadioButton::StripImage(c.checked, c.hovered, c.pressed, c.enabled), c.image) << c.image;
}

TEST_F(StatisticsPageTest, PagesPaintWhiteAndACheckedBoxItsDot) {
  page.resize(260, 420);
  page.button(2)->setChecked(true);
  const QImage image = page.grab().toImage();
  EXPECT_EQ(At(image, 250, 410), 0xFFFFFFu);
  const QRect box = page.button(2)->geometry();
  QStyleOptionButton option;
  option.initFrom(page.button(2));
  // The style gives the indicator relative to the button, so the button's top left corner is added
  // below to find the dot in the page's image.
  const QRect indicator = page.button(2)->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, page.button(2));
  const QPoint centre = box.topLeft() + indicator.center();
  // qRgb sets the alpha byte, which the mask removes to match the plain colour that At returns.
  EXPECT_EQ(At(image, centre.x(), centre.y()), qRgb(30, 90, 200) & 0xFFFFFF);
  // The image here is of the button alone, so the indicator's own coordinates serve without the
  // offset; unchecked, its centre stays white.
  EXPECT_EQ(At(page.button(3)->grab().toImage(), indicator.center().x(), indicator.center().y()), 0xFFFFFFu);

  CWorkoutPageDlg workout;
  workout.resize(100, 60);
  EXPECT_EQ(At(workout.grab().toImage(), 50, 30), 0xFFFFFFu);
}

}  // namespace
