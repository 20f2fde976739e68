/*
 * Tests what the sport database shows on the GUI thread while it opens: progress windows, message
 * boxes, posted quits and sleeps. The first three tests call the prompts directly, with and
 * without a step around them; code within a step waits through the prompts' sleep, which lets the
 * window handle its events. The last two let the database itself wait for a lock that the test
 * holds. The database, the running progress window and the string table are program-wide, so each
 * test puts them back.
 */
#include "velorit/ui/dialogs/SportDBPromptsGui.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <chrono>
#include <filesystem>
#include <functional>

#include "CPDlg.h"
#include "CPDlgThread.h"
#include "CXDialogTemplate.h"
#include "CloseAsUser.h"
#include "FileLock.h"
#include "ModalGuard.h"
#include "ModalWatch.h"
#include "QtAppTest.h"
#include "QuitDuringRun.h"
#include "utLangString.h"
#include "velorit/VeloritStrings.h"
#include "WorkspaceMgr.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// Finds the progress window by its type among the top-level windows. A hidden one counts as none,
// so null means that the user sees no progress window.
CPDlg* ShownProgressDialog() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* dialog = qobject_cast<CPDlg*>(widget); dialog && dialog->isVisible()) return dialog;
  return nullptr;
}

// Counts the paint events a widget gets.
class PaintCount : public QObject {
 public:
  int count = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    // Returning false passes the event on, so the widget still paints while it is counted.
    return false;
  }
};

class SportDBPromptsGuiTest : public testsupport::QtAppTest {
 protected:
  // The lock wait's window says its title from the program's table.
  SportDBPromptsGuiTest() { InstallVeloritStrings(); }
  // The string table is program-wide and would otherwise stay installed after this test.
  ~SportDBPromptsGuiTest() override { SetProgramStringTable(nullptr); }
  // Inside a step: lets the step's window handle its events until pred holds (5 s at most).
  bool WaitInStep(const std::function<bool()>& pred) {
    for (int round = 0; round < 500; ++round) {
      if (pred()) return true;
      // This has to be the prompts' sleep: a plain sleep of the thread would stop the window's
      // events, and a condition that depends on them could not come true.
      prompts.sleep(10);
    }
    // Asked once more, because the last sleep may have made it true.
    return pred();
  }

  // The program's loop as main runs it; its exit code, or -1 when nothing ended it within 5 s.
  static int RunTheProgramsLoop() {
    // The timer is local, so a loop that ends in time takes it along and it can't end a later
    // loop. The tests quit with 0 or with 4 to 6, so -1 can only mean that the time ran out.
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    limit.start(5000);
    return QCoreApplication::exec();
  }

  // A workspace whose database another program holds.
  fs::path HeldWorkspace(platform::FileLock& firstProgram) {
    fs::create_directories(tempPath() / "data");
    WorkspaceMgr::Instance().SetInstallDir(Wide(tempPath()), Wide(tempPath() / "data"));
    const fs::path workspace = tempPath() / "ws";
    fs::create_directories(workspace / "db.v5");
    // This lock makes the database wait. The caller owns the lock object and so decides when, or
    // whether, the wait can succeed.
    EXPECT_TRUE(firstProgram.tryLock(workspace / "db.v5" / "single"));
    return workspace;
  }

  void TearDown() override {
    // The database object outlives the fixture, so it is closed and gets empty prompts back;
    // otherwise the next test would start with this one's database and windows.
    CSportDB::Instance().Close();
    CSportDB::Instance().SetPrompts(SportDBPrompts_S());
  }

  // The progress windows close by themselves; every other modal window is answered by the test.
  testsupport::ModalGuard guard{[](QWidget* modal) { return qobject_cast<CPDlg*>(modal) != nullptr; }};
  SportDBPrompts_S prompts = MakeSportDBPrompts(nullptr);
};

TEST_F(SportDBPromptsGuiTest, AStepsWindowShowsItsTitleTextsAndPositionsWithoutCancel) {
  CPDlg* dialog = nullptr;
  prompts.runStep([&] {
    prompts.showProgress(u"Updating DB", 2);
    prompts.setProgress(1);
    prompts.setProgressText(u"Morning ride");
    // The window does not come up at once, so the test waits for it. A failing ASSERT leaves only
    // the step's lambda, which keeps the lines below from using a null dialog.
    ASSERT_TRUE(WaitInStep([&] { return (dialog = ShownProgressDialog()) != nullptr; }))
        << "the window comes up once the step lasts";
    EXPECT_EQ(dialog, CPDlgThread::Running()->Dialog());
    EXPECT_TRUE(WaitInStep([&] { return dialog->textLine1()->text() == QStringLiteral("Morning ride"); }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Updating DB"));
    EXPECT_FALSE(dialog->cancelButton()->isVisible());
    EXPECT_EQ(dialog->progressBar()->maximum(), 2);
    EXPECT_EQ(dialog->progressBar()->value(), 1);
    // The next user's tracks: a new range, the position from its start.
    prompts.setProgressRange(5);
    // A null text empties the line instead of leaving the last track's name there.
    prompts.setProgressText(nullptr);
    EXPECT_TRUE(WaitInStep([&] { return dialog->progressBar()->maximum() == 5; }));
    EXPECT_EQ(dialog->progressBar()->value(), 0);
    EXPECT_TRUE(dialog->textLine1()->text().isEmpty());
    prompts.closeProgress();
    EXPECT_FALSE(dialog->isVisible()) << "closed at once";
  });
  EXPECT_EQ(ShownProgressDialog(), nullptr);
  EXPECT_EQ(CPDlgThread::Running(), nullptr);
  // Outside a step the progress entries show nothing.
  prompts.showProgress(u"Updating DB", 2);
  prompts.setProgress(1);
  prompts.setProgressText(u"Ride");
  prompts.closeProgress();
  EXPECT_EQ(ShownProgressDialog(), nullptr);
}

TEST_F(SportDBPromptsGuiTest, TheMessageBoxHasOkOnlyAndTakesTheUsersAnswerAlsoWhenAskedDuringAStep) {
  for (const bool duringAStep : {false, true}) {
    QString shownText;
    // Starts as true so that the check below fails when no box came up and the handler never ran.
    bool shownDuringTheRun = true;
    std::vector<int> buttons;
    bool answered = false;
    testsupport::ModalWatch watch;
    // Set up before the box is asked for, because the box is answered while it is open and control
    // comes back here only afterwards.
    watch.OnNextModal([&](QWidget* modal) {
      auto* box = qobject_cast<CXDialogTemplate*>(modal);
      ASSERT_NE(box, nullptr);
      shownDuringTheRun = CPDlgThread::Running() != nullptr;
      for (QLabel* label : box->findChildren<QLabel*>())
        if (!label->text().isEmpty()) shownText = label->text();
      buttons = box->ButtonIds();
      // Escape as the user presses it: it reaches the box once no run holds user input.
      testsupport::CloseAsUser(*box, testsupport::CloseWay::kEscape);
      answered = !box->isVisible();
      // If Escape did not get through, OK closes the box so that the test can't hang; answered
      // stays false and reports the failure.
      if (!answered) box->Button(XMB::kIdOk)->click();
    });
    if (duringAStep) {
      bool shownInTheStep = false;
      prompts.runStep([&] {
        prompts.showProgress(u"Updating DB", 2);
        prompts.showMessage(u"Can not open DB");
        // Gives a box that wrongly opens during the step the time to show up, so that the check
        // after the step can notice it.
        prompts.sleep(100);
        shownInTheStep = !shownText.isEmpty();
      });
      EXPECT_FALSE(shownInTheStep) << "the box waits for the step's end";
    } else {
      prompts.showMessage(u"Can not open DB");
    }
    EXPECT_TRUE(watch.Handled()) << duringAStep;
    EXPECT_EQ(shownText, QStringLiteral("Can not open DB")) << duringAStep;
    EXPECT_EQ(buttons, std::vector<int>{XMB::kIdOk}) << duringAStep;
    EXPECT_FALSE(shownDuringTheRun) << duringAStep;
    EXPECT_TRUE(answered) << "the user's Escape reached the box; " << duringAStep;
  }
}

// The quit is posted, so that it ends the program's loop also when that loop starts later; neither
// a quit asked during a step nor one that the events of a step took in is lost.
TEST_F(SportDBPromptsGuiTest, AQuitEndsTheProgramsLoopOnceItRuns) {
  struct Case {
    const char* name;
    bool beforeTheStep;  // else during it
    bool step;
  };
  const Case cases[] = {
      {"without a step", true, false},
      {"asked during a step", false, true},
      {"posted before a step that handles events", true, true},
  };
  int code = 3;
  for (const Case& c : cases) {
    // The cases quit with 4, 5 and 6. A quit left over from one case would end the next loop with
    // the wrong code and be noticed.
    ++code;
    bool cancelled = false;
    Clock::duration slept{};
    if (c.beforeTheStep) prompts.quit(code);
    if (c.step) {
      prompts.runStep([&] {
        if (!c.beforeTheStep) prompts.quit(code);
        prompts.setProgress(1);
        const Clock::time_point start = Clock::now();
        // The long sleep has to be cut short by the quit posted earlier, so it must take less than
        // 2000 of its 3000 ms. The short one only leaves time for the step's own quit to take
        // effect too early.
        prompts.sleep(c.beforeTheStep ? 3000 : 100);
        slept = Clock::now() - start;
        // Read inside the step, because no run exists once the step has ended.
        cancelled = CPDlgThread::Running()->IsCancelled();
      });
    }
    EXPECT_EQ(RunTheProgramsLoop(), code) << c.name;
    if (c.step && c.beforeTheStep) {
      EXPECT_TRUE(cancelled) << "the quit the step's events took in ends the step's wait";
      EXPECT_LT(slept, std::chrono::milliseconds(2000)) << c.name;
    }
    if (c.step && !c.beforeTheStep) {
      EXPECT_FALSE(cancelled) << "a quit of the step's own waits for its end";
    }
  }
}

TEST_F(SportDBPromptsGuiTest, TheWindowPaintsAndTheEventLoopRunsWhileTheDatabaseWaitsForTheLock) {
  platform::FileLock firstProgram;
  const fs::path workspace = HeldWorkspace(firstProgram);
  // Another window, which the user types into during the wait.
  QLineEdit other;
  other.show();
  other.setFocus();
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(20);
  PaintCount paints;
  QString title;
  bool cancelShown = true;
  int position = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    CPDlg* dialog = ShownProgressDialog();
    if (!dialog) return;
    // The empty title marks the first time the window is seen, so the key is sent and the paint
    // filter installed once, although the timer fires every 20 ms.
    if (title.isEmpty()) {
      title = dialog->windowTitle();
      cancelShown = dialog->cancelButton()->isVisible();
      dialog->installEventFilter(&paints);
      QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
      // The key goes to the window and not straight to the line edit, so it takes the way of typed
      // input, where another window's hold on user input can stop it.
      QCoreApplication::sendEvent(other.windowHandle(), &key);
    }
    // As the window system asks when the window is uncovered.
    dialog->update();
    position = dialog->progressBar()->value();
    // The first program ends after two more sleeps of the wait.
    if (position >= 3) firstProgram.release();
  });
  watch.start(20);
  CSportDB& db = CSportDB::Instance();
  db.SetPrompts(prompts);
  const Clock::time_point start = Clock::now();
  // Open comes back only when the lock is free, and the timer above frees it from within the wait.
  // If the wait did not handle events, the timer could not fire and Open could not succeed.
  EXPECT_EQ(db.Open(workspace.u16string().c_str()), CSportDB::kOk);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start);
  EXPECT_TRUE(db.HoldsLock());
  EXPECT_EQ(title, QStringLiteral("Waiting for the other Velorit to close"));
  EXPECT_FALSE(cancelShown);
  EXPECT_GE(position, 3) << "the wait's positions reach the window";
  EXPECT_GE(paints.count, 10) << "the window was painted again and again during the wait";
  // The ticker fires every 20 ms, and half of the possible ticks are enough, to allow for a busy
  // machine: a wait of 3000 ms has room for 150 and needs 75.
  EXPECT_GE(ticks, static_cast<int>(waited.count() / 20 / 2)) << "the GUI thread's timer ran during the wait";
  EXPECT_TRUE(other.text().isEmpty()) << "user input reaches only the progress window meanwhile";
  // The same key on the same way now arrives, which shows that it was held back before and not
  // merely sent to the wrong place.
  QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
  QCoreApplication::sendEvent(other.windowHandle(), &key);
  EXPECT_EQ(other.text(), QStringLiteral("a")) << "after the wait it does";
  EXPECT_EQ(ShownProgressDialog(), nullptr) << "closed once the lock was taken";
}

TEST_F(SportDBPromptsGuiTest, AQuitOfTheProgramEndsTheLockWait) {
  platform::FileLock firstProgram;
  const fs::path workspace = HeldWorkspace(firstProgram);
  CSportDB& db = CSportDB::Instance();
  db.SetPrompts(prompts);
  // Starts as kOk, so the check for kLockTimeout passes only if Open ran and gave up.
  int32_t result = CSportDB::kOk;
  // The condition holds once the progress window is visible, so the quit falls into the wait for
  // the lock and not before it.
  const std::chrono::milliseconds after =
      testsupport::QuitDuringRun([&] { result = db.Open(workspace.u16string().c_str()); },
                                 [] { return ShownProgressDialog() != nullptr; });
  EXPECT_LT(after.count(), 2000) << "the wait of a minute ended at the quit";
  EXPECT_EQ(result, CSportDB::kLockTimeout);
  EXPECT_FALSE(db.HoldsLock());
  // The wait used up the first quit. Without a second one in the queue this loop would run into
  // its 5 s limit and return -1.
  EXPECT_EQ(RunTheProgramsLoop(), 0) << "the quit of the given-up wait is posted too";
}

}  // namespace
