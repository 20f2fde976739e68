#include <QComboBox>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <memory>

#include "ActivityMapTab.h"
#include "CActivityPageDlg.h"
#include "CActivitySummaryDlg.h"
#include "CActivityTrackEditDlg.h"
#include "CActivityTreeCtrl.h"
#include "CGoogleMapHtmlCtrl.h"
#include "CMainAreaMapWnd.h"
#include "COptionsDlg.h"
#include "LangText.h"
#include "VeloritRunFixture.h"
#include "SportPointTable.h"
#include "duGeometry.h"

namespace {

class OptionsAfterEditsTest : public VeloritRunFixture {
 protected:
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
};

// The run of a user who crashed the program: a point deleted in the Map Editor, Undo, Redo,
// Cancel; the activity renamed; units and language changed; the workspace changed with OK.
TEST_F(OptionsAfterEditsTest, AWorkspaceChangeAfterMapEditsAndARenameKeepsEveryActivitysPoints) {
  int restarts = 0;
  COptionsDlg::SetRestartLauncher([&restarts] { return ++restarts > 0; });
  ASSERT_TRUE(Start());
  Download();
  const std::vector<ShownActivity> downloaded = ShownActivities();
  ASSERT_EQ(downloaded.size(), 3u);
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

}  // namespace
