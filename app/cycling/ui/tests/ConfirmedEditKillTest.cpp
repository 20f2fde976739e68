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

#include "CActivityCmdDlg.h"
#include "CActivityBoundEquipDlg.h"
#include "CActivityPageDlg.h"
#include "CActivityTrackEditDlg.h"
#include "CActivityTrackPropDlg.h"
#include "CActivityTreeCtrl.h"
#include "CCheckGridWnd.h"
#include "CEquipCheckGridListWnd.h"
#include "CEquipItemGridListWnd.h"
#include "CEquipItemInfoDlg.h"
#include "CEquipItemListDlg.h"
#include "CEquipPageDlg.h"
#include "CEquipRecordInfoDlg.h"
#include "CEquipRecordTableDlg.h"
#include "CMainAreaMapWnd.h"
#include "CPNHyperLinkButton.h"
#include "CSelTrackGridListWnd.h"
#include "CSelectTrackDlg.h"
#include "CSportCalendarWnd.h"
#include "CSportDateRecord.h"
#include "CSportEquipment.h"
#include "CSportMaintainRecord.h"
#include "Environment.h"
#include "LangText.h"
#include "SportCalendarCells.h"
#include "SportPointTable.h"
#include "SportToday.h"
#include "duGeometry.h"
#include "XMessageBox.h"
#include "VeloritRunFixture.h"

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

// The day whose health diary the diary case fills in.
CSportDate DiaryDay() { return DateOfDayNumber(LocalToday().GetDayNumber() - 1); }

// Clicks the dialog's button of that caption, as the user does.
void ClickButton(QWidget* dialog, const QString& caption) {
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == caption) return button->click();
  ADD_FAILURE() << "no button " << caption.toStdString();
}

// Types the name into an equipment dialog of the kind and confirms it with OK.
template <class Dialog>
ModalDriver::Handler NameAndConfirm(const QString& name) {
  return [name](QWidget* modal) {
    auto* dialog = dynamic_cast<Dialog*>(modal);
    if (!dialog) return false;
    dialog->nameEdit()->setText(name);
    dialog->okButton()->click();
    return true;
  };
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

  // What the user sees of the active user's activities, equipment and health, in one line: each
  // activity's figures with its bound equipment, each equipment item with its maintenance records,
  // the weight plan and yesterday's health diary.
  static std::string ShownData() {
    QStringList parts;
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
      parts << QStringLiteral("equipment %1 [%2]").arg(LangQString(item->GetName()), records.join(QLatin1Char(',')));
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
    const QPoint row = grid->visualRect(grid->model()->index(0, 0)).center();
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QMouseEvent click(type, row, grid->viewport()->mapToGlobal(row), Qt::LeftButton,
                        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
      QApplication::sendEvent(grid->viewport(), &click);
    }
    ASSERT_TRUE(equipment->itemList()->removeButton()->isEnabled());
    answer_ = XMB::kIdYes;
    equipment->itemList()->removeButton()->click();
    ASSERT_TRUE(QtApp::waitFor(NoModal, 60000));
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
