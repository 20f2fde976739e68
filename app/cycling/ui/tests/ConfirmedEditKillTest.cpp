#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <cstdio>
#include <cstdlib>
#include <map>

#include "CActivityCmdDlg.h"
#include "CActivityPageDlg.h"
#include "CActivityTrackPropDlg.h"
#include "CActivityTreeCtrl.h"
#include "CEquipItemInfoDlg.h"
#include "CEquipItemListDlg.h"
#include "CEquipPageDlg.h"
#include "CEquipRecordInfoDlg.h"
#include "CEquipRecordTableDlg.h"
#include "CPNHyperLinkButton.h"
#include "CSportEquipment.h"
#include "CSportMaintainRecord.h"
#include "Environment.h"
#include "LangText.h"
#include "VeloritRunFixture.h"

namespace {

// The parent's folder, handed to the child run.
constexpr const char* kParentFolder = "VELORIT_KILL_PARENT_FOLDER";
// What the child prints once the rename was confirmed.
constexpr const char* kRenamedLine = "renamed-and-confirmed";
const QString kNewName = QStringLiteral("Evening ride by the lake");
const QString kItemName = QStringLiteral("Gravel bike");
const QString kRecordName = QStringLiteral("New chain");

// The active user's equipment items, each with its maintenance records' names.
std::map<QString, QStringList> EquipmentShown() {
  std::map<QString, QStringList> shown;
  utList_C<CSportEquipment*> items;
  CSportDB::Instance().GetActiveUser()->GetEquipments(items, CSportObj::kAllSportTypes);
  for (utListNode_S* pos = items.GetHeadPosition(); pos;) {
    CSportEquipment* item = utList_C<CSportEquipment*>::GetNext(pos);
    QStringList& records = shown[LangQString(item->GetName())];
    utList_C<CSportMaintainRecord*> list;
    item->GetMaintainRecords(list);
    for (utListNode_S* at = list.GetHeadPosition(); at;)
      records << LangQString(utList_C<CSportMaintainRecord*>::GetNext(at)->GetName());
  }
  return shown;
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

// Velorit on the parent's workspace, data folder and settings: the run the parent kills.
class ConfirmedEditChildRun : public VeloritRunFixture {
 protected:
  ConfirmedEditChildRun()
      : m_parent(std::getenv(kParentFolder) ? std::getenv(kParentFolder) : ""),
        m_settings(platform::env::kSettingsFile, (m_parent / "settings.db").string()),
        m_machineSettings(platform::env::kMachineSettingsFile, (m_parent / "machine-settings.db").string()) {}

  std::filesystem::path runFolder() const override { return m_parent; }

 private:
  std::filesystem::path m_parent;
  testsupport::ScopedEnv m_settings;
  testsupport::ScopedEnv m_machineSettings;
};

// Run only by the kill test: renames the first activity in the tree through its properties
// dialog, adds an equipment item and a maintenance record to it on the Equipment page, each
// confirmed with OK, says so and waits to be killed.
TEST_F(ConfirmedEditChildRun, DISABLED_RenamesAnActivityAndWaitsToBeKilled) {
  ASSERT_FALSE(std::getenv(kParentFolder) == nullptr);
  ASSERT_TRUE(Start());
  Trigger(CMainFrame::kCmdShowActivities);
  CActivityPageDlg* page = Shown<CActivityPageDlg>();
  ASSERT_NE(page, nullptr);
  ASSERT_FALSE(Activities().empty());
  CSportTrack* track = Activities().front();
  const QList<QTreeWidgetItem*> items = page->tree()->findItems(
      LangQString(track->GetTrackName()), Qt::MatchExactly | Qt::MatchRecursive);
  ASSERT_EQ(items.size(), 1);
  page->tree()->setCurrentItem(items.front());
  ASSERT_TRUE(page->commandPanel()->editLink()->isEnabled());
  bool confirmed = false;
  modals.Add([&confirmed](QWidget* modal) {
    auto* dialog = dynamic_cast<CActivityTrackPropDlg*>(modal);
    if (!dialog) return false;
    dialog->NameEdit()->setText(kNewName);
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == QStringLiteral("OK")) {
        button->click();
        confirmed = true;
      }
    return true;
  });
  page->commandPanel()->editLink()->click();
  ASSERT_TRUE(QtApp::waitFor([&] { return confirmed && !QApplication::activeModalWidget(); }, 60000));
  ASSERT_EQ(LangQString(track->GetTrackName()), kNewName);

  Trigger(CMainFrame::kCmdShowEquipment);
  CEquipPageDlg* equipment = Shown<CEquipPageDlg>();
  ASSERT_NE(equipment, nullptr);
  modals.Add(NameAndConfirm<CEquipItemInfoDlg>(kItemName));
  modals.Add(NameAndConfirm<CEquipRecordInfoDlg>(kRecordName));
  equipment->itemList()->addButton()->click();
  ASSERT_TRUE(QtApp::waitFor([&] { return !QApplication::activeModalWidget() && equipment->recordTable()->currentItem(); }));
  equipment->recordTable()->addButton()->click();
  ASSERT_TRUE(QtApp::waitFor([] { return !QApplication::activeModalWidget(); }));
  ASSERT_EQ(EquipmentShown(), (std::map<QString, QStringList>{{kItemName, {kRecordName}}}));
  std::printf("\n%s\n", kRenamedLine);
  std::fflush(stdout);
  // Killed while it runs on.
  QtApp::waitFor([] { return false; }, 600000);
  FAIL() << "not killed";
}

class ConfirmedEditKillTest : public VeloritRunFixture {};

TEST_F(ConfirmedEditKillTest, EditsConfirmedWithOkSurviveAKillOfTheProgram) {
  ASSERT_TRUE(Start());
  Download();
  const std::vector<ShownActivity> before = ShownActivities();
  ASSERT_EQ(before.size(), 3u);
  Stop();

  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(kParentFolder), QString::fromStdString(tempPath().string()));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::MergedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_also_run_disabled_tests"),
               QStringLiteral("--gtest_filter=ConfirmedEditChildRun.DISABLED_RenamesAnActivityAndWaitsToBeKilled")});
  ASSERT_TRUE(child.waitForStarted(60000));
  QByteArray output;
  const bool renamed = QtApp::waitFor(
      [&] {
        output += child.readAll();
        return output.contains(kRenamedLine) || child.state() == QProcess::NotRunning;
      },
      240000);
  ASSERT_TRUE(renamed && output.contains(kRenamedLine)) << output.toStdString();
  // QProcess::kill sends SIGKILL.
  child.kill();
  ASSERT_TRUE(child.waitForFinished(60000));
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  ASSERT_TRUE(Start());
  std::vector<ShownActivity> expected = before;
  expected.front().name = kNewName.toStdU16String();
  EXPECT_EQ(ShownActivities(), expected);
  EXPECT_EQ(EquipmentShown(), (std::map<QString, QStringList>{{kItemName, {kRecordName}}}));
}

}  // namespace
