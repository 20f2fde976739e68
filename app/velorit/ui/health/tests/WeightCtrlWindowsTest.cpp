/*
 * Tests the weight control page and the windows it opens: the goal setting wizard, the report
 * export, and the goal and status areas. A test usually gives the user goals, drives a window
 * through its own widgets and compares the stored goals, the unit settings and the number of data
 * change messages. The fixture listens on the application's hub for that count and puts the shared
 * units back afterwards. Modal windows block the code that opens them, so their handler is set
 * before the step that opens one. The last test draws the windows and can keep their pictures.
 */
#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QWizard>

#include <algorithm>
#include <optional>

#include "velorit/ui/health/CFilledValueEdit.h"
#include "CPNHyperLinkButton.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/health/CWeightCtrlCmdDlg.h"
#include "velorit/ui/health/CWeightCtrlExportSelFieldDlg.h"
#include "velorit/ui/health/CWeightCtrlGoalDlg.h"
#include "velorit/HealthChartScales.h"
#include <QProgressBar>
#include "velorit/ui/health/CWeightCtrlGoalSettingExerciseGoalSetting.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingFitnessGoalPage1.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingPersonalInfo.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"
#include "velorit/ui/health/CWeightCtrlPageDlg.h"
#include "velorit/ui/health/CWeightCtrlPaneWebInfo.h"
#include "velorit/ui/health/CWeightCtrlFitnessStatusWebInfo.h"
#include "velorit/ui/health/CWeightCtrlStatusDlg.h"
#include "Environment.h"
#include "velorit/ui/health/tests/HealthFixture.h"
#include "ScopedEnv.h"
#include "velorit/SpreadsheetExport.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/tests/XlsxReadBack.h"
#include "duUnits.h"

namespace {

class WeightCtrlWindowsTest : public HealthFixture {
 protected:
  WeightCtrlWindowsTest() {
    noOpen.emplace(platform::env::kNoDesktopOpen, "1");
    CRegistrySetting::g_SetDistanceUnit(0);
    CRegistrySetting::g_SetWeightUnit(0);
    CRegistrySetting::g_SetHeightUnit(0);
  }
  ~WeightCtrlWindowsTest() override {
    // The hub holds a bare pointer to this fixture, so the registration ends before anything else.
    // The units are kept both in the settings and in the shared duUnits_C object, and both are put
    // back for the next test.
    GetAppMsgHub().Unregister(m_hubId);
    duUnits_C::Instance().SetWeightUnit(0);
    duUnits_C::Instance().SetHeightUnit(0);
    duUnits_C::Instance().SetDistanceSystem(0);
    CRegistrySetting::g_SetDistanceUnit(0);
    CRegistrySetting::g_SetWeightUnit(0);
    CRegistrySetting::g_SetHeightUnit(0);
  }
  // A user with a full profile and goals.
  void GiveGoals() {
    user->SetHeight(180);
    user->SetWeight(82);
    user->SetBirthDate(CSportDate(1980, 5, 1));
    CSportGoal& g = user->GetGoal();
    g.SetWeightPlan(CSportDate(2024, 1, 7), 21.5, 82.3, 75.4);
    g.SetScheduleByWeeklyLoss(0.45);
    g.SetDistanceGoal(0, 100);
    g.SetAscentGoal(1, 1234.5);
    g.SetTimeGoal(2, 5);
    g.SetSportType(7, false);
    g.SetSportType(2, false);
  }
  // Walks a wizard to its last page and presses Finish.
  static void FinishWizard(CWeightCtrlGoalSettingWizard& w) {
    w.show();
    w.restart();
    while (w.button(QWizard::NextButton)->isEnabled() && w.currentId() != w.pageIds().back()) w.next();
    ASSERT_TRUE(w.button(QWizard::FinishButton)->isEnabled());
    w.button(QWizard::FinishButton)->click();
  }
  long DataChanges() const { return m_dataChanges; }
  // An optional lets the constructor's body create it, and it then lives as long as the fixture.
  std::optional<testsupport::ScopedEnv> noOpen;

 private:
  // The hub calls a plain function, so the fixture comes back as the pointer that was given to
  // Register. Other messages are ignored.
  static int32_t CountDataChanges(int32_t, int32_t code, utHubParam_C, void* user) {
    if (code == kAppHubSportDataChanged) ++static_cast<WeightCtrlWindowsTest*>(user)->m_dataChanges;
    return 0;
  }
  long m_dataChanges = 0;
  // Declared after the counter on purpose: members are initialized in this order, so the counter
  // is 0 before the first message can arrive.
  int32_t m_hubId = GetAppMsgHub().Register(&CountDataChanges, this);
};

// Flattens a goal into 28 numbers, 4 of the weight plan, 5 for each of 3 periods and 9 sport
// types, so that two states compare with one ==. A goal that is not set counts as 0 and so looks
// the same as a goal of 0.
std::vector<double> GoalValues(const CSportGoal& g) {
  std::vector<double> v;
  CSportDate start;
  double a = 0, b = 0, c = 0;
  g.GetWeightPlan(start, a, b, c);
  v.insert(v.end(), {static_cast<double>(start.GetDayNumber()), a, b, c});
  for (int p = 0; p < 3; ++p) {
    int32_t i = 0;
    double d = 0;
    v.push_back(g.GetTimeGoal(p, i) ? i : 0);
    v.push_back(g.GetDistanceGoal(p, d) ? d : 0);
    v.push_back(g.GetCalorieGoal(p, i) ? i : 0);
    v.push_back(g.GetAscentGoal(p, d) ? d : 0);
    v.push_back(g.GetFrequencyGoal(p, i) ? i : 0);
  }
  for (int t = 0; t < 9; ++t) v.push_back(g.GetSportType(t));
  return v;
}

}  // namespace

TEST_F(WeightCtrlWindowsTest, FinishWithoutEditsKeepsEveryStoredValueInEveryUnit) {
  GiveGoals();
  // Both rounds compare exactly. In pounds the start weight shows as 181.4, which converted back
  // is about 82.28 kg instead of 82.3, so a wizard that stored its rounded texts would fail here.
  for (int units : {0, 1}) {
    CRegistrySetting::g_SetDistanceUnit(units);
    CRegistrySetting::g_SetWeightUnit(units);
    CRegistrySetting::g_SetHeightUnit(units);
    const std::vector<double> before = GoalValues(user->GetGoal());
    CWeightCtrlGoalSettingWizard wizard(QStringLiteral("wizard"));
    wizard.SetMode(0);
    FinishWizard(wizard);
    EXPECT_EQ(GoalValues(user->GetGoal()), before) << "units " << units;
    EXPECT_EQ(user->GetHeight(), 180);
    EXPECT_FALSE(user->GetGoal().GetSportType(7));
  }
  // One message for each Finish, even though no value changed.
  EXPECT_EQ(DataChanges(), 2);
}

TEST_F(WeightCtrlWindowsTest, AUnitSwitchConvertsTheShownValuesAndIsWrittenAtOnce) {
  GiveGoals();
  CWeightCtrlGoalSettingWizard wizard(QStringLiteral("wizard"));
  wizard.SetMode(1);
  wizard.show();
  wizard.restart();
  CWeightCtrlGoalSettingPersonalInfo* p = wizard.GetPersonalInfoPage();
  // In this mode the personal page is the first one, so there is nothing to go back to.
  EXPECT_FALSE(wizard.button(QWizard::BackButton)->isEnabled());
  EXPECT_EQ(p->HeightEdit()->text(), QStringLiteral("180"));
  p->HeightUnitList()->setCurrentIndex(1);
  // The unit is stored as soon as it is chosen, without waiting for Finish, and the weight unit
  // does not follow the height unit.
  EXPECT_EQ(CRegistrySetting::g_GetHeightUnit(), 1);
  EXPECT_EQ(CRegistrySetting::g_GetWeightUnit(), 0);
  EXPECT_EQ(p->HeightEdit()->text(), QStringLiteral("5"));
  // 180 cm / 2.54 are 70.87 inches, that is 5 feet and 10.9 inches.
  EXPECT_EQ(p->InchesEdit()->text(), QStringLiteral("10.9"));
  // The shown 5 feet 10.9 would be 180.09 cm. The page still answers 180, so it keeps the exact
  // value behind a rounded text.
  EXPECT_DOUBLE_EQ(p->GetHeightCm(), 180);
  p->WeightUnitList()->setCurrentIndex(1);
  EXPECT_EQ(p->StartWeightEdit()->text(), QStringLiteral("181.4"));
  EXPECT_DOUBLE_EQ(p->GetStartWeightKg(), 82.3);
  // A changed text does count: 176.4 pounds now replace the kept 82.3 kg and give about 80.01 kg.
  p->StartWeightEdit()->setText(QStringLiteral("176.4"));
  EXPECT_NEAR(p->GetStartWeightKg(), 176.4 / 2.20462262185, 1e-9);
  EXPECT_EQ(CRegistrySetting::g_GetWeightUnit(), 1);
  // Cancelling keeps the units chosen, and nothing else of the wizard.
  wizard.reject();
  EXPECT_EQ(CRegistrySetting::g_GetHeightUnit(), 1);
  EXPECT_EQ(CRegistrySetting::g_GetWeightUnit(), 1);
  EXPECT_EQ(DataChanges(), 0);
}

TEST_F(WeightCtrlWindowsTest, TheWorkoutPlanShowsDistanceGoalsInTheUnitSystemsMiles) {
  GiveGoals();
  // The usual factor of 0.621371 would give 62.1, so the expected 62.2 shows which factor is used.
  // The unit is set before the wizard is created.
  CRegistrySetting::g_SetDistanceUnit(1);
  CWeightCtrlGoalSettingWizard wizard(QStringLiteral("wizard"));
  wizard.SetMode(2);
  wizard.show();
  wizard.restart();
  // 100 km are 62.1504 mi by the unit system's factor.
  EXPECT_EQ(
      wizard.GetWorkoutPlanPage()->Edit(CWeightCtrlGoalSettingExerciseGoalSetting::kDistance, 0)->text(),
      QStringLiteral("62.2"));
}

TEST_F(WeightCtrlWindowsTest, TheWorkoutPlanWritesWhatWasChanged) {
  GiveGoals();
  CWeightCtrlGoalSettingWizard wizard(QStringLiteral("wizard"));
  wizard.SetMode(2);
  wizard.show();
  wizard.restart();
  CWeightCtrlGoalSettingExerciseGoalSetting* page = wizard.GetWorkoutPlanPage();
  EXPECT_FALSE(wizard.button(QWizard::BackButton)->isEnabled());
  EXPECT_EQ(page->Edit(CWeightCtrlGoalSettingExerciseGoalSetting::kAscent, 1)->text(), QStringLiteral("1234"));
  // Three kinds of change follow: a new goal, a goal removed by emptying its box, and a whole row
  // switched off.
  page->Edit(CWeightCtrlGoalSettingExerciseGoalSetting::kDistance, 2)->setText(QStringLiteral("12.5"));
  page->Edit(CWeightCtrlGoalSettingExerciseGoalSetting::kDistance, 0)->clear();
  page->RowBox(CWeightCtrlGoalSettingExerciseGoalSetting::kTime)->setChecked(false);
  wizard.button(QWizard::FinishButton)->click();
  const CSportGoal& g = user->GetGoal();
  double d = 0;
  int32_t h = 0;
  EXPECT_FALSE(g.GetDistanceGoal(0, d));
  ASSERT_TRUE(g.GetDistanceGoal(2, d));
  EXPECT_EQ(d, 12.5);
  EXPECT_FALSE(g.GetTimeGoal(2, h));
  ASSERT_TRUE(g.GetAscentGoal(1, d));
  // The box showed 1234 and was not touched, so the stored half metre survives Finish.
  EXPECT_EQ(d, 1234.5);
  EXPECT_FALSE(g.GetSportType(2));
  CSportDate start;
  double a = 0, b = 0, c = 0;
  g.GetWeightPlan(start, a, b, c);
  EXPECT_EQ(c, 75.4) << "the fitness goal stays";
}

TEST_F(WeightCtrlWindowsTest, TheReportHoldsTheChosenColumnsOfEachDay) {
  user->SetBirthDate(CSportDate(1980, 5, 1));
  user->GetDateRecord(CSportDate(2024, 1, 2))->SetHeartRate(61);
  user->GetDateRecord(CSportDate(2024, 1, 3))->SetWaist(80.25);
  user->GetDateRecord(CSportDate(2024, 1, 3))->SetHeartRate(62);
  CWeightCtrlExportSelFieldDlg dialog;
  dialog.FromEdit()->setDate(QDate(2024, 1, 1));
  dialog.ToEdit()->setDate(QDate(2024, 1, 31));
  // Only the last two of the eight fields are chosen. They move up to columns 2 and 3, beside the
  // date in column 1.
  for (int i = 0; i < 8; ++i) dialog.FieldBox(i)->setChecked(i == 6 || i == 7);
  dialog.OnClickedOk();
  ASSERT_FALSE(dialog.WrittenPath().IsEmpty());
  const auto cells = sheettest::ReadBack(std::filesystem::path(dialog.WrittenPath().GetStr()), tempPath());
  EXPECT_EQ(cells.at("5,2"), "s\tWaist");
  EXPECT_EQ(cells.at("5,3"), "s\tHeart Rate");
  // 2 January has a heart rate but no waist, so its waist cell is left out instead of holding a 0.
  EXPECT_EQ(cells.count("7,2"), 0u);
  EXPECT_EQ(cells.at("7,3"), "s\t61");
  EXPECT_EQ(cells.at("8,2"), "s\t80.2");
  // The headings are in row 5 and each day has a row, with or without a record. 1 January is in
  // row 6, so 31 January is in row 36 and row 37 does not exist.
  EXPECT_EQ(cells.at("36,1"), "s\t2024/1/31");
  EXPECT_EQ(cells.count("37,1"), 0u);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(WeightCtrlWindowsTest, WithoutAUserOrForAnOverlongPeriodNothingIsExported) {
  struct Case {
    const char* name;
    bool user;
    QDate to;
  };
  // From 2024 to the year 5000 there are about 1,087,000 days, more than the 1,048,576 rows that
  // an xlsx sheet can hold.
  const Case cases[] = {{"no active user", false, QDate(2024, 1, 2)}, {"too long", true, QDate(5000, 1, 1)}};
  for (const Case& c : cases) {
    db.SetActiveUser(c.user ? user : nullptr);
    CWeightCtrlExportSelFieldDlg dialog;
    dialog.FromEdit()->setDate(QDate(2024, 1, 1));
    // QDateEdit keeps its date within its maximum, so the limit is raised before the late date is
    // set.
    dialog.ToEdit()->setMaximumDate(QDate(7999, 12, 31));
    dialog.ToEdit()->setDate(c.to);
    QString message;
    OnNextModal([&](QWidget* modal) {
      message = modal->findChild<QLabel*>() ? modal->findChildren<QLabel*>().back()->text() : QString();
      modal->close();
    });
    dialog.OnClickedOk();
    // Each case has to open a window of its own; a silent return without a file is not enough.
    EXPECT_TRUE(ModalHandled()) << c.name;
    EXPECT_TRUE(dialog.WrittenPath().IsEmpty()) << c.name;
    EXPECT_NE(dialog.result(), QDialog::Accepted) << c.name;
  }
}

TEST_F(WeightCtrlWindowsTest, ThePageOpensTheWizardUntilAWeightGoalIsSetAndFollowsTheHub) {
  QWidget navigator, view;
  CWeightCtrlPageDlg page(&navigator);
  ASSERT_TRUE(page.CreatePage(&view));
  EXPECT_EQ(page.WorkArea()->tabText(1), QStringLiteral("Workout Status Tracking"));
  int wizards = 0;
  OnNextModal([&](QWidget* modal) {
    ++wizards;
    // Rejecting the wizard ends its modal loop and lets RefreshGoalPlan return. No goal is stored,
    // so the next call would open it again.
    static_cast<QDialog*>(modal)->reject();
  });
  page.RefreshGoalPlan();
  EXPECT_EQ(wizards, 1);
  user->GetGoal().SetWeightPlan(CSportDate(2024, 1, 1), 0, 80, 70);
  // Set again although no window is expected: if the wizard opened after all, this would close it
  // and raise the count to 2 instead of leaving the test blocked.
  OnNextModal([&](QWidget* modal) {
    ++wizards;
    static_cast<QDialog*>(modal)->reject();
  });
  page.RefreshGoalPlan();
  EXPECT_EQ(wizards, 1);
  EXPECT_FALSE(ModalHandled());
  // The unused handler is withdrawn so that it cannot catch a later window.
  OnNextModal(nullptr);

  // On tab 1 a data change rebuilds the pane at once; the status area waits for its focus.
  page.WorkArea()->setCurrentIndex(1);
  // A rebuilt pane shows a new page address, so comparing the addresses is enough to see the
  // rebuild without waiting for the page to load.
  const QUrl before = page.PaneInfo()->GetPageUrl();
  SportDataChange_S change;
  GetAppMsgHub().Send(-1, kAppHubSportDataChanged, change);
  EXPECT_NE(page.PaneInfo()->GetPageUrl(), before);
  EXPECT_TRUE(page.StatusArea()->IsStale());
  EXPECT_FALSE(page.GoalArea()->IsRefreshPending());

  uint16_t language = kLangChineseTaiwan;
  page.CommandPane()->ExportLink()->setText(QStringLiteral("Export Report..."));
  // A text that belongs to no language shows that the language message writes the link anew.
  page.CommandPane()->FitnessLink()->setText(QStringLiteral("x"));
  GetAppMsgHub().Send(-1, kAppHubLanguageChanged, language);
  EXPECT_EQ(page.CommandPane()->FitnessLink()->text(), QStringLiteral("Fitness Goal Setting"));
  EXPECT_EQ(page.CommandPane()->WorkoutLink()->text(), QStringLiteral("Workout Goal Setting..."));
  EXPECT_EQ(page.CommandPane()->ExportLink()->text(), QStringLiteral("Export Report..."));
}

TEST_F(WeightCtrlWindowsTest, ThePanesLinksOpenTitledWindowsThatShowTheNameAsTyped) {
  GiveGoals();
  // Taken as rich text this would read "Ann & co", without its tags and with the entity resolved.
  const QString name = QStringLiteral("<b>Ann</b> &amp; co");
  user->SetName(utWString_C(reinterpret_cast<const char16_t*>(name.utf16())));
  QWidget navigator, view;
  CWeightCtrlPageDlg page(&navigator);
  ASSERT_TRUE(page.CreatePage(&view));
  QString wizardTitle, exportTitle;
  bool nameAsTyped = false;
  OnNextModal([&](QWidget* modal) {
    wizardTitle = modal->windowTitle();
    // A label returns the same text() whether or not it interprets markup, so the width decides:
    // only a label that draws each character is as wide as the raw name.
    for (QLabel* label : modal->findChildren<QLabel*>())
      if (label->text() == name && label->isVisible())
        nameAsTyped = label->sizeHint().width() >= label->fontMetrics().horizontalAdvance(name);
    static_cast<QDialog*>(modal)->reject();
  });
  // The click returns only after the handler has rejected the wizard, so its results can be read
  // on the next line.
  page.CommandPane()->FitnessLink()->click();
  ASSERT_TRUE(ModalHandled());
  EXPECT_TRUE(nameAsTyped) << "the personal page shows the name's every character, markup included";
  EXPECT_FALSE(wizardTitle.isEmpty());
  OnNextModal([&](QWidget* modal) {
    exportTitle = modal->windowTitle();
    static_cast<QDialog*>(modal)->reject();
  });
  page.CommandPane()->ExportLink()->click();
  ASSERT_TRUE(ModalHandled());
  EXPECT_EQ(exportTitle, QStringLiteral("Dialog")) << "the caption of its resource, in every language";
}

TEST_F(WeightCtrlWindowsTest, TheGoalAreaListsYearsMonthsAndWeeks) {
  StoreTrack(u"Ride", CSportDate(2010, 5, 4), 50);
  StoreTrack(u"Older", CSportDate(2009, 5, 4), 20);
  ASSERT_EQ(SaveAndReopen(), 0);
  CWeightCtrlGoalDlg area;
  ASSERT_EQ(area.YearList()->count(), 2);
  // The newest year with a track is the one selected at first.
  EXPECT_EQ(area.YearList()->currentText(), QStringLiteral("2010"));
  EXPECT_EQ(area.MonthList()->count(), 12);
  area.FillWeeks(2010, 5);
  // 1 May 2010 was a Saturday and closes the first week of the list. The second entry therefore
  // runs from Sunday, 2 May, to Saturday, 8 May.
  EXPECT_EQ(area.WeekList()->itemText(1), QStringLiteral("05/02~05/08"));
  area.FillMonths(LocalToday().GetYear() + 1);
  // A year that has not begun offers no months, while a past year offers all twelve.
  EXPECT_EQ(area.MonthList()->count(), 0);
  area.FillMonths(2010);
  area.SetGoalType(kGoalFrequency);  // no yearly frequency goal
  EXPECT_EQ(area.AchievementText()->text(), QStringLiteral("Current:-- / Goal: --     (--%)"));
  EXPECT_FALSE(area.AchievementBar()->isEnabled());
  area.SetGoalType(kGoalDistance);
  // The 50 km ridden in 2010 count for that year; the track of 2009 is left out.
  EXPECT_TRUE(area.AchievementText()->text().startsWith(QStringLiteral("Current:50.0km / Goal: ")));
}

// Each window at 1280 x 800 (kept in $VELORIT_SHOT_DIR when set), with probes of the drawn parts.
TEST_F(WeightCtrlWindowsTest, TheWindowsDrawTheirPartsAt1280x800) {
  GiveGoals();
  StoreTrack(u"Ride", DaysAgo(3), 30);
  ASSERT_EQ(SaveAndReopen(), 0);
  GiveGoals();
  // Gives weights of 79.0, 80.0 and 80.8 kg from the oldest day to the newest, so there is a
  // course to draw.
  for (int back : {20, 10, 2}) user->GetDateRecord(DaysAgo(back))->SetWeight(81.0 - back / 10.0);
  // The program's pictures and page scripts, as start-up puts them in place.
  const std::filesystem::path art(VELORIT_ART_DIR);
  // The fixture has already copied this folder, so without overwrite_existing the copy would throw
  // on the first file.
  std::filesystem::copy(art / "bitmap", tempPath() / "bitmap",
                        std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
  const std::filesystem::path js = std::filesystem::path(db.GetWorkspaceFolder()) / "js";
  std::filesystem::create_directories(js / "prototype");
  std::filesystem::create_directories(js / "quillet");
  // The script comes from the system's own folder. If it is not installed, copy_file throws and
  // the test ends here.
  std::filesystem::copy_file("/usr/share/javascript/prototype/prototype.js", js / "prototype" / "prototype.js",
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_TRUE(std::filesystem::exists(js / "prototype" / "prototype.js")) << js;
  std::filesystem::copy_file(art / "web/jsprogressbarhandler/js/quillet/jsProgressBarHandler.js",
                             js / "quillet" / "jsProgressBarHandler.js", std::filesystem::copy_options::overwrite_existing);
  const char* dir = std::getenv("VELORIT_SHOT_DIR");
  // Brings a window to the common size, lets the event loop draw it and returns the picture.
  // Without the folder variable nothing is saved, but the pictures can still be compared.
  const auto keep = [dir](QWidget& w, const char* name) {
    w.resize(1280, 800);
    w.show();
    settle(300);
    const QImage image = w.grab().toImage();
    if (dir) image.save(QString::fromUtf8(dir) + u'/' + QLatin1String(name) + QStringLiteral(".png"));
    return image;
  };
  QWidget navigator, view;
  CWeightCtrlPageDlg page(&navigator);
  page.CreatePage(&view);
  page.WorkArea()->setCurrentIndex(2);
  page.StatusArea()->Refresh(true);
  waitFor([&] { return ShowsPage(*page.StatusArea()->StatusPane()); });
  const QImage status = keep(*page.WorkArea(), "status");
  page.WorkArea()->setCurrentIndex(1);
  page.GoalArea()->Refresh(true);
  const QImage goal = keep(*page.WorkArea(), "goal");
  waitFor([&] { return ShowsPage(*page.PaneInfo()); });
  keep(page, "pane");
  // The two pictures come from the same widget on different tabs, so equal ones would mean that
  // the switch drew nothing new.
  EXPECT_NE(status, goal);
  const QString paneText = PlainText(*page.PaneInfo());
  EXPECT_TRUE(paneText.contains(QStringLiteral("Weight Goal:"))) << paneText.toStdString();
  // The bar script turns the percentage into a frame with a filled part of that share.
  QVariant filled;
  bool done = false;
  // runJavaScript returns at once and delivers its result later through the callback, hence the
  // wait for done. The script answers with the width of the filled part, the inner width of its
  // frame and the percentage read from the text, or with null when there is no bar.
  page.PaneInfo()->page()->runJavaScript(
      QStringLiteral("(function(){var f=document.querySelector('span.progressBarFill');"
                     "var s=f?f.parentNode.parentNode.textContent:'';return f?[f.offsetWidth,f.parentNode.clientWidth,parseFloat(s)]:null;})()"),
      [&](const QVariant& v) {
        filled = v;
        done = true;
      });
  waitFor([&] { return done; });
  const QVariantList bar = filled.toList();
  // A null answer gives an empty list. Before the test stops, the page is asked whether the
  // Prototype library loaded and which scripts it has, so that the failure names a likely cause.
  if (bar.size() != 3) {
    QVariant why;
    done = false;
    page.PaneInfo()->page()->runJavaScript(QStringLiteral("[typeof Prototype, document.scripts[0].src, document.scripts.length].join(' | ')"),
                                           [&](const QVariant& v) { why = v; done = true; });
    waitFor([&] { return done; });
    ADD_FAILURE() << why.toString().toStdString();
  }
  ASSERT_EQ(bar.size(), 3);
  // A frame of 120 pixels at 50 % needs a filled part of 60, give or take one pixel for rounding.
  // Above 100 % the bar is simply full.
  EXPECT_NEAR(bar[0].toDouble(), bar[1].toDouble() * std::min(100.0, bar[2].toDouble()) / 100.0, 1.0);

  // The names follow the order in which the wizard shows its pages in mode 0, because the loop
  // below saves the current page and then goes on to the next.
  const char* const pages[] = {"wizard-welcome", "wizard-personal", "wizard-analysis", "wizard-goal1", "wizard-goal2",
                               "wizard-workout"};
  CWeightCtrlGoalSettingWizard wizard(QStringLiteral("Welcome to weight control goal setting wizard..."));
  wizard.SetMode(0);
  wizard.show();
  wizard.restart();
  for (const char* name : pages) {
    keep(wizard, name);
    wizard.next();
  }
  CWeightCtrlExportSelFieldDlg exportDialog;
  // This dialog is kept at the size its contents ask for, not at 1280 x 800.
  exportDialog.adjustSize();
  exportDialog.show();
  settle(100);
  if (dir) exportDialog.grab().save(QString::fromUtf8(dir) + QStringLiteral("/export.png"));
  EXPECT_EQ(exportDialog.FieldBox(7)->text(), QStringLiteral("Heart Rate"));
}
