#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRadioButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>

#include "velorit/ui/activity/CActivityCmdDlg.h"
#include "velorit/ui/equipment/CEquipAlarmMsg.h"
#include "velorit/ui/activity/dialogs/CActivityBoundEquipDlg.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/dialogs/CActivityTrackEditDlg.h"
#include "velorit/ui/activity/dialogs/CActivityTrackPropDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "CCheckGridWnd.h"
#include "velorit/ui/activity/dialogs/CEquipCheckGridListWnd.h"
#include "velorit/ui/equipment/CEquipItemGridListWnd.h"
#include "velorit/ui/equipment/CEquipItemInfoDlg.h"
#include "velorit/ui/equipment/CEquipItemListDlg.h"
#include "velorit/ui/equipment/CEquipPageDlg.h"
#include "velorit/ui/equipment/CEquipRecordInfoDlg.h"
#include "velorit/ui/equipment/CEquipRecordTableDlg.h"
#include "velorit/ui/areamap/CMainAreaMapWnd.h"
#include "velorit/ui/health/CFilledValueEdit.h"
#include "velorit/ui/lapanalysis/CLapAnalysisWorkAreaDlg.h"
#include "velorit/ui/lapanalysis/CLapPointTypeSettingDlg.h"
#include "CPNHyperLinkButton.h"
#include "velorit/ui/profile/CProfileCmdDlg.h"
#include "velorit/ui/profile/CProfilePageDlg.h"
#include "velorit/ui/profile/CProfileTreeCtrl.h"
#include "velorit/ui/dialogs/CSelTrackGridListWnd.h"
#include "velorit/ui/dialogs/CSelectTrackDlg.h"
#include "velorit/ui/charts/CSportCalendarWnd.h"
#include "velorit/CSportDateRecord.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/ui/health/CWeightCtrlCalenderDlg.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingFitnessGoalPage1.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"
#include "velorit/ui/health/CWeightCtrlHealthDiaryDlg.h"
#include "Environment.h"
#include "velorit/ui/equipment/EquipNumberEdit.h"
#include "LangText.h"
#include "velorit/ui/charts/SportCalendarCells.h"
#include "SportPointTable.h"
#include "velorit/SportToday.h"
#include "duGeometry.h"
#include "XMessageBox.h"
#include "velorit/ui/tests/VeloritRunFixture.h"

namespace {

// The parent's folder and the case the child run makes, handed to the child run.
constexpr const char* kParentFolder = "VELORIT_KILL_PARENT_FOLDER";
constexpr const char* kCaseIndex = "VELORIT_KILL_CASE";
// What the child prints, followed by what it shows, once the change was confirmed.
constexpr const char* kConfirmedLine = "confirmed:";
const QString kNewName = QStringLiteral("Evening ride by the lake");
const QString kMergedName = QStringLiteral("Both rides");
const QString kItemName = QStringLiteral("Gravel bike");
const QString kRecordName = QStringLiteral("New chain");
const QString kUserName = QStringLiteral("Dana");
const QString kWornItemName = QStringLiteral("Old helmet");
const QString kDiaryText = QStringLiteral("Long ride, tired legs");

// The day whose health diary the diary case fills in.
CSportDate DiaryDay() { return DateOfDayNumber(LocalToday().GetDayNumber() - 1); }

// Clicks the dialog's button of that caption, as the user does.
void ClickButton(QWidget* dialog, const QString& caption) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == caption) return button->click();
  ADD_FAILURE() << "no button " << caption.toStdString();
}

// Sends the mouse events of the kinds to the widget at the point, as a click or a double click.
void SendMouse(QWidget* target, const QPoint& at, std::initializer_list<QEvent::Type> types) {
  for (QEvent::Type type : types) {
    QMouseEvent event(type, at, target->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
  }
}

// Fills each dialog of the kind in and confirms it with its OK button.
template <class Dialog>
ModalDriver::Handler FillAndConfirm(std::function<void(Dialog*)> fill) {
  return [fill](QWidget* modal) {
    auto* dialog = dynamic_cast<Dialog*>(modal);
    if (!dialog) return false;
    fill(dialog);
    dialog->okButton()->click();
    return true;
  };
}

// Confirms each dialog of the kind with OK as it is and notes that one was.
template <class Dialog>
ModalDriver::Handler ConfirmWithOk(bool& confirmed) {
  return FillAndConfirm<Dialog>([&confirmed](Dialog*) { confirmed = true; });
}

// Types the name into an equipment dialog of the kind and confirms it with OK.
template <class Dialog>
ModalDriver::Handler NameAndConfirm(const QString& name) {
  return FillAndConfirm<Dialog>([name](Dialog* dialog) { dialog->nameEdit()->setText(name); });
}

// Velorit on the parent's workspace, data folder and settings: the run the parent kills. Each
// case makes one kind of change through the frame's own pages, links and dialogs and confirms it.
class ConfirmedEditChildRun : public VeloritRunFixture {
 public:
  struct Case {
    const char* name;
    void (ConfirmedEditChildRun::*change)();
  };
  static const Case kCases[];
  static const size_t kCaseCount;

  // What the user sees of the users and of the active user's activities, equipment and health, in
  // one line: the users' names, each activity's figures with its bound equipment, each equipment
  // item with its alarm switch and its maintenance records, the weight plan, yesterday's health diary and the lap points.
  static std::string ShownData() {
    QStringList parts, users;
    utList_C<CSportUser*> all;
    CSportDB::Instance().FindUsers(nullptr, all);
    for (utListNode_S* pos = all.GetHeadPosition(); pos;) {
      CSportUser* user = utList_C<CSportUser*>::GetNext(pos);
      users << LangQString(user->GetName()) + (user == CSportDB::Instance().GetActiveUser() ? "*" : "");
    }
    parts << QStringLiteral("users [%1] (* active)").arg(users.join(QLatin1Char(',')));
    for (CSportTrack* track : Activities()) {
      QStringList bound;
      utList_C<CSportEquipment*> items;
      track->GetEquipment(items);
      for (utListNode_S* pos = items.GetHeadPosition(); pos;)
        bound << LangQString(utList_C<CSportEquipment*>::GetNext(pos)->GetName());
      parts << QStringLiteral("activity %1 %2 km %3 s %4 points [%5]")
                   .arg(LangQString(track->GetTrackName()))
                   .arg(track->GetTotalDistance(), 0, 'f', 3)
                   .arg(track->GetTotalTime())
                   .arg(track->GetPointCount())
                   .arg(bound.join(QLatin1Char(',')));
    }
    utList_C<CSportEquipment*> items;
    CSportDB::Instance().GetActiveUser()->GetEquipments(items, CSportObj::kAllSportTypes);
    for (utListNode_S* pos = items.GetHeadPosition(); pos;) {
      CSportEquipment* item = utList_C<CSportEquipment*>::GetNext(pos);
      QStringList records;
      utList_C<CSportMaintainRecord*> list;
      item->GetMaintainRecords(list);
      for (utListNode_S* at = list.GetHeadPosition(); at;)
        records << LangQString(utList_C<CSportMaintainRecord*>::GetNext(at)->GetName());
      parts << QStringLiteral("equipment %1 alarm %2 [%3]")
                   .arg(LangQString(item->GetName()))
                   .arg(item->HasAlarm())
                   .arg(records.join(QLatin1Char(',')));
    }
    CSportUser* user = CSportDB::Instance().GetActiveUser();
    CSportDate start;
    double startWeight = 0, startFat = 0, goalWeight = 0;
    if (user->GetGoal().GetWeightPlan(start, startWeight, startFat, goalWeight))
      parts << QStringLiteral("weight plan from day %1: %2 kg to %3 kg")
                   .arg(start.GetDayNumber())
                   .arg(startWeight)
                   .arg(goalWeight);
    utWString_C diary;
    CSportDateRecord* yesterday = user->GetDateRecord(DiaryDay());
    yesterday->GetDiary(diary);
    parts << QStringLiteral("yesterday %1 kg \"%2\"").arg(yesterday->GetRecordedWeight()).arg(LangQString(diary));
    for (CSportLapPoint* lap : CSportDB::Instance().GetLapPoints()) {
      double latitude = 0, longitude = 0;
      lap->GetLatLon(latitude, longitude);
      parts << QStringLiteral("lap point %1 at %2 %3").arg(lap->GetLapType()).arg(latitude, 0, 'f', 5).arg(longitude, 0, 'f', 5);
    }
    return parts.join(QStringLiteral("; ")).toStdString();
  }

 protected:
  ConfirmedEditChildRun()
      : m_parent(std::getenv(kParentFolder) ? std::getenv(kParentFolder) : ""),
        m_settings(platform::env::kSettingsFile, (m_parent / "settings.db").string()),
        m_machineSettings(platform::env::kMachineSettingsFile, (m_parent / "machine-settings.db").string()) {}

  std::filesystem::path runFolder() const override { return m_parent; }

  // Shows the activities page with the activity picked in its tree.
  CActivityPageDlg* PickActivity(CSportTrack* track) {
    Trigger(CMainFrame::kCmdShowActivities);
    CActivityPageDlg* page = Shown<CActivityPageDlg>();
    EXPECT_NE(page, nullptr);
    if (!page) return nullptr;
    const QList<QTreeWidgetItem*> items = page->tree()->findItems(
        LangQString(track->GetTrackName()), Qt::MatchExactly | Qt::MatchRecursive);
    EXPECT_EQ(items.size(), 1);
    if (items.size() != 1) return nullptr;
    page->tree()->setCurrentItem(items.front());
    EXPECT_EQ(page->commandPanel()->CurrentTrack(), track);
    return page;
  }

  static bool NoModal() { return !QApplication::activeModalWidget(); }

  // The activity's properties dialog, renamed and confirmed with OK; an equipment item and a
  // maintenance record added on the Equipment page, each confirmed with OK.
  void RenameAndAddEquipment() {
    CSportTrack* track = Activities().front();
    CActivityPageDlg* page = PickActivity(track);
    ASSERT_NE(page, nullptr);
    modals.Add([](QWidget* modal) {
      auto* dialog = dynamic_cast<CActivityTrackPropDlg*>(modal);
      if (!dialog) return false;
      dialog->NameEdit()->setText(kNewName);
      ClickButton(dialog, QStringLiteral("OK"));
      return true;
    });
    page->commandPanel()->editLink()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    ASSERT_EQ(LangQString(track->GetTrackName()), kNewName);

    Trigger(CMainFrame::kCmdShowEquipment);
    CEquipPageDlg* equipment = Shown<CEquipPageDlg>();
    ASSERT_NE(equipment, nullptr);
    modals.Add(NameAndConfirm<CEquipItemInfoDlg>(kItemName));
    modals.Add(NameAndConfirm<CEquipRecordInfoDlg>(kRecordName));
    equipment->itemList()->addButton()->click();
    ASSERT_TRUE(QtApp::waitFor([&] { return NoModal() && equipment->recordTable()->currentItem(); }));
    equipment->recordTable()->addButton()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal));
  }

  // The equipment item ticked in the bound equipment dialog of the activity's properties and
  // confirmed with OK; the properties dialog itself is cancelled.
  void BindEquipment() {
    CActivityPageDlg* page = PickActivity(Activities().front());
    ASSERT_NE(page, nullptr);
    bool ticked = false;
    modals.Add([&ticked](QWidget* modal) {
      auto* dialog = dynamic_cast<CActivityBoundEquipDlg*>(modal);
      if (!dialog) return false;
      dialog->AllTypesButton()->click();
      CheckRowsModel* model = dialog->Grid()->Model();
      for (int row = 0; row < model->rowCount(); ++row)
        ticked = model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole) || ticked;
      ClickButton(dialog, QStringLiteral("OK"));
      return true;
    });
    // The bound equipment dialog opens from a later turn of the event loop, where the modal
    // driver hands it on.
    auto opened = std::make_shared<bool>(false);
    modals.Add([opened](QWidget* modal) {
      auto* dialog = dynamic_cast<CActivityTrackPropDlg*>(modal);
      if (!dialog) return false;
      if (*opened) return true;
      *opened = true;
      QTimer::singleShot(0, dialog, [dialog] {
        dialog->EquipmentButton()->click();
        ClickButton(dialog, QStringLiteral("Cancel"));
      });
      return true;
    });
    page->commandPanel()->editLink()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    ASSERT_TRUE(ticked);
  }

  // The Map Editor opened from the map page on the first activity: the point in the middle of its
  // track selected on the map, the editor's command run on it and the edit kept with OK.
  void EditInMapEditor(int command) {
    CSportTrack* track = Activities().front();
    CActivityPageDlg* page = PickActivity(track);
    ASSERT_NE(page, nullptr);
    bool edited = false;
    modals.Add([&edited, track, command](QWidget* modal) {
      auto* editor = dynamic_cast<CActivityTrackEditDlg*>(modal);
      if (!editor) return false;
      CMainAreaMapWnd* map = editor->AreaMap();
      EXPECT_TRUE(QtApp::waitFor([&] { return map->isVisible() && map->width() > 100; }));
      const std::vector<SportTrackPoint_S> points = ReadTrackPoints(track->GetLine());
      const SportTrackPoint_S& point = points.at(points.size() / 2);
      edited = map->SelectAtPoint(map->CoordinateToPixel(duCoordinate_C(point.lon, point.lat, point.alt)), {});
      if (edited) map->RunCommand(command);
      ClickButton(editor, QStringLiteral("OK"));
      return true;
    });
    RunMapEditorCommand(page);
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    ASSERT_TRUE(edited);
  }
  void RemovePointInMapEditor() { EditInMapEditor(CMainAreaMapWnd::kCmdRemove); }
  void SplitInMapEditor() { EditInMapEditor(CMainAreaMapWnd::kCmdSplit); }

  // The first two activities checked in Merge Tracks, named and confirmed with OK.
  void MergeTracks() {
    CActivityPageDlg* page = PickActivity(Activities().front());
    ASSERT_NE(page, nullptr);
    modals.Add([](QWidget* modal) {
      auto* dialog = dynamic_cast<CSelectTrackDlg*>(modal);
      if (!dialog) return false;
      dialog->nameEdit()->setText(kMergedName);
      CheckRowsModel* model = dialog->grid()->model();
      for (int row = 0; row < 2; ++row) model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole);
      dialog->okButton()->click();
      return true;
    });
    page->commandPanel()->mergeLink()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    const std::vector<CSportTrack*> activities = Activities();
    ASSERT_TRUE(std::any_of(activities.begin(), activities.end(),
                            [](CSportTrack* track) { return LangQString(track->GetTrackName()) == kMergedName; }));
  }

  // Remove Drift Points on the last activity, which still has its glitch; its report answered OK.
  void RemoveDriftPoints() {
    CActivityPageDlg* page = PickActivity(Activities().back());
    ASSERT_NE(page, nullptr);
    page->commandPanel()->driftLink()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
  }

  // The first activity removed with Remove Track, answered Yes.
  void RemoveTrack() {
    const size_t before = Activities().size();
    CActivityPageDlg* page = PickActivity(Activities().front());
    ASSERT_NE(page, nullptr);
    answer_ = XMB::kIdYes;
    page->commandPanel()->removeLink()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    ASSERT_EQ(Activities().size(), before - 1);
  }

  // The first equipment item picked on the Equipment page and removed, answered Yes.
  void RemoveEquipment() {
    Trigger(CMainFrame::kCmdShowEquipment);
    CEquipPageDlg* equipment = Shown<CEquipPageDlg>();
    ASSERT_NE(equipment, nullptr);
    CEquipItemGridListWnd* grid = equipment->itemList()->grid();
    SendMouse(grid->viewport(), grid->visualRect(grid->model()->index(0, 0)).center(),
              {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
    ASSERT_TRUE(equipment->itemList()->removeButton()->isEnabled());
    answer_ = XMB::kIdYes;
    equipment->itemList()->removeButton()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
  }

  // The Health page shown for a user without a weight goal: in the goal wizard it opens a weight
  // goal typed on its page, the wizard walked on to its last page and finished.
  void SetWeightGoal() {
    bool finished = false;
    modals.Add([&finished](QWidget* modal) {
      auto* wizard = dynamic_cast<CWeightCtrlGoalSettingWizard*>(modal);
      if (!wizard) return false;
      CWeightCtrlGoalSettingFitnessGoalPage1* goal = wizard->GetFitnessGoalPage1();
      for (int step = 0; step < 8 && wizard->currentPage() != goal; ++step) wizard->next();
      EXPECT_EQ(wizard->currentPage(), goal);
      goal->WeightGoalEdit()->setText(QStringLiteral("55"));
      for (int step = 0; step < 8 && wizard->currentId() != wizard->pageIds().back(); ++step) wizard->next();
      QAbstractButton* finish = wizard->button(QWizard::FinishButton);
      finished = finish->isEnabled();
      EXPECT_TRUE(finished);
      finished ? finish->click() : wizard->reject();
      return true;
    });
    Trigger(CMainFrame::kCmdShowHealth);
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    ASSERT_TRUE(finished);
  }

  // Yesterday double-clicked in the fitness view of the Health page's calendar: its health diary
  // filled in and kept with OK.
  void WriteDiary() {
    Trigger(CMainFrame::kCmdShowHealth);
    CWeightCtrlCalenderDlg* area = Shown<CWeightCtrlCalenderDlg>();
    ASSERT_NE(area, nullptr);
    area->fitnessButton()->click();
    CSportCalendarWnd* calendar = area->GetCalendar();
    const QDate yesterday = SportCalendarCells::ToQDate(DiaryDay());
    std::optional<QPoint> cell;
    for (int row = 0; row < CSportCalendarWnd::kRows; ++row)
      for (int column = 0; column < 7; ++column)
        if (calendar->CellDate(row, column) == yesterday) cell = calendar->DayCellRect(row, column).center();
    ASSERT_TRUE(cell.has_value());
    bool typed = false;
    modals.Add(FillAndConfirm<CWeightCtrlHealthDiaryDlg>([&typed](CWeightCtrlHealthDiaryDlg* diary) {
      diary->weightEdit()->setText(QStringLiteral("58.5"));
      diary->diaryEdit()->setPlainText(kDiaryText);
      typed = true;
    }));
    SendMouse(calendar, *cell,
              {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
               QEvent::MouseButtonRelease});
    ASSERT_TRUE(QtApp::waitFor([&] { return typed && NoModal(); }, 60000));
  }

  // The Lap Analysis page showing the first activity on its own map; null when it does not.
  CMainAreaMapWnd* LapPageMap() {
    Trigger(CMainFrame::kCmdShowLapAnalysis);
    CLapAnalysisWorkAreaDlg* area = Shown<CLapAnalysisWorkAreaDlg>();
    CActivityTreeCtrl* tree = Shown<CActivityTreeCtrl>();
    EXPECT_TRUE(area && tree);
    if (!area || !tree) return nullptr;
    CSportTrack* track = Activities().front();
    tree->SelectTrack(track);
    CMainAreaMapWnd* map = area->offlineMap();
    // The shown page fits the track into its map once laid out.
    EXPECT_TRUE(QtApp::waitFor([&] {
      return area->GetTrack() == track && !area->IsUpdatePending() && map->GetTrack() == track && map->isVisible() &&
             map->width() > 100;
    }));
    return area->GetTrack() == track ? map : nullptr;
  }

  // On the Lap Analysis page's map a start and finish point placed on the activity's middle point
  // with the map's own button and confirmed with OK in its dialog.
  void AddLapPoint() {
    CMainAreaMapWnd* map = LapPageMap();
    ASSERT_NE(map, nullptr);
    const std::vector<SportTrackPoint_S> points = ReadTrackPoints(Activities().front()->GetLine());
    const SportTrackPoint_S& middle = points.at(points.size() / 2);
    const QPoint at = map->CoordinateToPixel(duCoordinate_C(middle.lon, middle.lat, middle.alt));
    bool chosen = false;
    modals.Add(ConfirmWithOk<CLapPointTypeSettingDlg>(chosen));
    map->Button(CMainAreaMapWnd::kCmdAddStartFinishAlt)->click();
    SendMouse(map, at, {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
    ASSERT_TRUE(QtApp::waitFor([&] { return chosen && NoModal(); }, 60000));
    ASSERT_EQ(CSportDB::Instance().GetLapPoints().size(), 1u);
  }

  // That lap point picked on the Lap Analysis page's map and removed with the map's button,
  // answered Yes.
  void RemoveLapPoint() {
    CMainAreaMapWnd* map = LapPageMap();
    ASSERT_NE(map, nullptr);
    ASSERT_EQ(CSportDB::Instance().GetLapPoints().size(), 1u);
    CSportLapPoint* lap = CSportDB::Instance().GetLapPoints().front();
    double latitude = 0, longitude = 0;
    lap->GetLatLon(latitude, longitude);
    // The point's icon stands above the spot it marks.
    const QPoint spot = map->CoordinateToPixel(duCoordinate_C(longitude, latitude, 0.0));
    ASSERT_TRUE(map->SelectAtPoint(spot - QPoint(0, 15), {}));
    QToolButton* remove = map->Button(CMainAreaMapWnd::kCmdRemove);
    ASSERT_TRUE(QtApp::waitFor([remove] { return remove->isEnabled(); }));
    answer_ = XMB::kIdYes;
    remove->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    ASSERT_TRUE(CSportDB::Instance().GetLapPoints().empty());
  }

  // On the Lap Analysis page's map a split point placed by a click with the map's split button,
  // which asks nothing.
  void AddSplitPoint() {
    CMainAreaMapWnd* map = LapPageMap();
    ASSERT_NE(map, nullptr);
    const size_t before = CSportDB::Instance().GetLapPoints().size();
    const std::vector<SportTrackPoint_S> points = ReadTrackPoints(Activities().front()->GetLine());
    const SportTrackPoint_S& point = points.at(points.size() / 3);
    map->Button(CMainAreaMapWnd::kCmdAddSplit)->click();
    SendMouse(map, map->CoordinateToPixel(duCoordinate_C(point.lon, point.lat, point.alt)),
              {QEvent::MouseButtonPress, QEvent::MouseButtonRelease});
    ASSERT_TRUE(QtApp::waitFor([&] { return CSportDB::Instance().GetLapPoints().size() == before + 1; }));
  }

  // An item whose life ended a year ago added on the Equipment page with its alarm on, and the
  // alarm the frame then raises acknowledged with OK.
  void AcknowledgeAlarm() {
    Trigger(CMainFrame::kCmdShowEquipment);
    CEquipPageDlg* equipment = Shown<CEquipPageDlg>();
    ASSERT_NE(equipment, nullptr);
    modals.Add(FillAndConfirm<CEquipItemInfoDlg>([](CEquipItemInfoDlg* dialog) {
      dialog->nameEdit()->setText(kWornItemName);
      dialog->purchaseDateEdit()->setDate(QDate::currentDate().addYears(-2));
      dialog->lifeNumberEdit()->setText(QStringLiteral("1"));
      dialog->lifeUnitList()->setCurrentIndex(CSportEquipment::kYear);
      dialog->alarmBox()->setChecked(true);
    }));
    equipment->itemList()->addButton()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    bool acknowledged = false;
    modals.Add(ConfirmWithOk<CEquipAlarmMsg>(acknowledged));
    Trigger(CMainFrame::kCmdAlarm);
    ASSERT_TRUE(QtApp::waitFor([&] { return acknowledged && NoModal(); }, 60000));
  }

  // A second user added with Add New User on the Profile page and confirmed with OK.
  void AddUser() {
    Trigger(CMainFrame::kCmdShowProfile);
    CProfilePageDlg* page = Shown<CProfilePageDlg>();
    ASSERT_NE(page, nullptr);
    modals.Prepend(FillAndConfirm<CAddNewUserDlg>([](CAddNewUserDlg* dialog) {
      dialog->form()->nameEdit()->setText(kUserName);
      dialog->form()->birthDateEdit()->setDate(QDate(1985, 9, 14));
      dialog->form()->heightEdit()->setText(QStringLiteral("182"));
      dialog->form()->weightEdit()->setText(QStringLiteral("77"));
    }));
    page->commandPanel()->addLink()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    ASSERT_EQ(CSportDB::Instance().GetUserCount(), 2);
  }

  // The first user picked in the frame's user list.
  void SwitchActiveUser() {
    QComboBox* users = frame()->UserList();
    const int first = 0;
    ASSERT_NE(users->currentIndex(), first);
    users->setCurrentIndex(first);
    emit users->activated(first);
    ASSERT_EQ(LangQString(CSportDB::Instance().GetActiveUser()->GetName()), QStringLiteral("Cleo"));
  }

  // That user picked on the Profile page and removed with Remove User, answered Yes.
  void RemoveUser() {
    Trigger(CMainFrame::kCmdShowProfile);
    CProfilePageDlg* page = Shown<CProfilePageDlg>();
    ASSERT_NE(page, nullptr);
    const QList<QTreeWidgetItem*> items =
        page->tree()->findItems(kUserName, Qt::MatchStartsWith | Qt::MatchRecursive);
    ASSERT_EQ(items.size(), 1);
    page->tree()->setCurrentItem(items.front());
    ASSERT_TRUE(page->commandPanel()->removeLink()->isEnabled());
    answer_ = XMB::kIdYes;
    page->commandPanel()->removeLink()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
    ASSERT_EQ(CSportDB::Instance().GetUserCount(), 1);
  }

 private:
  std::filesystem::path m_parent;
  testsupport::ScopedEnv m_settings;
  testsupport::ScopedEnv m_machineSettings;
};

// In this order, each on what the cases before it left.
const ConfirmedEditChildRun::Case ConfirmedEditChildRun::kCases[] = {
    {"rename and equipment added", &ConfirmedEditChildRun::RenameAndAddEquipment},
    {"equipment bound to an activity", &ConfirmedEditChildRun::BindEquipment},
    {"point removed in the Map Editor", &ConfirmedEditChildRun::RemovePointInMapEditor},
    {"activity split in the Map Editor", &ConfirmedEditChildRun::SplitInMapEditor},
    {"activities merged", &ConfirmedEditChildRun::MergeTracks},
    {"drift points removed", &ConfirmedEditChildRun::RemoveDriftPoints},
    {"track removed", &ConfirmedEditChildRun::RemoveTrack},
    {"equipment removed", &ConfirmedEditChildRun::RemoveEquipment},
    {"weight goal set in the goal wizard", &ConfirmedEditChildRun::SetWeightGoal},
    {"health diary of yesterday", &ConfirmedEditChildRun::WriteDiary},
    {"lap point added on the lap page", &ConfirmedEditChildRun::AddLapPoint},
    {"lap point removed on the lap page", &ConfirmedEditChildRun::RemoveLapPoint},
    {"split point placed on the lap page", &ConfirmedEditChildRun::AddSplitPoint},
    {"equipment alarm acknowledged", &ConfirmedEditChildRun::AcknowledgeAlarm},
    {"user added", &ConfirmedEditChildRun::AddUser},
    {"active user switched", &ConfirmedEditChildRun::SwitchActiveUser},
    {"user removed", &ConfirmedEditChildRun::RemoveUser},
};
const size_t ConfirmedEditChildRun::kCaseCount = std::size(kCases);

// Run only by the kill test: makes the change of the case, says what it shows then and waits to
// be killed.
TEST_F(ConfirmedEditChildRun, DISABLED_MakesAChangeAndWaitsToBeKilled) {
  ASSERT_FALSE(std::getenv(kParentFolder) == nullptr);
  ASSERT_FALSE(std::getenv(kCaseIndex) == nullptr);
  const size_t index = std::strtoul(std::getenv(kCaseIndex), nullptr, 10);
  ASSERT_LT(index, kCaseCount);
  ASSERT_TRUE(Start());
  const std::string before = ShownData();
  (this->*kCases[index].change)();
  ASSERT_FALSE(HasFatalFailure());
  const std::string after = ShownData();
  ASSERT_NE(after, before) << "the change shows nowhere";
  std::printf("\n%s%s\n", kConfirmedLine, after.c_str());
  std::fflush(stdout);
  // Killed while it runs on.
  QtApp::waitFor([] { return false; }, 600000);
  FAIL() << "not killed";
}

class ConfirmedEditKillTest : public VeloritRunFixture {};

TEST_F(ConfirmedEditKillTest, EachKindOfConfirmedChangeSurvivesAKillOfTheProgram) {
  // One position of each activity far off its way, as a GPS glitch logs it, for the drift case.
  for (uint32_t record = 250; record < 3000; record += 1000) {
    FakeParamLogger::Record glitch = FakeParamLogger::RecordAt(record);
    glitch.latitude += 0.01;
    logger_->SetRecord(record, glitch);
  }
  // A racing logger's program, which has the Lap Analysis page.
  CRegistrySetting::g_SetRacingDevice(true);
  ASSERT_TRUE(Start());
  Download();
  ASSERT_EQ(Activities().size(), 3u);
  Stop();

  for (size_t index = 0; index < ConfirmedEditChildRun::kCaseCount; ++index) {
    const char* name = ConfirmedEditChildRun::kCases[index].name;
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(kParentFolder), QString::fromStdString(tempPath().string()));
    environment.insert(QString::fromLatin1(kCaseIndex), QString::number(index));
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_also_run_disabled_tests"),
                 QStringLiteral("--gtest_filter=ConfirmedEditChildRun.DISABLED_MakesAChangeAndWaitsToBeKilled")});
    ASSERT_TRUE(child.waitForStarted(60000)) << name;
    QByteArray output;
    const auto confirmedLine = [&]() -> std::optional<std::string> {
      const qsizetype at = output.indexOf(kConfirmedLine);
      const qsizetype end = at < 0 ? -1 : output.indexOf('\n', at);
      if (end < 0) return std::nullopt;
      const qsizetype from = at + static_cast<qsizetype>(std::strlen(kConfirmedLine));
      return output.mid(from, end - from).toStdString();
    };
    const bool confirmed = QtApp::waitFor(
        [&] {
          output += child.readAll();
          return confirmedLine() || child.state() == QProcess::NotRunning;
        },
        240000);
    ASSERT_TRUE(confirmed && confirmedLine()) << name << "\n" << output.toStdString();
    // QProcess::kill sends SIGKILL.
    child.kill();
    ASSERT_TRUE(child.waitForFinished(60000)) << name;
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << name;

    ASSERT_TRUE(Start()) << name;
    EXPECT_EQ(ConfirmedEditChildRun::ShownData(), *confirmedLine()) << name;
    Stop();
  }
}

}  // namespace
