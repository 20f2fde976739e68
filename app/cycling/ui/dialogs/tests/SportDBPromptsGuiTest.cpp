#include "SportDBPromptsGui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <filesystem>

#include "CPDlg.h"
#include "CXDialogTemplate.h"
#include "FileLock.h"
#include "QtAppTest.h"
#include "WorkspaceMgr.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

CPDlg* ShownProgressDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<CPDlg*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

class SportDBPromptsGuiTest : public testsupport::QtAppTest {
 protected:
  SportDBPrompts_S prompts = MakeSportDBPrompts(nullptr);
};

TEST_F(SportDBPromptsGuiTest, ProgressDialogWithoutCancel) {
  prompts.showProgress(u"Waiting for DB synchronization", 121);
  CPDlg* dialog = ShownProgressDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Waiting for DB synchronization"));
  EXPECT_FALSE(dialog->cancelButton()->isVisible());
  prompts.setProgress(121);
  EXPECT_EQ(dialog->progressBar()->maximum(), 121);
  EXPECT_EQ(dialog->progressBar()->value(), 121) << "the last step of the wait still shows";
  prompts.closeProgress();
  EXPECT_EQ(ShownProgressDialog(), nullptr);
  prompts.setProgress(5);  // after closing: nothing
  prompts.setProgressText(u"Ride");
}

TEST_F(SportDBPromptsGuiTest, TheUpdateDialogShowsEachTracksNameAndEachUsersRange) {
  prompts.showProgress(u"Updating DB", 2);
  CPDlg* dialog = ShownProgressDialog();
  ASSERT_NE(dialog, nullptr);
  prompts.setProgressText(u"Morning ride");
  EXPECT_EQ(dialog->textLine1()->text(), QStringLiteral("Morning ride"));
  prompts.setProgressText(nullptr);
  EXPECT_TRUE(dialog->textLine1()->text().isEmpty());
  prompts.setProgress(1);
  prompts.setProgressRange(5);
  EXPECT_EQ(dialog->progressBar()->maximum(), 5);
  prompts.closeProgress();
}

TEST_F(SportDBPromptsGuiTest, MessageBoxShowsTheText) {
  QString shownText;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
    if (!box) return;
    for (QLabel* label : box->findChildren<QLabel*>())
      if (!label->text().isEmpty()) shownText = label->text();
    ASSERT_EQ(box->ButtonIds(), std::vector<int>{XMB::kIdOk});
    box->Button(XMB::kIdOk)->click();
    timer.stop();
  });
  timer.start(20);
  prompts.showMessage(u"Can not open DB");
  EXPECT_EQ(shownText, QStringLiteral("Can not open DB"));
}

TEST_F(SportDBPromptsGuiTest, QuitIsPostedAndEndsTheEventLoopOnceItRuns) {
  prompts.quit(3);
  EXPECT_EQ(app().exec(), 3);
}

TEST_F(SportDBPromptsGuiTest, TheWaitingDialogIsUpWhileTheDatabaseWaitsForTheLock) {
  fs::create_directories(tempPath() / "data");
  WorkspaceMgr::Instance().SetInstallDir(Wide(tempPath()), Wide(tempPath() / "data"));
  const fs::path workspace = tempPath() / "ws";
  fs::create_directories(workspace / "db.v5");
  platform::FileLock firstProgram;
  ASSERT_TRUE(firstProgram.tryLock(workspace / "db.v5" / "single"));
  bool seenWaiting = false;
  // Runs between the sleeps of the wait: the dialog is up, then the first program ends.
  QTimer::singleShot(700, [&] {
    CPDlg* dialog = ShownProgressDialog();
    seenWaiting = dialog && dialog->windowTitle() == QStringLiteral("Waiting for DB synchronization");
    firstProgram.release();
  });
  CSportDB& db = CSportDB::Instance();
  db.SetPrompts(prompts);
  EXPECT_EQ(db.Open(workspace.u16string().c_str()), CSportDB::kOk);
  db.SetPrompts(SportDBPrompts_S());
  WorkspaceMgr::Instance().CloseProject(false);
  EXPECT_TRUE(seenWaiting);
  EXPECT_EQ(ShownProgressDialog(), nullptr) << "closed once the lock was taken";
}

}  // namespace
