/*
 * Drives a real main frame through its actions, navigator, user list and the application's message
 * hub, and checks which page, theme, button state or dialog results. Settings, page factories and
 * static hooks are mostly put in place before the frame is constructed, because the frame takes
 * them up from there. Modal boxes block the call that opens them, so a ModalAnswerer is installed
 * before the action is triggered. Where the window system or the event loop has to act first, the
 * tests wait with FrameQtApp::waitFor instead of checking at once.
 */
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QScreen>
#include <QToolBar>

#include "velorit/ui/frame/CInitSplashScreenWnd.h"
#include "velorit/ui/frame/CMainFrame.h"
#include "velorit/ui/commands/CProfileCmdObj.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportMaintainRecord.h"
#include "CXDialogTemplate.h"
#include "XMessageBox.h"
#include "CloseDuringRun.h"
#include "velorit/ui/frame/tests/FrameFixture.h"
#include "LangText.h"
#include "velorit/ui/frame/PageNavigatorWnd.h"
#include "velorit/ui/frame/PageTable.h"

namespace {

// The factories and these two hooks are static and outlive a frame, so the destructor empties
// them; otherwise one test's fake would still be installed in the next.
class CMainFrameTest : public FrameFixture {
 protected:
  ~CMainFrameTest() override {
    ClearPageFactories();
    CMainFrame::SetEquipmentAlarmDialog({});
    CMainFrame::SetCalendarShowsWorkouts({});
  }
};

// A page of the tests: a main window and one filling pane, counting what the frame asks of it.
class FakePage : public PageObj_V {
 public:
  FakePage(QWidget* navigator, QWidget* view) : m_main(new QWidget(view)), m_pane(new QLabel(navigator)) {}
  QWidget* MainWindow() override { return m_main; }
  // Height 0 makes this the pane that fills the navigator item.
  std::vector<PagePane_S> Panes() override { return {{186, 0, m_pane}}; }
  void OnPageShown() override { ++shown; }
  void SelectDay(const CSportDate& day) override { selectedDay = day; }
  // Static because the frame owns the page object and a test has no pointer to it. The values
  // carry over between tests, so a test that counts must set shown to 0 first.
  static inline int shown = 0;
  static inline CSportDate selectedDay;

 private:
  QWidget* m_main;
  QLabel* m_pane;
};

// With the device off, the page with id 2 has no navigator item and its command is neither in the
// tool bar nor visible. The "Lap Analysis" caption still found at index 1 belongs to the ski lap
// page, which shares the caption id.
TEST_F(CMainFrameTest, WithoutRacingDeviceSixPagesAndNoLapAnalysisButton) {
  CRegistrySetting::g_SetRacingDevice(false);
  CMainFrame frame;
  ASSERT_EQ(frame.Navigator()->Count(), 6);
  EXPECT_FALSE(frame.ToolBar()->actions().contains(frame.Action(CMainFrame::kCmdShowLapAnalysis)));
  EXPECT_FALSE(frame.Action(CMainFrame::kCmdShowLapAnalysis)->isVisible());
  const char* captions[] = {"Activities", "Lap Analysis", "Health Management", "Statistics", "User Profile",
                            "Equipment Management"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(frame.Navigator()->ItemCaption(i), QString::fromUtf8(captions[i])) << i;
  EXPECT_EQ(LangQString(db.GetStatCaption(1)), QStringLiteral("Total Distance"));
  EXPECT_EQ(LangQString(db.GetStatCaption(15)), QStringLiteral("Number of Activity"));
  // Page ids above 2 sit one index lower.
  EXPECT_EQ(frame.SelectPage(kPageEquipment), kPageActivities);
  EXPECT_EQ(frame.Navigator()->SelectedIndex(), 5);
  EXPECT_EQ(frame.GetActivePageId(), kPageEquipment);
  EXPECT_TRUE(frame.Action(CMainFrame::kCmdShowEquipment)->isChecked());
}

// A close of the window while a run goes on ends the run as Cancel does, and the window closes once
// the run has returned.
TEST_F(CMainFrameTest, ACloseDuringARunEndsItAndClosesTheWindowAfterIt) {
  CMainFrame frame;
  frame.show();
  const testsupport::CloseDuringRun_S seen = testsupport::CloseDuringRun(frame);
  EXPECT_TRUE(seen.cancelled) << "the run ended";
  EXPECT_TRUE(seen.openAfterTheClose) << "the window waited for it";
  EXPECT_TRUE(seen.openAfterTheRun) << "and for the command to return";
  EXPECT_TRUE(FrameQtApp::waitFor([&frame] { return !frame.isVisible(); })) << "then it closed";
}

// The counterpart of the test without the device: all seven ids have an item, and the lap analysis
// command is in the tool bar.
TEST_F(CMainFrameTest, WithRacingDeviceSevenPagesAndTheButton) {
  CRegistrySetting::g_SetRacingDevice(true);
  CMainFrame frame;
  EXPECT_EQ(frame.Navigator()->Count(), 7);
  EXPECT_TRUE(frame.ToolBar()->actions().contains(frame.Action(CMainFrame::kCmdShowLapAnalysis)));
}

// The manual does not ship: Help > Users Manual says so, naming the file it looked for.
TEST_F(CMainFrameTest, UsersManualThatIsNotInstalledIsTold) {
  CMainFrame frame;
  QString told;
  // The texts of all labels are joined, as the test does not depend on which label of the box
  // holds the message. Closing the box lets trigger() return.
  ModalAnswerer answer([&told](QWidget* modal) {
    for (QLabel* label : modal->findChildren<QLabel*>())
      if (!label->text().isEmpty()) told += label->text();
    modal->close();
  });
  frame.Action(CMainFrame::kCmdUsersManual)->trigger();
  // Exactly one box: the missing file ends the command before it tries to open anything.
  EXPECT_EQ(answer.answered, 1);
  EXPECT_TRUE(told.contains(QStringLiteral("is not installed"))) << told.toStdString();
  EXPECT_TRUE(told.contains(QStringLiteral("Velorit_UsersManual.pdf"))) << told.toStdString();
}

// 9 lies outside the page ids 0 to 6, as a damaged or foreign setting might, and must not leave
// the frame without a page.
TEST_F(CMainFrameTest, LastPanelOutOfRangeOpensTheActivitiesPage) {
  CRegistrySetting::g_SetLastPanel(9);
  CMainFrame frame;
  EXPECT_EQ(frame.GetActivePageId(), kPageActivities);
}

// The inner block matters: the page is stored when the first frame ends, so that frame has to be
// destroyed before the setting is read and the second frame is made.
TEST_F(CMainFrameTest, TheActivePageIsStoredAtTheEnd) {
  {
    CMainFrame frame;
    frame.SelectPage(kPageStatistics);
  }
  EXPECT_EQ(CRegistrySetting::g_GetLastPanel(), kPageStatistics);
  CMainFrame again;
  EXPECT_EQ(again.GetActivePageId(), kPageStatistics);
}

// The theme goes with the page commands: lap analysis sets black and another page's command sets
// blue again.
TEST_F(CMainFrameTest, LapAnalysisByCommandTurnsTheThemeBlackAndAnotherPageBack) {
  CRegistrySetting::g_SetRacingDevice(true);
  CMainFrame frame;
  frame.Action(CMainFrame::kCmdShowLapAnalysis)->trigger();
  EXPECT_EQ(frame.Theme(), kThemeBlack);
  EXPECT_EQ(frame.GetActivePageId(), kPageLapAnalysis);
  frame.Action(CMainFrame::kCmdShowHealth)->trigger();
  EXPECT_EQ(frame.Theme(), kThemeLunaBlue);
  // A click on a navigator item changes the page, not the theme.
  frame.Action(CMainFrame::kCmdShowLapAnalysis)->trigger();
  frame.Navigator()->SelectItem(0);
  EXPECT_EQ(frame.GetActivePageId(), kPageActivities);
  EXPECT_EQ(frame.Theme(), kThemeBlack);
}

// Statistics has index 3 among six items and moves to 4 when lap analysis goes in at 2. The page
// id must stay the same through that shift, which fails if the navigator's selection or the
// frame's mapping from index to id is not adjusted.
TEST_F(CMainFrameTest, AddingTheLapAnalysisPageKeepsTheActivePage) {
  CRegistrySetting::g_SetRacingDevice(false);
  CMainFrame frame;
  frame.SelectPage(kPageStatistics);
  frame.AddLapAnalysisPage(true);
  EXPECT_EQ(frame.Navigator()->Count(), 7);
  EXPECT_EQ(frame.GetActivePageId(), kPageStatistics);
  EXPECT_EQ(frame.Navigator()->ItemCaption(2), QStringLiteral("Lap Analysis"));
  EXPECT_TRUE(frame.ToolBar()->actions().contains(frame.Action(CMainFrame::kCmdShowLapAnalysis)));
}

TEST_F(CMainFrameTest, APageFactoryGivesThePageItsWindowAndPanes) {
  FakePage::shown = 0;
  // Installed before the frame is made, as the page table asks for.
  SetPageFactory(kPageHealth, [](PageHost_V&, QWidget* navigator, QWidget* view) {
    return std::make_unique<FakePage>(navigator, view);
  });
  CMainFrame frame;
  // The frame must be shown, because isVisible() below is false for any child of a hidden window.
  frame.show();
  frame.SelectPage(kPageHealth);
  // One selection makes the page and tells it once that it is shown.
  EXPECT_EQ(FakePage::shown, 1);
  // Pages without a factory show their caption on a placeholder.
  frame.SelectPage(kPageEquipment);
  const auto* placeholder = frame.findChild<QLabel*>(QStringLiteral("PlaceholderPage"), Qt::FindChildrenRecursively);
  ASSERT_NE(placeholder, nullptr);
  bool found = false;
  // More than one placeholder can exist, since the start page has no factory here either, so the
  // visible one is looked for and its caption compared.
  for (const QLabel* label : frame.findChildren<QLabel*>(QStringLiteral("PlaceholderPage"))) {
    if (label->isVisible()) found = label->text() == QStringLiteral("Equipment Management");
  }
  EXPECT_TRUE(found);
}

// Choosing a user in the list broadcasts a change only if it is a different user.
TEST_F(CMainFrameTest, PickingTheActiveUserAgainSendsNothing) {
  CSportUser* bea = db.NewUser(utWString_C(u"Bea"), false);
  ASSERT_NE(bea, nullptr);
  CMainFrame frame;
  ASSERT_EQ(frame.UserList()->count(), 2);
  const int annRow = frame.UserList()->currentIndex();
  // Made after the frame, so that messages sent while the frame is built are not recorded.
  HubLog hub;
  // activated is emitted by hand because Qt sends it for a choice by the user, not for
  // setCurrentIndex.
  emit frame.UserList()->activated(annRow);
  EXPECT_TRUE(hub.codes.empty());
  // With two rows, 1 - annRow is the other one: 0 gives 1 and 1 gives 0.
  const int beaRow = 1 - annRow;
  frame.UserList()->setCurrentIndex(beaRow);
  emit frame.UserList()->activated(beaRow);
  // The whole list is compared, so a second message would fail the test as well as a missing one.
  EXPECT_EQ(hub.codes, std::vector<int32_t>{kAppHubUsersChanged});
  EXPECT_EQ(db.GetActiveUser(), bea);
}

// One command walks through all alarms: first the pieces past their expected life, then the
// maintenance records that are due.
TEST_F(CMainFrameTest, TwoEquipmentAlarmsAndOneDueRecordGiveThreeDialogsEquipmentFirst) {
  const auto newPiece = [this](const char16_t* name, bool expired) {
    CSportEquipment* piece = user->CreateEquipment();
    piece->SetName(utWString_C(name));
    piece->SetSportType(CSportObj::kCycling);
    piece->SetInUse(true);
    // Bought 400 days ago with a life of one month, a piece has long expired; bought yesterday, it
    // has not. The fresh piece therefore adds no alarm of its own, only its record does.
    piece->SetPurchaseDate(DaysAgo(expired ? 400 : 1));
    piece->SetExpectedLife(1, CSportEquipment::kMonth);
    piece->SetAlarm(true);
    return piece;
  };
  CSportEquipment* first = newPiece(u"Chain", true);
  CSportEquipment* second = newPiece(u"Tyre", true);
  CSportEquipment* fresh = newPiece(u"Saddle", false);
  CSportMaintainRecord* record = fresh->NewMaintainRecord();
  // 30 days old with a period of two weeks, the record has been due for 16 days.
  record->SetDate(DaysAgo(30));
  record->SetAlarmPeriod(2, CSportEquipment::kWeek);
  record->SetHasAlarm(true);

  std::vector<std::pair<CSportEquipment*, CSportMaintainRecord*>> shown;
  CMainFrame::SetEquipmentAlarmDialog([&shown](QWidget*, CSportEquipment* piece, CSportMaintainRecord* due) {
    shown.emplace_back(piece, due);
  });
  CMainFrame frame;
  EquipChange change{EquipChange::kChanged, first};
  // The message makes the frame count again; the test does not call CheckEquipmentAlarms itself.
  // Two pieces and one record give the 3 in the tool tip.
  GetAppMsgHub().Broadcast(-1, kAppHubEquipmentChanged, change);
  EXPECT_TRUE(frame.HasEquipmentAlarm());
  EXPECT_TRUE(frame.Action(CMainFrame::kCmdAlarm)->isEnabled());
  EXPECT_EQ(frame.Action(CMainFrame::kCmdAlarm)->toolTip(), QStringLiteral("3 equipment alarm(s)"));
  frame.Action(CMainFrame::kCmdAlarm)->trigger();
  EXPECT_EQ(frame.GetActivePageId(), kPageEquipment);
  ASSERT_EQ(shown.size(), 3u);
  // Each dialog gets either a piece or a record, and null for the other.
  EXPECT_EQ(shown[0].second, nullptr);
  EXPECT_EQ(shown[1].second, nullptr);
  // The order of the two pieces is left open; only their place before the record is fixed.
  EXPECT_TRUE((shown[0].first == first && shown[1].first == second) || (shown[0].first == second && shown[1].first == first));
  EXPECT_EQ(shown[2].first, nullptr);
  EXPECT_EQ(shown[2].second, record);
}

// The alarm button belongs to the active user's equipment. After the one explicit check at the
// start, adding a user and picking one from the list must each update the button on their own.
TEST_F(CMainFrameTest, TheAlarmButtonFollowsTheActiveUser) {
  CSportEquipment* chain = user->CreateEquipment();
  chain->SetName(utWString_C(u"Chain"));
  chain->SetInUse(true);
  chain->SetPurchaseDate(DaysAgo(400));
  chain->SetExpectedLife(1, CSportEquipment::kMonth);
  chain->SetAlarm(true);
  CSportUser* ann = user;
  CMainFrame frame;
  frame.CheckEquipmentAlarms();
  ASSERT_TRUE(frame.Action(CMainFrame::kCmdAlarm)->isEnabled());

  // The profile page adds a user, who becomes the active one and has no equipment.
  ProfileUserData_S bob;
  bob.name = utWString_C(u"Bob");
  CProfileCmdObj::Instance().AddNewUser(bob);
  CSportUser* newUser = db.GetActiveUser();
  ASSERT_NE(newUser, ann);
  EXPECT_FALSE(frame.Action(CMainFrame::kCmdAlarm)->isEnabled()) << "a new user";
  // ASSERT_GE leaves only this lambda when the user is not in the list; the test itself goes on,
  // already marked as failed. The rows carry the user pointer as their data, which is how findData
  // locates them.
  const auto pick = [&](CSportUser* whom) {
    const int row = frame.UserList()->findData(QVariant::fromValue(whom));
    ASSERT_GE(row, 0);
    frame.UserList()->setCurrentIndex(row);
    emit frame.UserList()->activated(row);
  };
  pick(ann);
  EXPECT_TRUE(frame.Action(CMainFrame::kCmdAlarm)->isEnabled());
  pick(newUser);
  EXPECT_FALSE(frame.Action(CMainFrame::kCmdAlarm)->isEnabled()) << "back to the new user";
}

// The first half checks the size the frame gives itself, the second a narrower window of 1280 by
// 800.
TEST_F(CMainFrameTest, TheFirstWindowFillsTheScreenAndItsToolBarFitsA1280PixelScreen) {
  CMainFrame frame;
  ASSERT_NE(frame.screen(), nullptr);
  EXPECT_EQ(frame.size(), frame.screen()->availableGeometry().size());
  EXPECT_LE(frame.ToolBar()->sizeHint().width(), 1280) << "the user list is not hidden behind the extension";
  frame.resize(1280, 800);
  frame.show();
  ASSERT_TRUE(FrameQtApp::waitFor([&] { return frame.UserList()->isVisible(); }));
  // Being visible is not enough: QToolBar moves what does not fit behind its extension button, so
  // the list's rectangle must also lie inside the bar.
  EXPECT_TRUE(frame.ToolBar()->rect().contains(frame.UserList()->geometry()));
}

// The user has no equipment here, so an explicit check must find nothing and leave the button off.
TEST_F(CMainFrameTest, NoAlarmLeavesTheButtonDisabled) {
  CMainFrame frame;
  frame.CheckEquipmentAlarms();
  EXPECT_FALSE(frame.HasEquipmentAlarm());
  EXPECT_FALSE(frame.Action(CMainFrame::kCmdAlarm)->isEnabled());
}

TEST_F(CMainFrameTest, AWorkoutCalendarDayShowsTheActivitiesPageOnThatDay) {
  SetPageFactory(kPageActivities, [](PageHost_V&, QWidget* navigator, QWidget* view) {
    return std::make_unique<FakePage>(navigator, view);
  });
  // The two calendar pointers are made-up addresses that point to no object. They serve only as
  // identities for the hook to compare, so nothing on this path may dereference them.
  auto* workouts = reinterpret_cast<CSportCalendarWnd*>(0x10);
  CMainFrame::SetCalendarShowsWorkouts([workouts](CSportCalendarWnd* calendar) { return calendar == workouts; });
  CMainFrame frame;
  // Starting from another page makes both results visible: the first pick must leave Statistics in
  // place and the second must leave it.
  frame.SelectPage(kPageStatistics);
  CalendarDayPick_S health{reinterpret_cast<CSportCalendarWnd*>(0x20), CSportDate(2024, 5, 6)};
  GetAppMsgHub().Broadcast(-1, kAppHubCalendarDayPicked, health);
  EXPECT_EQ(frame.GetActivePageId(), kPageStatistics);
  // From the calendar the hook accepts, so the frame goes to Activities and passes the day on to
  // the page object.
  CalendarDayPick_S pick{workouts, CSportDate(2024, 5, 7)};
  GetAppMsgHub().Broadcast(-1, kAppHubCalendarDayPicked, pick);
  EXPECT_EQ(frame.GetActivePageId(), kPageActivities);
  EXPECT_EQ(FakePage::selectedDay, CSportDate(2024, 5, 7));
}

// A wizard's action is enabled only when a runner has been installed; the device configuration
// needs none. This relies on other tests removing the runners they set.
TEST_F(CMainFrameTest, WizardsWithoutRunnersAreDisabled) {
  CMainFrame frame;
  EXPECT_FALSE(frame.Action(CMainFrame::kCmdImportWizard)->isEnabled());
  EXPECT_FALSE(frame.Action(CMainFrame::kCmdExportWizard)->isEnabled());
  EXPECT_TRUE(frame.Action(CMainFrame::kCmdConfigDevice)->isEnabled());
}

TEST_F(CMainFrameTest, TheExportWizardNeedsAnActiveUser) {
  int runs = 0;
  CMainFrame::SetExportWizard([&runs](QWidget*) { ++runs; });
  CMainFrame frame;
  // Called directly rather than through the action, so the check for an active user is tested in
  // the handler itself. Without a user the count stays at 1.
  frame.OnExportWizard();
  EXPECT_EQ(runs, 1);
  db.SetActiveUser(nullptr);
  frame.OnExportWizard();
  EXPECT_EQ(runs, 1);
  // The fixture's destructor does not clear this hook, and the lambda refers to the local runs, so
  // it must be removed before the test ends.
  CMainFrame::SetExportWizard({});
}

TEST_F(CMainFrameTest, F10ShowsTheHiddenMenuBarUntilTheMenuCloses) {
  CMainFrame frame;
  frame.show();
  frame.activateWindow();
  // Activation is up to the window system and may come later, so the test waits for it before
  // sending the key.
  ASSERT_TRUE(FrameQtApp::waitFor([&frame] { return frame.isActiveWindow(); }));
  EXPECT_TRUE(frame.menuBar()->isHidden());
  QKeyEvent press(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  QApplication::sendEvent(&frame, &press);
  EXPECT_TRUE(frame.menuBar()->isVisible());
  // Opens the first menu as a user would, because the bar is to stay until a menu has closed.
  QMenu* file = frame.menuBar()->actions().first()->menu();
  file->popup(QPoint(0, 0));
  ASSERT_TRUE(FrameQtApp::waitFor([file] { return file->isVisible(); }));
  frame.menuBar()->setActiveAction(nullptr);
  file->hide();
  // The bar may hide only after the event loop has run, hence the wait.
  EXPECT_TRUE(FrameQtApp::waitFor([&frame] { return frame.menuBar()->isHidden(); }));
}

TEST_F(CMainFrameTest, TheSplashWindowIgnoresCloseRequests) {
  CMainFrame frame;
  CInitSplashScreenWnd splash(&frame);
  EXPECT_TRUE(splash.isVisible());
  EXPECT_EQ(splash.StatusText(), QStringLiteral("Initializing ..."));
  // close() returns false when the window refuses the close event; DestroyWindow is the way that
  // does end it.
  EXPECT_FALSE(splash.close());
  EXPECT_TRUE(splash.isVisible());
  splash.SetStatusText(QString());
  EXPECT_TRUE(splash.StatusText().isEmpty());
  splash.DestroyWindow();
  EXPECT_FALSE(splash.isVisible());
}

}  // namespace

// Clearing the logger erases the only copy of what is not imported: No is the default, and Escape
// and the close box keep the log too.
TEST_F(CMainFrameTest, ClearDeviceLogAsksAboutTheLoggerWithNoTheDefault) {
  CMainFrame frame;
  struct Case {
    const char* name;
    // A plain function pointer is enough, as the answers capture nothing and receive the box as
    // their argument.
    void (*answer)(CXDialogTemplate*);
  };
  const Case cases[] = {
      {"Escape",
       [](CXDialogTemplate* box) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         QApplication::sendEvent(box, &escape);
       }},
      {"close box", [](CXDialogTemplate* box) { box->close(); }},
      {"No", [](CXDialogTemplate* box) { box->Button(XMB::kIdNo)->click(); }},
  };
  for (const Case& c : cases) {
    QString asked;
    bool noIsDefault = false;
    // A new answerer for each case, so answered starts again. One modal means the question was not
    // followed by a second box.
    ModalAnswerer answerer([&](QWidget* modal) {
      auto* box = qobject_cast<CXDialogTemplate*>(modal);
      // Any other modal is closed so that trigger() can return; asked then stays empty and the
      // comparison below fails.
      if (!box) {
        modal->close();
        return;
      }
      for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) asked = label->text();
      // Read before the answer is given, since the answer closes the box. Yes is checked as well,
      // so that it cannot be a default beside No.
      noIsDefault = box->Button(XMB::kIdNo)->isDefault() && !box->Button(XMB::kIdYes)->isDefault();
      c.answer(box);
    });
    frame.Action(CMainFrame::kCmdClearDeviceLog)->trigger();
    EXPECT_EQ(answerer.answered, 1) << c.name << ": only the question, no clear of the logger";
    EXPECT_EQ(asked, QStringLiteral("Erase every record the GPS logger holds? What has not been imported is lost, "
                                    "and this cannot be undone."))
        << c.name;
    EXPECT_TRUE(noIsDefault) << c.name;
  }
}
