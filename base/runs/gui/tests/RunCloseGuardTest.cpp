#include "RunCloseGuard.h"

#include <gtest/gtest.h>

#include <QCloseEvent>

#include "CloseDuringRun.h"
#include "QtAppTest.h"

namespace {

// A main window whose close is put off during a run; counts the closes that went through.
class GuardedWindow : public QWidget {
 public:
  int closes = 0;

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (m_runClose.PutOff()) {
      event->ignore();
      return;
    }
    ++closes;
    QWidget::closeEvent(event);
  }

 private:
  RunCloseGuard m_runClose{this};
};

class RunCloseGuardTest : public testsupport::QtAppTest {};

// Each kind of run: the work on a worker, and the work on the interface thread between its blocks.
// The close asked for meanwhile ends the run as Cancel does; the window stays open until the run
// has returned and closes then, once.
TEST_F(RunCloseGuardTest, ACloseDuringARunEndsTheRunAndClosesTheWindowAfterIt) {
  for (const bool here : {false, true}) {
    SCOPED_TRACE(here ? "work on the interface thread" : "work on a worker");
    GuardedWindow window;
    window.show();
    const testsupport::CloseDuringRun_S seen = testsupport::CloseDuringRun(window, here);
    EXPECT_TRUE(seen.cancelled) << "the run ended";
    EXPECT_TRUE(seen.openAfterTheClose) << "the window waited for it";
    EXPECT_TRUE(seen.openAfterTheRun) << "and for the command to return";
    EXPECT_TRUE(waitFor([&window] { return !window.isVisible(); })) << "then it closed";
    EXPECT_EQ(window.closes, 1);
  }
}

TEST_F(RunCloseGuardTest, ACloseWithoutARunClosesAtOnce) {
  GuardedWindow window;
  window.show();
  EXPECT_TRUE(window.close());
  EXPECT_FALSE(window.isVisible());
  EXPECT_EQ(window.closes, 1);
}

}  // namespace
