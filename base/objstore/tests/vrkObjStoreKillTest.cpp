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

#include "ObjStoreSaves.h"
#include "TempDir.h"

namespace {

using objstore_saves::kWayPointsPerSave;
using objstore_saves::MapName;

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
      objstore_saves::WriteUntilKilled(path, testsupport::SaveReporter(fds[1]));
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
