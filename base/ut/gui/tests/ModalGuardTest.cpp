#include "ModalGuard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QEventLoop>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ModalWatch.h"
#include "QtAppTest.h"

namespace {

class ModalGuardTest : public testsupport::QtAppTest {};

// A dialog run modally while the guard watches, with the failures the run reported.
struct GuardedRun {
  int result = -1;
  std::vector<std::string> failures;
};

GuardedRun RunDialog(const std::function<void(QDialog&, std::optional<testsupport::ModalWatch>&)>& answer) {
  GuardedRun run;
  testsupport::ModalGuard guard;
  std::optional<testsupport::ModalWatch> watch;
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Left open"));
  answer(dialog, watch);
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    run.result = dialog.exec();
  }
  for (int i = 0; i < failures.size(); ++i) run.failures.emplace_back(failures.GetTestPartResult(i).message());
  return run;
}

TEST_F(ModalGuardTest, AModalWindowThatNothingAnswersFailsTheTestNamingItAndIsClosed) {
  struct Case {
    const char* name;
    std::function<void(QDialog&, std::optional<testsupport::ModalWatch>&)> answer;
  };
  const Case cases[] = {
      {"no watch", [](QDialog&, std::optional<testsupport::ModalWatch>&) {}},
      // The watch's one handler went to an earlier window.
      {"a used watch",
       [](QDialog&, std::optional<testsupport::ModalWatch>& watch) {
         watch.emplace();
         QDialog earlier;
         watch->OnNextModal([](QWidget* modal) { static_cast<QDialog*>(modal)->accept(); });
         earlier.exec();
       }},
  };
  for (const Case& c : cases) {
    const GuardedRun run = RunDialog(c.answer);
    EXPECT_EQ(run.result, QDialog::Rejected) << c.name;
    ASSERT_EQ(run.failures.size(), 1u) << c.name;
    EXPECT_NE(run.failures[0].find("QDialog \"Left open\""), std::string::npos) << c.name << ": " << run.failures[0];
  }
}

TEST_F(ModalGuardTest, AWindowAWatchTookIsLeftToItsHandlerUntilItClosesIt) {
  QTimer later;
  later.setSingleShot(true);
  const GuardedRun run = RunDialog([&later](QDialog& dialog, std::optional<testsupport::ModalWatch>& watch) {
    watch.emplace();
    // The handler closes the window after the guard has looked at it many times.
    QObject::connect(&later, &QTimer::timeout, &dialog, &QDialog::accept);
    watch->OnNextModal([&later](QWidget*) { later.start(200); });
  });
  EXPECT_EQ(run.result, QDialog::Accepted);
  EXPECT_TRUE(run.failures.empty()) << run.failures.front();
}

// Bounds short enough for a test.
testsupport::ModalGuard::Bounds ShortBounds() {
  testsupport::ModalGuard::Bounds bounds;
  bounds.pastWait = std::chrono::milliseconds(100);
  bounds.held = std::chrono::milliseconds(300);
  bounds.frozen = std::chrono::milliseconds(300);
  return bounds;
}

// A wait whose step is held behind a window that closes only by Cancel (as a progress window whose
// run does not end): the test fails naming the wait and the window, the window is closed, and the
// wait ends with its time-out.
TEST_F(ModalGuardTest, AWaitHeldBehindAWindowFailsNamingBothAndTheWindowIsClosed) {
  testsupport::ModalGuard guard(
      [](QWidget* modal) { return modal->windowTitle() == QStringLiteral("Working"); }, ShortBounds());
  QDialog progress;
  progress.setWindowTitle(QStringLiteral("Working"));
  int result = -1;
  bool waited = true;
  int line = 0;
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    line = __LINE__ + 1;
    waited = testsupport::waitUntil([] { return false; }, 50,
                                    [&](int) {
                                      if (result == -1) result = progress.exec();
                                    });
  }
  EXPECT_FALSE(waited);
  EXPECT_EQ(result, QDialog::Rejected);
  std::string all;
  for (int i = 0; i < failures.size(); ++i) all += std::string(failures.GetTestPartResult(i).message()) + '\n';
  ASSERT_EQ(failures.size(), 1) << all;
  const std::string message = failures.GetTestPartResult(0).message();
  EXPECT_NE(message.find("the wait at ModalGuardTest.cpp:" + std::to_string(line)), std::string::npos)
      << message;
  EXPECT_NE(message.find("QDialog \"Working\""), std::string::npos) << message;
}

// Where no window can be closed, or the thread answers no event at all, the program ends at once
// with the failure instead of waiting for the run's time-out.
TEST_F(ModalGuardTest, AThreadHeldWithNoWindowToCloseEndsTheProgramSayingWhere) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        const testsupport::ModalGuard guard(nullptr, ShortBounds());
        QEventLoop never;
        never.exec();
      },
      testing::ExitedWithCode(1),
      "held past its bound: no wait of the test, in an event loop with no window");
  EXPECT_EXIT(
      {
        const testsupport::ModalGuard guard(nullptr, ShortBounds());
        testsupport::waitUntil([] { return false; }, 5000,
                               [](int) { std::this_thread::sleep_for(std::chrono::seconds(30)); });
      },
      testing::ExitedWithCode(1), "answered no event for .*the wait at ModalGuardTest.cpp");
}

}  // namespace
