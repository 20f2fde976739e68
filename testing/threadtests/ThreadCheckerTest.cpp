// The thread build's suppressions hide only races inside the libraries' own work: a race of ours
// whose second access is a library's copy or reallocation is still reported. Each race runs in a
// child process (a death test), which the sanitizer ends at its first report.
#include <gtest/gtest.h>

#include <QString>
#include <atomic>
#include <filesystem>
#include <functional>
#include <thread>

namespace {

// Runs change on two threads at once on one object shared without a lock.
void RaceOnTwoThreads(const std::function<void(int)>& change) {
  std::atomic<bool> go{false};
  auto run = [&](int thread) {
    while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
    for (int round = 0; round < 200; ++round) change(thread + round);
  };
  std::thread first(run, 0);
  std::thread second(run, 1);
  go.store(true, std::memory_order_release);
  first.join();
  second.join();
}

// ThreadSanitizer's exit code after a report (halt_on_error=1 of the test environment).
constexpr int kReported = 66;
// A report of a race with an access made inside the library.
constexpr const char* kQtRace = "WARNING: ThreadSanitizer: data race.*libQt6Core";
constexpr const char* kStdRace = "WARNING: ThreadSanitizer: data race.*libstdc\\+\\+";

class ThreadCheckerTest : public ::testing::Test {
 protected:
  ThreadCheckerTest() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ThreadCheckerTest, AQStringChangedOnTwoThreadsIsReported) {
  EXPECT_EXIT(
      {
        QString shared = QStringLiteral("a shared text that both threads change");
        RaceOnTwoThreads([&shared](int n) { shared.replace(0, 1, QString(n % 7 + 1, QChar(u'x'))); });
        std::exit(0);
      },
      ::testing::ExitedWithCode(kReported), kQtRace);
}

TEST_F(ThreadCheckerTest, AFileSystemPathChangedOnTwoThreadsIsReported) {
  EXPECT_EXIT(
      {
        std::filesystem::path shared = "/a/folder/of/the/trip/track.gpx";
        RaceOnTwoThreads(
            [&shared](int n) { shared.replace_filename(std::string(static_cast<size_t>(n % 40 + 1), 'p')); });
        std::exit(0);
      },
      ::testing::ExitedWithCode(kReported), kStdRace);
}

}  // namespace
