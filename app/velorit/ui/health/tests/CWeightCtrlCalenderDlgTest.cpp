/*
 * Tests the calendar work area of the health page: its layout, the link between the selected day
 * and the day page, the diary and diet dialogs, and its place in the page table and the main
 * frame. Most tests call Make, which shows the area and waits for its first page, then act through
 * mouse clicks or page scripts. The dialogs are modal, so a test hands OnNextModal a handler
 * before the action that opens one. Results are read from the user's records, the page text or the
 * counter of page files.
 */
#include "velorit/ui/health/CWeightCtrlCalenderDlg.h"

#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include "velorit/ui/health/CItemInfoWeb.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "velorit/ui/charts/CSportCalendarWnd.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/ui/health/CWeightCtrlDietRecordTableDlg.h"
#include "velorit/ui/health/CWeightCtrlHealthDiaryDlg.h"
#include "velorit/ui/health/tests/HealthFixture.h"
#include "Screenshots.h"
#include "velorit/ui/charts/SportCalendarCells.h"
#include "velorit/SportToday.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/ui/health/WeightCtrlPage.h"

namespace {

using SportCalendarCells::ToQDate;

class CWeightCtrlCalenderDlgTest : public HealthFixture {
 protected:
  // A failed ASSERT in here leaves this helper but not the test that called it.
  void Make() {
    area = std::make_unique<CWeightCtrlCalenderDlg>();
    area->resize(1280, 800);
    area->pane()->SetImageFolder(QString::fromStdString(
        (std::filesystem::path(SUITE_BIN_DIR) / "Velorit" / "web" / "images").string() + "/"));
    area->show();
    // The forced refresh writes the page without waiting for a tab; the page then loads
    // asynchronously.
    area->Refresh(true);
    ASSERT_TRUE(waitFor([&] { return ShowsPage(*area->pane()); }));
    // Showing the area may ask for one more refresh of its own; let it land.
    settle(300);
    ASSERT_TRUE(waitFor([&] { return ShowsPage(*area->pane()); }));
    // The calendar opens on the weeks of the month, which at a month's end may end before today:
    // the tests' days around today are put on screen.
    calendar()->SetCurrentDate(QDate::currentDate().addDays(-7), false);
  }
  CSportCalendarWnd* calendar() const { return area->GetCalendar(); }
  // Searches the four weeks on screen for the day and gives the middle of its cell, in the
  // calendar's coordinates. A day not on screen fails the test and yields a null point, so callers
  // must pick days near today.
  QPoint CellOf(const QDate& day) const {
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 7; ++c)
        if (calendar()->CellDate(r, c) == day) return calendar()->DayCellRect(r, c).center();
    ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << " is not shown";
    return {};
  }
  // Checks the date as well as the page, since the previous day's page also counts as shown until
  // it is replaced.
  void WaitForPageOf(const CSportDate& day) {
    ASSERT_TRUE(waitFor([&] { return area->pane()->GetShownDate() == day && ShowsPage(*area->pane()); }));
  }
  std::unique_ptr<CWeightCtrlCalenderDlg> area;
};

TEST_F(CWeightCtrlCalenderDlgTest, TheControlBarAndTheTwoPanesSitWhereTheLayoutSays) {
  Make();
  // The parts fill the 1280 x 800 area: 200 + 1080 across, and 30 for the control bar + 770 down.
  EXPECT_EQ(area->pane()->parentWidget()->parentWidget()->geometry(), QRect(0, 30, 200, 770));
  EXPECT_EQ(calendar()->geometry(), QRect(200, 30, 1080, 770));
  EXPECT_EQ(area->workoutButton()->geometry(), QRect(265, 5, 80, 20));
  EXPECT_EQ(area->datePicker()->geometry(), QRect(565, 0, 115, 30));
  EXPECT_EQ(area->todayButton()->text(), QStringLiteral("Today"));
  EXPECT_TRUE(area->workoutButton()->isChecked());
  EXPECT_EQ(area->pane()->GetShownDate(), LocalToday());
}

TEST_F(CWeightCtrlCalenderDlgTest, ASelectedDayIsShownInThePaneAndTheModesSwitch) {
  Make();
  // Today is selected at the start, so another day is needed to see the page change.
  const QDate day = QDate::currentDate().addDays(1);
  QTest::mouseClick(calendar(), Qt::LeftButton, Qt::NoModifier, CellOf(day));
  WaitForPageOf(SportCalendarCells::ToSportDate(day));
  area->fitnessButton()->click();
  EXPECT_EQ(calendar()->GetMode(), CSportCalendarWnd::kFitnessMode);
  EXPECT_EQ(calendar()->GetSummaryWidth(), 100);
  // Setting the date picker selects that day in the calendar, even one far from the weeks on
  // screen.
  area->datePicker()->setDate(QDate(2024, 5, 6));
  EXPECT_EQ(calendar()->GetSelectedDates(), std::vector<QDate>{QDate(2024, 5, 6)});
  area->todayButton()->click();
  EXPECT_EQ(calendar()->GetSelectedDates(), std::vector<QDate>{QDate::currentDate()});
}

TEST_F(CWeightCtrlCalenderDlgTest, ARefreshWaitsForItsTabUnlessForced) {
  QTabWidget host;
  area = std::make_unique<CWeightCtrlCalenderDlg>();
  host.addTab(area.get(), QStringLiteral("Calendar"));
  host.addTab(new QWidget, QStringLiteral("Other"));
  area->SetHostTab(&host, 0);
  host.show();
  // With the other tab in front, an unforced refresh has to be put off.
  host.setCurrentIndex(1);
  // The next file number shows whether a page was written, without looking at the disk.
  const int32_t next = CItemInfoWeb::Files().NextNumber();
  area->Refresh(false);
  EXPECT_TRUE(area->IsRefreshPending());
  EXPECT_EQ(CItemInfoWeb::Files().NextNumber(), next) << "no page was written";
  host.setCurrentIndex(0);
  QFocusEvent in(QEvent::FocusIn);
  // The focus event is sent by hand, because real focus depends on the window system; it makes the
  // area carry out the refresh it put off.
  QApplication::sendEvent(area.get(), &in);
  EXPECT_FALSE(area->IsRefreshPending());
  EXPECT_NE(CItemInfoWeb::Files().NextNumber(), next);
  host.removeTab(0);
  // The fixture owns the area through a unique_ptr, while host would delete its child widgets at
  // the end of the test. Without taking the area out first, it would be deleted twice.
  area->setParent(nullptr);
}

TEST_F(CWeightCtrlCalenderDlgTest, AFitnessDoubleClickOpensTheDiaryOfThatDay) {
  Make();
  area->fitnessButton()->click();
  const QDate day = QDate::currentDate().addDays(-1);
  // The handler is in place before the double click, since the dialog's own event loop holds up
  // the code that opened it until the dialog is closed.
  OnNextModal([](QWidget* modal) {
    auto* diary = qobject_cast<QDialog*>(modal);
    // An ASSERT in the handler returns from the handler alone, leaving the dialog open.
    ASSERT_NE(dynamic_cast<CWeightCtrlHealthDiaryDlg*>(diary), nullptr);
    auto* weight = static_cast<CWeightCtrlHealthDiaryDlg*>(diary)->weightEdit();
    weight->setText(QStringLiteral("72.5"));
    static_cast<CWeightCtrlHealthDiaryDlg*>(diary)->okButton()->click();
  });
  QTest::mouseDClick(calendar(), Qt::LeftButton, Qt::NoModifier, CellOf(day));
  // The diary opens after the double click has returned, so the test has to let events run.
  ASSERT_TRUE(waitFor([&] { return ModalHandled(); }));
  ASSERT_TRUE(waitFor([&] {
    // The record is looked up again on each try instead of holding a pointer across the edit.
    return user->GetDateRecord(SportCalendarCells::ToSportDate(day))->GetRecordedWeight() == 72.5;
  }));
}

// The diary opens after the pick's broadcast, on the day's record as the user holds it then: the
// record picked may have been filed anew meanwhile.
TEST_F(CWeightCtrlCalenderDlgTest, TheDiaryOfAPickedDayEditsTheRecordTheUserHoldsWhenItOpens) {
  Make();
  area->fitnessButton()->click();
  const QDate day = QDate::currentDate().addDays(-2);
  const CSportDate date = SportCalendarCells::ToSportDate(day);
  OnNextModal([](QWidget* modal) {
    auto* diary = dynamic_cast<CWeightCtrlHealthDiaryDlg*>(modal);
    ASSERT_NE(diary, nullptr);
    diary->weightEdit()->setText(QStringLiteral("71.5"));
    diary->okButton()->click();
  });
  // The double click returns with the diary still to come, which leaves room to replace the record
  // before events run.
  QTest::mouseDClick(calendar(), Qt::LeftButton, Qt::NoModifier, CellOf(day));
  // Before the diary opens, the day's record is replaced.
  user->FileDateRecord(std::make_unique<CSportDateRecord>(date, user));
  // Events run here, so the diary opens now and must find the new record; a pointer kept from the
  // double click would refer to the replaced one.
  ASSERT_TRUE(waitFor([&] { return ModalHandled(); }));
  EXPECT_TRUE(waitFor([&] { return user->GetDateRecord(date)->GetRecordedWeight() == 71.5; }));
}

TEST_F(CWeightCtrlCalenderDlgTest, AWeightThatIsNoNumberIsRefusedWithAMessage) {
  Make();
  area->fitnessButton()->click();
  const QDate day = QDate::currentDate().addDays(-1);
  const CSportDateRecord* record = user->GetDateRecord(SportCalendarCells::ToSportDate(day));
  const double before = record->GetRecordedWeight();
  QString message;
  bool stayedOpen = false;
  // A second watch is needed because the first one's handler is still running, inside the diary,
  // when the message box appears.
  testsupport::ModalWatch messageWatch;
  OnNextModal([&](QWidget* modal) {
    auto* diary = dynamic_cast<CWeightCtrlHealthDiaryDlg*>(modal);
    ASSERT_NE(diary, nullptr);
    diary->weightEdit()->setText(QStringLiteral("abc"));
    messageWatch.OnNextModal([&](QWidget* box) {
      for (const QLabel* label : box->findChildren<QLabel*>()) message += label->text();
      box->close();
    });
    // The click returns once the message box is closed, so the next line sees whether the diary
    // survived the refusal.
    diary->okButton()->click();
    stayedOpen = diary->isVisible();
    // Closes the diary without storing, so that its modal loop ends.
    diary->reject();
  });
  QTest::mouseDClick(calendar(), Qt::LeftButton, Qt::NoModifier, CellOf(day));
  ASSERT_TRUE(waitFor([&] { return ModalHandled(); }));
  EXPECT_TRUE(messageWatch.Handled());
  EXPECT_TRUE(message.contains(QStringLiteral("\"abc\" is not a weight"))) << message.toStdString();
  EXPECT_TRUE(stayedOpen) << "the diary waits for a weight";
  // An exact comparison is right here, as the value must not have been touched.
  EXPECT_EQ(record->GetRecordedWeight(), before);
}

TEST_F(CWeightCtrlCalenderDlgTest, ThePagesLinksOpenTheDiaryAndTheDietTable) {
  Make();
  // A new page gets a new file address, so this one tells later whether the page was written
  // again.
  const QUrl first = area->pane()->GetPageUrl();
  OnNextModal([](QWidget* modal) {
    EXPECT_NE(dynamic_cast<CWeightCtrlHealthDiaryDlg*>(modal), nullptr);
    static_cast<QDialog*>(modal)->reject();
  });
  // The first button link on the page is the diary's.
  area->pane()->page()->runJavaScript(
      QStringLiteral("document.querySelectorAll('a.squarebutton')[0].click();"));
  ASSERT_TRUE(waitFor([&] { return ModalHandled(); }));
  // Gives an unwanted new page time to appear before the address is compared.
  settle(100);
  EXPECT_EQ(area->pane()->GetPageUrl(), first) << "a cancelled diary leaves the page";
  OnNextModal([](QWidget* modal) {
    auto* table = dynamic_cast<CWeightCtrlDietRecordTableDlg*>(modal);
    ASSERT_NE(table, nullptr);
    // The day has no foods, so the total typed here is the figure the day page shows.
    table->totalEdit()->setText(QStringLiteral("1234"));
    table->closeButton()->click();
  });
  area->pane()->page()->runJavaScript(QStringLiteral("editDietRecord();"));
  ASSERT_TRUE(waitFor([&] { return ModalHandled(); }));
  // The old page would satisfy ShowsPage at once, so the address must have changed as well.
  ASSERT_TRUE(waitFor([&] { return ShowsPage(*area->pane()) && area->pane()->GetPageUrl() != first; }));
  EXPECT_TRUE(PlainText(*area->pane()).contains(QStringLiteral("1234.0KCals")));
}

// The name would close its table cell and run an edit command if it were written as markup; the
// ampersand and quote at its end also need escaping.
TEST_F(CWeightCtrlCalenderDlgTest, AFoodNamedLikeMarkupShowsAsTextAndRunsNothing) {
  const QString hostile = QStringLiteral("</td><script>location='cmd:editInfo'</script>&\"");
  // The food is added before Make, so the first page written already holds it.
  user->GetDateRecord(LocalToday())
      ->AddFood(0, utWString_C(reinterpret_cast<const char16_t*>(hostile.utf16())), utWString_C(u"1"), 10.0);
  Make();
  int edits = 0;
  area->pane()->SetEditInfoFn([&](const CSportDate&) { ++edits; });
  settle(500);
  // The whole name is found in the visible text, directly followed by its quantity in brackets.
  EXPECT_TRUE(PlainText(*area->pane()).contains(hostile + QStringLiteral("(1)")));
  EXPECT_EQ(edits, 0);
  EXPECT_EQ(area->pane()->page()->url(), area->pane()->GetPageUrl());
}

TEST_F(CWeightCtrlCalenderDlgTest, TheHealthRowOfThePageTableHoldsTheCalendarWorkAreaThatFollowsDataChanges) {
  RegisterWeightCtrlPage();
  const PageRow_S* row = FindPageRow(kPageHealth);
  ASSERT_TRUE(row && row->factory);
  struct Host : PageHost_V {
    int SelectPage(int) override { return 0; }
    int GetActivePageId() const override { return kPageHealth; }
  } host;
  // Declared before the page so that both widgets outlive it.
  QWidget navigator, view;
  std::unique_ptr<PageObj_V> page = row->factory(host, &navigator, &view);
  // The area is found by type below the page's main window, which also proves that it sits there.
  auto* shown = page->MainWindow()->findChild<CWeightCtrlCalenderDlg*>();
  ASSERT_NE(shown, nullptr);
  const int32_t next = CItemInfoWeb::Files().NextNumber();
  SportDataChange_S change;
  GetAppMsgHub().Send(-1, kAppHubSportDataChanged, change);
  // Checked right after Send without a wait: the area must write its new page while the message is
  // being delivered.
  EXPECT_NE(CItemInfoWeb::Files().NextNumber(), next);
  // The page goes before the factories are cleared, and clearing them keeps this registration out
  // of later tests.
  page.reset();
  ClearPageFactories();
}

TEST_F(CWeightCtrlCalenderDlgTest, TheFrameShowsTheCalendarAsHealthManagementAndOpensWorkoutDays) {
  StoreTrack(u"Ride", DaysAgo(1), 20.0);
  ASSERT_EQ(SaveAndReopen(), 0);
  // Starts from an empty table, whatever earlier tests registered.
  ClearPageFactories();
  RegisterWeightCtrlPage();
  {
    // The inner scope destroys the frame and its pages before the factories are cleared.
    CMainFrame frame;
    frame.resize(1280, 800);
    frame.show();
    // Without a weight goal the page opens the goal wizard first.
    OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    frame.SelectPage(kPageHealth);
    CWeightCtrlCalenderDlg* shown = nullptr;
    // The frame may hold more than one such area; the visible one belongs to the page just
    // selected.
    for (CWeightCtrlCalenderDlg* candidate : frame.findChildren<CWeightCtrlCalenderDlg*>())
      if (candidate->isVisible()) shown = candidate;
    ASSERT_NE(shown, nullptr);
    CSportCalendarWnd* workouts = shown->GetCalendar();
    workouts->SetCurrentDate(ToQDate(DaysAgo(1)), true);
    // One point serves both double clicks, so the calendar's mode is the sole difference between
    // them.
    QPoint cell;
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 7; ++c)
        if (workouts->CellDate(r, c) == ToQDate(DaysAgo(1))) cell = workouts->DayCellRect(r, c).center();
    // In fitness mode the frame leaves the page; in workout mode it shows the day's activities.
    shown->fitnessButton()->click();
    // In fitness mode the double click opens a dialog, which is cancelled to leave the day
    // unchanged.
    OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->reject(); });
    QTest::mouseDClick(workouts, Qt::LeftButton, Qt::NoModifier, cell);
    ASSERT_TRUE(waitFor([&] { return ModalHandled(); }));
    EXPECT_EQ(frame.GetActivePageId(), kPageHealth);
    shown->workoutButton()->click();
    QTest::mouseDClick(workouts, Qt::LeftButton, Qt::NoModifier, cell);
    // No wait is needed, as the frame changes pages during the double click itself.
    EXPECT_EQ(frame.GetActivePageId(), kPageActivities);
  }
  ClearPageFactories();
}

TEST_F(CWeightCtrlCalenderDlgTest, Screenshots) {
  user->SetWeight(80.0);
  const CSportDate today = LocalToday();
  StoreTrack(u"Morning ride", DaysAgo(2), 24.5, CSportObj::kCycling, 5400);
  StoreTrack(u"Run", DaysAgo(3), 8.2, CSportObj::kRunning, 2700);
  StoreTrack(u"Row", DaysAgo(9), 6.0, CSportObj::kRowing, 3000);
  ASSERT_EQ(SaveAndReopen(), 0);
  user->SetWeight(80.0);
  // Weights for the odd days back from today, falling from 79.8 yesterday to 77.8 eleven days ago.
  for (int i = 1; i < 12; i += 2) user->GetDateRecord(DaysAgo(i))->SetWeight(80.0 - i * 0.2);
  CSportDateRecord* record = user->GetDateRecord(today);
  record->SetBodyFat(21.5);
  record->SetBloodPressure(120, 80);
  record->SetHeartRate(62);
  record->SetDiary(utWString_C(u"Easy day, long walk."));
  record->AddFood(0, utWString_C(u"Oatmeal"), utWString_C(u"1 bowl"), 300.0);
  record->AddFood(1, utWString_C(u"Salad"), utWString_C(u"2"), 250.0);
  // Equal to the sum of the two foods, 300 + 250, so the stored total and the table agree.
  record->SetIntakeCalories(550.0);
  Make();
  calendar()->SetCurrentDate(ToQDate(DaysAgo(14)), false);
  settle(300);
  testsupport::saveScreenshot(*area, tempPath() / "calendar-workout.png");
  KeepScreenshot(*area, "calendar-workout.png");
  area->fitnessButton()->click();
  settle(100);
  KeepScreenshot(*area, "calendar-fitness.png");
  KeepScreenshot(*area->pane(), "day-page.png");
  // Shown without a modal loop, so the test can go on and take the picture.
  CWeightCtrlHealthDiaryDlg diary(record);
  diary.show();
  settle(100);
  KeepScreenshot(diary, "diary.png");
  CWeightCtrlDietRecordTableDlg table(record);
  table.show();
  settle(100);
  KeepScreenshot(table, "diet-table.png");
  // Besides keeping the pictures, the test checks that this last one can be saved.
  EXPECT_TRUE(testsupport::saveScreenshot(table, tempPath() / "diet-table.png"));
}

}  // namespace
