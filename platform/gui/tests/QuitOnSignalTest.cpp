#include "QuitOnSignal.h"

#include "QtAppTest.h"

#include <QCloseEvent>
#include <QDialog>
#include <QTimer>

#include <csignal>

namespace {

using QuitOnSignalTest = testsupport::QtAppTest;

TEST_F(QuitOnSignalTest, TermSignalEndsTheEventLoopNormally) {
  platform::QuitOnSignal quitOnSignal;
  ASSERT_TRUE(quitOnSignal.isActive());
  QTimer::singleShot(0, [] { std::raise(SIGTERM); });
  // Without the handler SIGTERM would kill the test process; with it exec() returns 0.
  EXPECT_FALSE(platform::QuitOnSignal::quitBySignal());
  EXPECT_EQ(app().exec(), 0);
  EXPECT_TRUE(platform::QuitOnSignal::quitBySignal());
  platform::QuitOnSignal next;
  EXPECT_FALSE(platform::QuitOnSignal::quitBySignal()) << "a new watch starts afresh";
}

TEST_F(QuitOnSignalTest, TermSignalDuringAModalDialogThatRefusesToCloseEndsBothLoops) {
  // A dialog that may not be closed, as the first-user dialog of a fresh start.
  class Unclosable : public QDialog {
   protected:
    void closeEvent(QCloseEvent* event) override { event->ignore(); }
  };
  platform::QuitOnSignal quitOnSignal;
  ASSERT_TRUE(quitOnSignal.isActive());
  int dialogResult = -1;
  QTimer::singleShot(0, [&] {
    Unclosable dialog;
    QTimer::singleShot(0, [] { std::raise(SIGTERM); });
    dialogResult = dialog.exec();
  });
  EXPECT_EQ(app().exec(), 0);
  EXPECT_EQ(dialogResult, QDialog::Rejected);
}

}  // namespace
