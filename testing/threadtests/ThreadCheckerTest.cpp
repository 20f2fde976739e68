// The thread build's filter and suppressions hide only races inside the libraries' own work: a race
// of ours whose second access is a library's copy of our bytes, whose accesses both end inside a
// library (two of our threads writing one library object), whose frames lie in a module of ours,
// whose older access lost its stack, or that a library thread's read of our buffer meets is still
// reported. Each race runs in a child process (a death test), which the sanitizer ends at its first
// report. The races are on plain bytes and numbers, or on library objects that the first racing
// access already reports, which no access can leave in a state that makes the child fail otherwise.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <pthread.h>

#include <QByteArray>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sstream>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// One thread writes the bytes while another has the library read them (read), at once, without a
// lock.
void RaceOnBytes(const std::function<void(std::string_view)>& read) {
  char bytes[64] = {};
  std::atomic<bool> go{false};
  std::thread writer([&] {
    while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
    for (int round = 0; round < 200; ++round)
      for (char& byte : bytes) byte = static_cast<char>('a' + round % 26);
  });
  std::thread reader([&] {
    while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
    for (int round = 0; round < 200; ++round) read(std::string_view(bytes, sizeof bytes));
  });
  go.store(true, std::memory_order_release);
  writer.join();
  reader.join();
}

// Two threads run the step at once, each many times, without a lock.
void RaceOnSteps(const std::function<void()>& step) {
  std::atomic<bool> go{false};
  const auto run = [&] {
    while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
    for (int round = 0; round < 200; ++round) step();
  };
  std::thread first(run);
  std::thread second(run);
  go.store(true, std::memory_order_release);
  first.join();
  second.join();
}

// Some hundred thousand accesses on the calling thread, beyond the history the sanitizer keeps of it.
int FloodTheHistory() {
  std::vector<int> scratch(4096);
  for (int round = 0; round < 50; ++round)
    for (int& cell : scratch) cell += round;
  return scratch.front();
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

TEST_F(ThreadCheckerTest, BytesQtCopiesWhileAnotherThreadWritesThemAreReported) {
  EXPECT_EXIT(
      {
        qsizetype copied = 0;
        RaceOnBytes([&copied](std::string_view bytes) {
          copied += QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())).size();
        });
        std::exit(copied == 0 ? 1 : 0);
      },
      ::testing::ExitedWithCode(kReported), kQtRace);
}

TEST_F(ThreadCheckerTest, BytesTheStandardLibraryCopiesWhileAnotherThreadWritesThemAreReported) {
  EXPECT_EXIT(
      {
        std::ostringstream copies;
        RaceOnBytes([&copies](std::string_view bytes) {
          copies.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        });
        std::exit(copies.str().empty() ? 1 : 0);
      },
      ::testing::ExitedWithCode(kReported), kStdRace);
}

// Two of our threads write one stream: both accesses of the race lie inside the standard library,
// called from our code.
TEST_F(ThreadCheckerTest, TwoOfOurThreadsWritingOneStreamAreReported) {
  EXPECT_EXIT(
      {
        std::ostringstream shared;
        RaceOnSteps([&shared] { shared.write("0123456789abcdef", 16); });
        std::exit(shared.str().empty() ? 1 : 0);
      },
      ::testing::ExitedWithCode(kReported), kStdRace);
}

TEST_F(ThreadCheckerTest, TwoOfOurThreadsAppendingToOneByteArrayAreReported) {
  EXPECT_EXIT(
      {
        QByteArray shared;
        RaceOnSteps([&shared] { shared.append("0123456789abcdef", 16); });
        std::exit(shared.isEmpty() ? 1 : 0);
      },
      ::testing::ExitedWithCode(kReported), kQtRace);
}

// A module of ours, loaded after the start as the programs load theirs: every frame of its race
// lies in the module (or in the runtime that started its threads), and the race is ours.
TEST_F(ThreadCheckerTest, ARaceInAModuleOfOursIsReported) {
  EXPECT_EXIT(
      {
        void* module = dlopen(RACE_MODULE, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr) std::exit(1);
        const auto race = reinterpret_cast<int (*)()>(dlsym(module, "suite_race_in_module"));
        std::exit(race == nullptr || race() < 0 ? 1 : 0);
      },
      ::testing::ExitedWithCode(kReported), "WARNING: ThreadSanitizer: data race.*libsuite_racemodule");
}

// The older write's thread went on long enough that the sanitizer cannot restore that write's
// stack: the race is ours all the same.
TEST_F(ThreadCheckerTest, ARaceWhoseOlderAccessLostItsStackIsReported) {
  EXPECT_EXIT(
      {
        // Apart from the other variables, whose accesses would push the older write out of the
        // sanitizer's record of the shared bytes.
        alignas(64) int shared = 0;
        // Relaxed: it orders nothing, so the newer write races the older one.
        std::atomic<bool> written{false};
        int flooded = 0;
        std::thread older([&] {
          shared = 1;
          flooded = FloodTheHistory();
          written.store(true, std::memory_order_relaxed);
        });
        std::thread newer([&] {
          while (!written.load(std::memory_order_relaxed)) std::this_thread::yield();
          shared = 2;
        });
        older.join();
        newer.join();
        std::exit(flooded + shared == 0 ? 1 : 0);
      },
      ::testing::ExitedWithCode(kReported),
      "WARNING: ThreadSanitizer: data race.*failed to restore the stack");
}

// Our thread writes bytes while a thread that runs only the C library's code reads them (strlen as
// the thread's start): no stack of that thread holds a frame of ours, and the race is ours.
TEST_F(ThreadCheckerTest, OurWriteRacingALibraryThreadsReadOfOurBufferIsReported) {
  EXPECT_EXIT(
      {
        // The last byte stays the text's end.
        char bytes[4096] = {};
        std::atomic<bool> copied{false};
        // Relaxed, as the stop: they order nothing between the writes and the copies.
        std::atomic<int> rounds{0};
        std::thread writer([&] {
          while (!copied.load(std::memory_order_relaxed)) {
            for (size_t i = 0; i + 1 < sizeof bytes; ++i) bytes[i] = static_cast<char>('a' + rounds % 26);
            rounds.fetch_add(1, std::memory_order_relaxed);
          }
        });
        while (rounds.load(std::memory_order_relaxed) == 0) std::this_thread::yield();
        uintptr_t lengths = 0;
        for (int read = 0; read < 20; ++read) {
          pthread_t library;
          if (pthread_create(&library, nullptr, reinterpret_cast<void* (*)(void*)>(&strlen), bytes) != 0)
            std::exit(1);
          void* length = nullptr;
          pthread_join(library, &length);
          lengths += reinterpret_cast<uintptr_t>(length);
        }
        copied = true;
        writer.join();
        std::exit(lengths == 0 ? 1 : 0);
      },
      ::testing::ExitedWithCode(kReported), "WARNING: ThreadSanitizer: data race");
}

}  // namespace
