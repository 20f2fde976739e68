#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <memory>

#include "velorit/ui/activity/dialogs/ActivityMapTab.h"
#include "velorit/ui/activity/CActivityPageDlg.h"
#include "velorit/ui/activity/dialogs/CActivitySummaryDlg.h"
#include "velorit/ui/activity/dialogs/CActivityTrackEditDlg.h"
#include "velorit/ui/activity/CActivityTreeCtrl.h"
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "velorit/ui/areamap/CMainAreaMapWnd.h"
#include "velorit/ui/frame/COptionsDlg.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "LangText.h"
#include "velorit/ui/tests/VeloritRunFixture.h"
#include "SportPointTable.h"
#include "duGeometry.h"

namespace {

class OptionsAfterEditsTest : public VeloritRunFixture {
 protected:
  void SetUp() override {
    VeloritRunFixture::SetUp();
    COptionsDlg::SetRestartLauncher([this] { return ++restarts > 0; });
  }

  void TearDown() override {
    COptionsDlg::SetRestartLauncher({});
    VeloritRunFixture::TearDown();
  }

  // Runs the frame's Options dialog, lets change edit it and presses OK.
  void Options(const std::function<void(COptionsDlg*)>& change) {
    auto done = std::make_shared<bool>(false);
    modals.Add([done, change](QWidget* modal) {
      auto* dialog = dynamic_cast<COptionsDlg*>(modal);
      if (!dialog || *done) return false;
      change(dialog);
      dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
      *done = true;
      return true;
    });
    Trigger(CMainFrame::kCmdOptions);
    ASSERT_TRUE(QtApp::waitFor([&] { return *done && !QApplication::activeModalWidget(); }, 60000));
  }

  // Starts the program and reads the logger's three activities through the import wizard.
  void StartAndDownload() {
    ASSERT_TRUE(Start());
    Download();
    downloaded = ShownActivities();
    ASSERT_EQ(downloaded.size(), 3u);
  }

  // The restarts the Options dialog asked for.
  int restarts = 0;
  std::vector<ShownActivity> downloaded;
};

// The run of a user who crashed the program: a point deleted in the Map Editor, Undo, Redo,
// Cancel; the activity renamed; units and language changed; the workspace changed with OK.
TEST_F(OptionsAfterEditsTest, AWorkspaceChangeAfterMapEditsAndARenameKeepsEveryActivitysPoints) {
  ASSERT_NO_FATAL_FAILURE(StartAndDownload());
  Trigger(CMainFrame::kCmdShowActivities);
  CActivityPageDlg* page = Shown<CActivityPageDlg>();
  ASSERT_NE(page, nullptr);
  CSportTrack* track = page->tree()->GetSelectedTrack();
  ASSERT_NE(track, nullptr);
  const std::vector<CSportTrack*> activities = Activities();
  const size_t renamed = static_cast<size_t>(std::find(activities.begin(), activities.end(), track) - activities.begin());
  ASSERT_LT(renamed, activities.size());

  // The map page's own command opens the Map Editor on the selected activity.
  bool edited = false;
  modals.Add([&edited, track](QWidget* modal) {
    auto* editor = dynamic_cast<CActivityTrackEditDlg*>(modal);
    if (!editor) return false;
    CMainAreaMapWnd* map = editor->AreaMap();
    const std::vector<SportTrackPoint_S> points = ReadTrackPoints(track->GetLine());
    EXPECT_TRUE(QtApp::waitFor([&] { return map->isVisible() && map->width() > 100; }));
    const size_t before = points.size();
    const SportTrackPoint_S& point = points.at(points.size() / 2);
    if (map->SelectAtPoint(map->CoordinateToPixel(duCoordinate_C(point.lon, point.lat, point.alt)), {})) {
      map->RunCommand(CMainAreaMapWnd::kCmdRemove);
      const size_t removed = ReadTrackPoints(track->GetLine()).size();
      EXPECT_LT(removed, before);
      map->RunCommand(CMainAreaMapWnd::kCmdUndo);
      EXPECT_EQ(ReadTrackPoints(track->GetLine()).size(), before);
      map->RunCommand(CMainAreaMapWnd::kCmdRedo);
      EXPECT_EQ(ReadTrackPoints(track->GetLine()).size(), removed);
      edited = true;
    }
    editor->reject();
    return true;
  });
  RunMapEditorCommand(page);
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_TRUE(edited);
  ASSERT_TRUE(QtApp::waitFor([] { return !QApplication::activeModalWidget(); }));
  EXPECT_EQ(ShownActivities(), downloaded) << "Cancel keeps the activity as it was";

  // A rename in the tree.
  const QList<QTreeWidgetItem*> items =
      page->tree()->findItems(LangQString(track->GetTrackName()), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(items.size(), 1);
  page->tree()->editItem(items.front());
  auto* editor = page->tree()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->setText(QStringLiteral("Renamed ride"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(editor, &enter);
  ASSERT_TRUE(QtApp::waitFor([&] { return LangQString(track->GetTrackName()) == QStringLiteral("Renamed ride"); }));

  // Units and language, then the workspace.
  Options([](COptionsDlg* dialog) {
    dialog->DistanceList()->setCurrentIndex(1);
    dialog->LanguageList()->setCurrentIndex(1);
  });
  Options([](COptionsDlg* dialog) { dialog->LanguageList()->setCurrentIndex(0); });
  const std::filesystem::path other = tempPath() / "other-ws";
  Options([&other](COptionsDlg* dialog) { dialog->WorkspaceEdit()->setText(QString::fromStdString(other.string())); });
  EXPECT_EQ(restarts, 1);

  // The restart opens the new workspace; the old one keeps every activity with all its points.
  Stop();
  ASSERT_TRUE(Start());
  EXPECT_TRUE(ShownActivities().empty());
  Stop();
  CRegistrySetting::g_SetWorkspaceLocation(Wide(tempPath() / "ws"));
  ASSERT_TRUE(Start());
  std::vector<ShownActivity> expected = downloaded;
  expected[renamed].name = u"Renamed ride";
  EXPECT_EQ(ShownActivities(), expected);
  for (CSportTrack* activity : Activities()) EXPECT_FALSE(ReadTrackPoints(activity->GetLine()).empty());
}


// A workspace change whose save fails: the failure is told with its file, and the program stays on
// its workspace with the work and its working copy, the dialog open.
TEST_F(OptionsAfterEditsTest, AWorkspaceChangeWhoseSaveFailsIsToldAndKeepsTheWorkspaceAndItsWork) {
  ASSERT_NO_FATAL_FAILURE(StartAndDownload());
  WorkspaceMgr& manager = WorkspaceMgr::Instance();
  const std::filesystem::path working(manager.GetProjectFolder().GetStr());
  const std::filesystem::path database = working / "oxuser.poi";
  // A folder where the sport database's journal goes makes its next commit fail.
  ASSERT_EQ(CSportDB::Instance().SaveAll(), 0);
  const std::filesystem::path journal(database.string() + "-journal");
  ASSERT_TRUE(std::filesystem::create_directory(journal));
  const utWString_C workspaceBefore = CRegistrySetting::g_GetWorkspaceLocation();
  const std::filesystem::path other = tempPath() / "other-ws";
  bool stayedOpen = false;
  modals.Add([&](QWidget* modal) {
    auto* dialog = dynamic_cast<COptionsDlg*>(modal);
    if (!dialog) return false;
    dialog->WorkspaceEdit()->setText(QString::fromStdString(other.string()));
    dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    stayedOpen = dialog->isVisible();
    dialog->reject();
    return true;
  });
  Trigger(CMainFrame::kCmdOptions);
  ASSERT_TRUE(QtApp::waitFor([] { return !QApplication::activeModalWidget(); }, 60000));
  std::filesystem::remove(journal);
  const QString told = QStringLiteral("The change could not be saved to %1: ").arg(QString::fromStdString(database.string()));
  EXPECT_TRUE(std::any_of(messages_.begin(), messages_.end(), [&](const QString& text) { return text.startsWith(told); }))
      << told.toStdString();
  EXPECT_TRUE(stayedOpen);
  EXPECT_EQ(restarts, 0);
  EXPECT_EQ(LangQString(CRegistrySetting::g_GetWorkspaceLocation()), LangQString(workspaceBefore));
  EXPECT_TRUE(std::filesystem::exists(database));
  EXPECT_EQ(ShownActivities(), downloaded);
  // Once the file takes writes again, the next save stores the work.
  EXPECT_EQ(CSportDB::Instance().SaveAll(), 0);
  Stop();
  ASSERT_TRUE(Start());
  EXPECT_EQ(ShownActivities(), downloaded);
}

}  // namespace
