// A writer killed at random moments leaves a file that opens holding its last save.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"

namespace {

constexpr int kWayPointsPerSave = 25;

std::u16string MapName(int n) { return utFromUtf8("map " + std::to_string(n)); }

// The child: continues the file, and per round adds a map and its waypoints, saves, and tells the
// parent 'b' + number before and 'c' + number after each save. What a kill interrupts before a
// save is unsaved work that must not show up.
[[noreturn]] void Writer(const std::u16string& path, int pipeOut) {
  vrkObjStore_C store;
  if (!store.Open(kVrkObjectTypes, path.c_str(), nullptr)) _exit(2);
  vrkObjTable_C* maps = store.GetDB()->GetTable(kVrkMap);
  for (int n = maps->GetHighest() + 1;; ++n) {
    const std::u16string name = MapName(n);
    vrkMap_C* map = store.CreateMap(kVrkMap, name.c_str(), nullptr, nullptr, 0);
    for (int i = 0; map && i < kWayPointsPerSave; ++i)
      store.CreateWayPoint(kVrkWP, nullptr, duPoint_C(i, n), duCoordinate_C(8.0 + i, 47.0, 400.0), map,
                           nullptr, nullptr, i, 0, 0, 0, 0, 0, 0);
    const std::string begin = "b" + std::to_string(n) + "\n";
    if (write(pipeOut, begin.data(), begin.size()) < 0) _exit(3);
    if (!store.Commit()) _exit(4);
    const std::string done = "c" + std::to_string(n) + "\n";
    if (write(pipeOut, done.data(), done.size()) < 0) _exit(3);
  }
}

class vrkObjStoreKillTest : public testsupport::TempDirTest {};

TEST_F(vrkObjStoreKillTest, FileHoldsTheLastSaveAfterEachKill) {
  const std::u16string path = utFromUtf8((tempPath() / "kill.db").string());
  std::mt19937 random(20261215);
  int saved = 0;
  for (int round = 0; round < 5; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      Writer(path, fds[1]);
    }
    close(fds[1]);
    // The kill comes at a random moment after the writer got going; in the first round only after
    // its first save, so that a slow machine still tests a file with saved content.
    std::string messages;
    char buffer[4096];
    const char awaited = round == 0 ? 'c' : 'b';
    while (messages.find(awaited) == std::string::npos) {
      const ssize_t n = read(fds[0], buffer, sizeof buffer);
      if (n <= 0) break;
      messages.append(buffer, static_cast<size_t>(n));
    }
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 400)(random)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
    // The last messages tell what the file must hold: the last completed save, or the one in
    // progress when the kill came in the middle of it.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
      messages.append(buffer, static_cast<size_t>(n));
    close(fds[0]);
    int lastDone = saved, inProgress = 0;
    for (size_t at = 0; at < messages.size();) {
      const size_t end = messages.find('\n', at);
      if (end == std::string::npos) break;
      const int n = std::stoi(messages.substr(at + 1, end - at - 1));
      if (messages[at] == 'c') {
        lastDone = n;
        inProgress = 0;
      } else {
        inProgress = n;
      }
      at = end + 1;
    }

    vrkObjStore_C store;
    ASSERT_TRUE(store.Open(kVrkObjectTypes, path.c_str(), nullptr))
        << utToUtf8(store.GetMessage()) << " after messages: " << messages;
    const int maps = store.GetDB()->GetTable(kVrkMap)->GetHighest();
    if (inProgress && maps == inProgress) lastDone = inProgress;
    EXPECT_EQ(maps, lastDone) << "round " << round;
    EXPECT_EQ(store.GetDB()->GetTable(kVrkWP)->GetHighest(), lastDone * kWayPointsPerSave)
        << "round " << round;
    for (int n = 1; n <= maps; ++n) {
      auto* map = static_cast<vrkMap_C*>(store.Find(kVrkMap, n));
      ASSERT_NE(map, nullptr);
      EXPECT_EQ(std::u16string(map->name), MapName(n)) << "round " << round;
    }
    EXPECT_GE(lastDone, saved) << "round " << round;
    saved = lastDone;
  }
  EXPECT_GT(saved, 0) << "no save ever finished";
}

}  // namespace
