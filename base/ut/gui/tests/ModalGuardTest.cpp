#include "ModalGuard.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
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

}  // namespace
