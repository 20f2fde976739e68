#include "CPDlgThread.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "CXDialogTemplate.h"
#include "CloseAsUser.h"
#include "DialogOwner.h"
#include "QtAppTest.h"
#include "QuitDuringRun.h"
#include "XMessageBox.h"

namespace {

using namespace std::chrono_literals;

class CPDlgThreadTest : public testsupport::QtAppTest {
 protected:
  // A run's window lingers after the run for the user to read; it goes before the test ends, so
  // that no later test of the program meets it as a modal window of its own.
  void TearDown() override {
    const auto lingering = [] {
      const QWidgetList windows = QApplication::topLevelWidgets();
      return std::any_of(windows.begin(), windows.end(),
                         [](const QWidget* w) { return w->inherits("CPDlg") && w->isVisible(); });
    };
    EXPECT_TRUE(waitFor([&] { return !lingering(); }, 3 * CPDlgThread::kLingerMs)) << "a run's window stays open";
    QtAppTest::TearDown();
  }

  // Waits (on the worker) until the test's GUI side says go on.
  static void waitUntil(const std::atomic<bool>& flag) {
    while (!flag.load()) std::this_thread::sleep_for(5ms);
  }
};

TEST_F(CPDlgThreadTest, ShortWorkShowsNothingAndReturnsTheResult) {
  QPointer<CPDlg> dialog;
  {
    CPDlgThread progress;
    dialog = progress.Dialog();
    bool shown = false;
    const int result = progress.Run([&] {
      shown = progress.Dialog()->isVisible();
      return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(progress.Dialog()->isVisible());
  }
  // Without a shown dialog the runner's end deletes it at once.
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(CPDlgThreadTest, WorkerReportsTextsAndProgressThenDialogLingers) {
  QPointer<CPDlg> dialog;
  std::atomic<bool> sawShown{false};
  std::atomic<bool> reported{false};
  std::atomic<bool> checked{false};
  {
    CPDlgThread progress;
    dialog = progress.Dialog();
    progress.SetTitle(u"Reading");
    progress.SetText(1, u"Connecting to GPS module...");
    progress.SetPosRange(0, 200);
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (dialog && dialog->isVisible()) sawShown = true;
      if (reported && sawShown && dialog->textLine2()->text() == QStringLiteral("Read log ... ") &&
          dialog->progressBar()->value() == 150) {
        EXPECT_EQ(dialog->progressBar()->maximum(), 200);
        EXPECT_EQ(dialog->textLine1()->text(), QStringLiteral("Connecting to GPS module..."));
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Reading"));
        EXPECT_TRUE(testsupport::saveScreenshot(*dialog, tempPath() / "progress.png"));
        checked = true;
      }
    });
    probe.start(20);
    const int result = progress.Run([&] {
      progress.SetText(2, u"Read log ... ");
      progress.SetText(3, u"never shown");
      progress.SetPos(150);
      reported = true;
      waitUntil(checked);
      return 7;
    });
    EXPECT_EQ(result, 7);
    EXPECT_TRUE(sawShown);
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());
  }
  // The runner is gone, the shown dialog stays a little longer and then goes by itself.
  ASSERT_FALSE(dialog.isNull());
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_TRUE(waitFor([&] { return dialog.isNull(); }, 10000));
}

TEST_F(CPDlgThreadTest, CancelReachesTheWorkAndKeepsTheDialogOpen) {
  QPointer<CPDlg> dialog;
  std::atomic<bool> buttonChecked{false};
  {
    CPDlgThread progress;
    dialog = progress.Dialog();
    progress.SetCancelText(u"Stopping");
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&] {
      if (!dialog || !dialog->isVisible() || buttonChecked) return;
      dialog->cancelButton()->click();
      // The button is re-captioned and the dialog stays.
      EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Stopping"));
      EXPECT_TRUE(dialog->isVisible());
      buttonChecked = true;
    });
    presser.start(20);
    int polls = 0;
    const bool cancelled = progress.Run([&] {
      while (!progress.IsCancelled() && polls < 2000) {
        ++polls;
        std::this_thread::sleep_for(5ms);
      }
      return progress.IsCancelled();
    });
    EXPECT_TRUE(cancelled);
    EXPECT_TRUE(buttonChecked);
    EXPECT_TRUE(progress.IsCancelled());
  }
  EXPECT_TRUE(waitFor([&] { return dialog.isNull(); }, 10000));
}

TEST_F(CPDlgThreadTest, CancelEscapeAndTheCloseBoxReachTheWorkThroughTheDialogsWindow) {
  for (const testsupport::CloseWay way : testsupport::kCloseWays) {
    CPDlgThread progress;
    CPDlg* dialog = progress.Dialog();
    bool closed = false;
    QTimer user;
    QObject::connect(&user, &QTimer::timeout, [&] {
      if (dialog->isVisible() && !closed) closed = testsupport::CloseAsUser(*dialog, way);
    });
    user.start(20);
    const bool cancelled = progress.Run([&] {
      for (int polls = 0; !progress.IsCancelled() && polls < 2000; ++polls) std::this_thread::sleep_for(5ms);
      return progress.IsCancelled();
    });
    EXPECT_TRUE(closed) << testsupport::CloseWayName(way);
    EXPECT_TRUE(cancelled) << testsupport::CloseWayName(way);
  }
}

TEST_F(CPDlgThreadTest, FailedWorkCollapsesBeforeTheErrorBox) {
  QPointer<CPDlg> dialog;
  {
    CPDlgThread progress;
    dialog = progress.Dialog();
    progress.HideCancel();
    std::atomic<bool> shown{false};
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (dialog && dialog->isVisible()) {
        EXPECT_FALSE(dialog->cancelButton()->isVisible());
        shown = true;
      }
    });
    probe.start(20);
    const int result = progress.Run([&] {
      waitUntil(shown);
      return 3;
    });
    ASSERT_EQ(result, 3);
    progress.Collapse();
    // The error box would come here: no progress dialog in front of it.
    EXPECT_FALSE(dialog->isVisible());
  }
  // A collapsed dialog needs no grace second.
  EXPECT_TRUE(dialog.isNull());
}

// A box asked over the lingering dialog (the active window) lives on its caller's stack: the
// dialog closes at the end of its second but stays until the box is gone.
TEST_F(CPDlgThreadTest, ALingeringDialogOutlivesTheBoxAskedOverIt) {
  QPointer<CPDlg> dialog;
  {
    CPDlgThread progress;
    dialog = progress.Dialog();
    std::atomic<bool> shown{false};
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      if (dialog && dialog->isVisible()) shown = true;
    });
    probe.start(20);
    progress.Run([&] {
      waitUntil(shown);
      return 0;
    });
  }
  ASSERT_FALSE(dialog.isNull());
  ASSERT_TRUE(dialog->isVisible());
  bool closedUnderTheBox = false;
  QTimer answer;
  QElapsedTimer open;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    auto* box = qobject_cast<CXDialogTemplate*>(QApplication::activeModalWidget());
    if (!box || open.elapsed() < CPDlgThread::kLingerMs + 500) return;
    closedUnderTheBox = !dialog.isNull() && !dialog->isVisible() && box->parentWidget() == dialog;
    answer.stop();
    box->Button(XMB::kIdOk)->click();
  });
  open.start();
  answer.start(20);
  EXPECT_EQ(XMessageBox(dialog, u"The archive is damaged", u"Caption", XMB::kOk),
            static_cast<uint32_t>(XMB::kIdOk));
  EXPECT_TRUE(closedUnderTheBox) << "the dialog closed after its second and stayed the box's owner";
  EXPECT_TRUE(waitFor([&] { return dialog.isNull(); }, 5000)) << "and went once the box was gone";
}

TEST_F(CPDlgThreadTest, HandedOverTasksRunOnTheGuiThreadInOrderAfterTheWorkWithTheDialogCollapsed) {
  QPointer<CPDlg> dialog;
  std::vector<int> ran;
  std::atomic<bool> shown{false};
  {
    CPDlgThread progress;
    dialog = progress.Dialog();
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] { shown = shown || (dialog && dialog->isVisible()); });
    probe.start(20);
    const QThread* gui = QThread::currentThread();
    bool workEnded = false;
    progress.Run([&] {
      waitUntil(shown);
      for (int n = 1; n <= 3; ++n) {
        // The worker goes on at once: nothing has run yet.
        progress.AfterWork([&, n] {
          EXPECT_EQ(QThread::currentThread(), gui);
          EXPECT_TRUE(workEnded);
          EXPECT_FALSE(dialog->isVisible()) << "a box takes the dialog's place";
          ran.push_back(n);
        });
        EXPECT_TRUE(ran.empty());
      }
      workEnded = true;
    });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3})) << "all ran before Run returned";
  }
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(CPDlgThreadTest, BlocksHandedOverRunOnTheGuiThreadInOrderBetweenItsEventsWhileTheWorkGoesOn) {
  CPDlgThread progress;
  const QThread* gui = QThread::currentThread();
  // A reader of what the blocks build, as a window's timer is.
  std::vector<int> built;
  std::vector<size_t> seen;
  QTimer reader;
  QObject::connect(&reader, &QTimer::timeout, [&] { seen.push_back(built.size()); });
  reader.start(0);
  std::atomic<int> taken{0};
  progress.Run([&] {
    for (int n = 1; n <= 20; ++n) {
      progress.HandOver([&, n] {
        EXPECT_EQ(QThread::currentThread(), gui);
        built.push_back(n);
        ++taken;
      });
    }
    // The work goes on while the blocks are taken, and never waits for them.
    for (int polls = 0; taken < 20 && polls < 2000; ++polls) std::this_thread::sleep_for(5ms);
    EXPECT_EQ(taken, 20) << "the blocks run during the work";
  });
  std::vector<int> expected(20);
  for (int n = 1; n <= 20; ++n) expected[static_cast<size_t>(n - 1)] = n;
  EXPECT_EQ(built, expected);
  // The reader ran between blocks, not only before and after all of them.
  EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](size_t count) { return count > 0 && count < 20; }));
}

// Work that hands over its blocks at once and ends: the run goes on while the blocks run, so the
// dialog shows and its Cancel reaches the blocks still to come.
TEST_F(CPDlgThreadTest, BlocksThatOutlastTheWorkKeepTheDialogAndItsCancel) {
  CPDlgThread progress;
  CPDlg* dialog = progress.Dialog();
  bool pressed = false;
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (dialog->isVisible() && !pressed)
      pressed = testsupport::CloseAsUser(*dialog, testsupport::CloseWay::kCancelButton);
  });
  user.start(10);
  constexpr int kBlocks = 1000;
  int built = 0;
  progress.Run([&] {
    // Ten seconds of blocks unless cancelled.
    for (int n = 0; n < kBlocks; ++n) {
      progress.HandOver([&] {
        if (progress.IsCancelled()) return;
        std::this_thread::sleep_for(10ms);
        ++built;
      });
    }
  });
  EXPECT_TRUE(pressed);
  EXPECT_TRUE(progress.IsCancelled());
  EXPECT_GT(built, 0);
  EXPECT_LT(built, kBlocks);
}

TEST_F(CPDlgThreadTest, AQuitDuringARunCancelsTheWorkAndSettlesWhatItHandedOver) {
  // One run behind a dialog (the worker) and one on the GUI thread in blocks.
  for (const bool onWorker : {true, false}) {
    std::atomic<bool> started{false};
    bool stopped = false;
    bool quit = false;
    int settled = 0;
    const std::chrono::milliseconds after = testsupport::QuitDuringRun(
        [&] {
          CPDlgThread progress;
          const auto work = [&] {
            // Twenty seconds unless stopped.
            for (int step = 0; step < 2000 && !progress.IsCancelled(); ++step) {
              started = true;
              if (onWorker) {
                progress.HandOver([&] { ++settled; });
                std::this_thread::sleep_for(10ms);
              } else {
                ++settled;
                std::this_thread::sleep_for(10ms);
                progress.BetweenBlocks();
              }
            }
            return progress.IsCancelled();
          };
          stopped = onWorker ? progress.Run(work) : progress.RunHere(work);
          quit = progress.QuitDuringRun();
        },
        [&] { return started.load(); });
    EXPECT_TRUE(stopped) << onWorker;
    EXPECT_TRUE(quit) << onWorker;
    EXPECT_GT(settled, 0) << onWorker;
    EXPECT_LT(after.count(), 2000) << onWorker;
  }
}

// The window of an earlier run, lingering, closes while the program's loop runs another run: the
// program goes on until its quit is asked, as with its main window shown.
TEST_F(CPDlgThreadTest, ALingeringDialogThatClosesDuringTheProgramsLoopEndsNothing) {
  QPointer<CPDlg> lingering;
  {
    CPDlgThread earlier;
    lingering = earlier.Dialog();
    earlier.Run([&] {
      while (!lingering->isVisible()) std::this_thread::sleep_for(5ms);
    });
  }
  ASSERT_TRUE(lingering && lingering->isVisible());
  bool cancelled = false;
  int pollsSinceClosed = 0;
  const std::chrono::milliseconds after = testsupport::QuitDuringRun(
      [&] {
        // The later run starts so that the earlier window closes before the later one shows.
        QEventLoop pause;
        QTimer::singleShot(CPDlgThread::kLingerMs - CPDlgThread::kShowDelayMs / 2, &pause, &QEventLoop::quit);
        pause.exec();
        CPDlgThread later;
        cancelled = later.Run([&] {
          while (!later.IsCancelled()) std::this_thread::sleep_for(5ms);
          return true;
        });
      },
      [&] { return (!lingering || !lingering->isVisible()) && ++pollsSinceClosed > 10; });
  EXPECT_TRUE(cancelled);
  EXPECT_NE(after, std::chrono::milliseconds::max()) << "the loop ended before its quit was asked";
}

// The program's quit, which closes every window, ends the progress window that lingers after its run
// (a secondary window of the main window) instead of counting as its Cancel: the last main window's
// close ends the program's loop also while the progress window lingers.
TEST_F(CPDlgThreadTest, TheLastMainWindowsCloseWhileTheProgressWindowLingersEndsTheProgramsLoop) {
  QWidget frame;
  const platform::DialogOwner owner(&frame);
  frame.show();
  QPointer<CPDlg> dialog;
  {
    CPDlgThread progress;
    dialog = progress.Dialog();
    std::atomic<bool> shown{false};
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] { shown = shown || dialog->isVisible(); });
    watch.start(5);
    progress.Run([&] { waitUntil(shown); });
  }
  ASSERT_TRUE(dialog && dialog->isVisible());
  QTimer::singleShot(0, &frame, [&frame] { frame.close(); });
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  limit.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(dialog && dialog->isVisible());
}

// A quit during a run of the program's start, before its loop runs, ends that loop once it runs,
// with the quit's exit code.
TEST_F(CPDlgThreadTest, AQuitDuringARunBeforeTheProgramsLoopEndsThatLoop) {
  std::atomic<bool> quitAsked{false};
  QTimer quit;
  QObject::connect(&quit, &QTimer::timeout, [&] {
    if (!CPDlgThread::Running() || quitAsked) return;
    quitAsked = true;
    QCoreApplication::exit(3);
  });
  quit.start(5);
  bool quitSeen = false;
  {
    CPDlgThread progress;
    progress.Run([&] { waitUntil(quitAsked); });
    quitSeen = progress.QuitDuringRun();
  }
  quit.stop();
  EXPECT_TRUE(quitSeen);
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  limit.start(5000);
  EXPECT_EQ(QCoreApplication::exec(), 3);
}

// A work step that does not look at the flag (a long database call) goes on after a quit: until it
// ended, the GUI thread still handles its events, so the windows paint and its timers tick.
TEST_F(CPDlgThreadTest, AfterAQuitTheGuiThreadHandlesItsEventsUntilAStepThatIgnoresTheFlagEnds) {
  std::atomic<bool> started{false};
  std::atomic<int> ticksAfterQuit{0};
  bool quitAsked = false;
  bool quitSeen = false;
  QTimer gui;
  QObject::connect(&gui, &QTimer::timeout, [&] {
    if (quitAsked) ++ticksAfterQuit;
  });
  testsupport::QuitDuringRun(
      [&] {
        gui.start(5);
        CPDlgThread progress;
        progress.Run([&] {
          started = true;
          // Ends once the GUI thread ticked after the quit; twenty seconds at most.
          for (int polls = 0; ticksAfterQuit < 5 && polls < 4000; ++polls) std::this_thread::sleep_for(5ms);
        });
        quitSeen = progress.QuitDuringRun();
        gui.stop();
      },
      [&] { return started.load(); },
      [&] {
        quitAsked = true;
        QCoreApplication::exit(0);
      });
  EXPECT_TRUE(quitSeen);
  EXPECT_GE(ticksAfterQuit, 5) << "the GUI thread's timer ran while the step went on";
}

TEST_F(CPDlgThreadTest, TasksHandedOverByAfterWorkTasksRunToo) {
  std::vector<int> ran;
  {
    CPDlgThread progress;
    progress.Run([&] {
      progress.AfterWork([&] {
        ran.push_back(1);
        progress.AfterWork([&] {
          ran.push_back(3);
          progress.AfterWork([&] { ran.push_back(4); });
        });
      });
      progress.AfterWork([&] { ran.push_back(2); });
    });
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3, 4})) << "all ran before Run returned";
  }
}

// Looks at the window of a run to its end once it shows: its text, no Cancel, the busy bar.
void ProbeToItsEndWindow(QTimer& probe, const QString& text, std::atomic<bool>& checked, bool& sawDialog) {
  QObject::connect(&probe, &QTimer::timeout, [text, &checked, &sawDialog] {
    CPDlgThread* running = CPDlgThread::Running();
    CPDlg* dialog = running != nullptr ? running->Dialog() : nullptr;
    if (dialog == nullptr || !dialog->isVisible() || checked) return;
    sawDialog = true;
    EXPECT_EQ(dialog->textLine1()->text(), text);
    EXPECT_FALSE(dialog->cancelButton()->isVisible());
    const QProgressBar* bar = dialog->findChild<QProgressBar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->maximum(), 0) << "work without steps of its own shows the busy bar";
    checked = true;
  });
  probe.start(10);
}

// File work that is not to be cut short: no Cancel, the text says what runs, the GUI thread's
// events go on meanwhile.
TEST_F(CPDlgThreadTest, WorkRunToItsEndShowsItsTextWithoutCancelWhileTheEventsGoOn) {
  std::atomic<bool> checked{false};
  bool sawDialog = false;
  QTimer probe;
  ProbeToItsEndWindow(probe, QStringLiteral("Saving the trip"), checked, sawDialog);
  const QThread* gui = QThread::currentThread();
  bool onWorker = false;
  CPDlgThread::RunToItsEnd(u"Saving the trip", [&] {
    onWorker = QThread::currentThread() != gui;
    waitUntil(checked);
  });
  EXPECT_TRUE(onWorker);
  EXPECT_TRUE(sawDialog);
}

// A key pressed in another window during a save (F2 on a tree, to rename) is not taken, and the
// run's window says so at once, before its usual delay.
TEST_F(CPDlgThreadTest, AKeyForAnotherWindowDuringARunIsRefusedWithAWord) {
  QLineEdit other;
  other.show();
  std::atomic<bool> checked{false};
  bool told = false;
  QTimer::singleShot(0, [&] {
    CPDlg* dialog = CPDlgThread::Running()->Dialog();
    EXPECT_FALSE(dialog->isVisible()) << "the window waits for its delay";
    EXPECT_FALSE(dialog->refusedNote()->isVisible());
    QKeyEvent f2(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QCoreApplication::sendEvent(&other, &f2);
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
    QCoreApplication::sendEvent(&other, &letter);
    told = dialog->isVisible() && dialog->refusedNote()->isVisible() &&
           dialog->refusedNote()->text() ==
               QStringLiteral("Your key or click was not taken: wait until this is finished, then try again.");
    checked = true;
  });
  CPDlgThread::RunToItsEnd(u"Saving your plans...", [&] { waitUntil(checked); });
  EXPECT_TRUE(told);
  EXPECT_TRUE(other.text().isEmpty()) << "the key did not reach the other window";
}

// Work that reads what the GUI thread owns runs on that thread behind the same window, and its
// blocks let the events come meanwhile run.
TEST_F(CPDlgThreadTest, WorkRunHereToItsEndHandlesTheEventsBetweenItsBlocks) {
  std::atomic<bool> checked{false};
  bool sawDialog = false;
  QTimer probe;
  ProbeToItsEndWindow(probe, QStringLiteral("Exporting"), checked, sawDialog);
  const QThread* gui = QThread::currentThread();
  bool onGui = false;
  CPDlgThread::RunHereToItsEnd(u"Exporting", [&](const std::function<void()>& betweenBlocks) {
    onGui = QThread::currentThread() == gui;
    while (!checked) betweenBlocks();
  });
  EXPECT_TRUE(onGui);
  EXPECT_TRUE(sawDialog);
}

// A run whose blocks may each take long (a save's commit) shows its window at once: the window is
// there before the first block ends, before any pause of the work.
TEST_F(CPDlgThreadTest, WorkRunHereShownAtOnceShowsItsWindowBeforeItsFirstBlockEnds) {
  struct Case {
    int showDelayMs;
    bool shownInFirstBlock;
  };
  for (const Case& c : {Case{0, true}, Case{CPDlgThread::kShowDelayMs, false}}) {
    bool shown = false;
    QString text;
    const HereRun_F run = CPDlgThread::HereRun(u"Saving the activities...", c.showDelayMs);
    run([&](const std::function<void()>& betweenBlocks) {
      const CPDlg* dialog = CPDlgThread::Running()->Dialog();
      shown = dialog->isVisible();
      text = dialog->textLine1()->text();
      betweenBlocks();
    });
    EXPECT_EQ(shown, c.shownInFirstBlock) << c.showDelayMs;
    if (c.shownInFirstBlock) EXPECT_EQ(text, QStringLiteral("Saving the activities..."));
  }
}

TEST_F(CPDlgThreadTest, TitleEqualToFirstLineLeavesTheCaptionEmpty) {
  CPDlgThread progress;
  progress.SetTitle(u"Connecting to GPS module...");
  progress.SetText(1, u"Connecting to GPS module...");
  progress.Run([] {});
  EXPECT_TRUE(
      waitFor([&] { return progress.Dialog()->textLine1()->text() == "Connecting to GPS module..."; }));
  EXPECT_TRUE(progress.Dialog()->windowTitle().isEmpty());
}

}  // namespace
