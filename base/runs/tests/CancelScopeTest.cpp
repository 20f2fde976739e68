#include "CancelScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

using namespace std::chrono_literals;

TEST(CancelScopeTest, TheInnermostScopeOfTheThreadCounts) {
  std::atomic<bool> outer{false};
  std::atomic<bool> inner{true};
  EXPECT_EQ(CancelScope::Current(), nullptr);
  EXPECT_FALSE(CancelScope::Cancelled());
  {
    const CancelScope first(&outer);
    EXPECT_FALSE(CancelScope::Cancelled());
    {
      const CancelScope second(&inner);
      EXPECT_EQ(CancelScope::Current(), &inner);
      EXPECT_TRUE(CancelScope::Cancelled());
      // Another thread has scopes of its own.
      bool elsewhere = true;
      std::thread([&elsewhere] { elsewhere = CancelScope::Cancelled(); }).join();
      EXPECT_FALSE(elsewhere);
    }
    EXPECT_EQ(CancelScope::Current(), &outer);
    outer = true;
    EXPECT_TRUE(CancelScope::Cancelled());
  }
  EXPECT_EQ(CancelScope::Current(), nullptr);
}

// A pause goes its whole span unless the flag is set; once it is, the pause ends (a pause of an
// hour here: the test's own time-out is the failure).
TEST(CancelScopeTest, APauseEndsOnceTheFlagIsSet) {
  std::atomic<bool> cancel{false};
  const CancelScope scope(&cancel);
  EXPECT_TRUE(CancelScope::Pause(1ms));
  std::atomic<bool> pausing{false};
  std::thread setter([&] {
    while (!pausing) std::this_thread::yield();
    cancel = true;
  });
  pausing = true;
  EXPECT_FALSE(CancelScope::Pause(1h));
  setter.join();
  EXPECT_FALSE(CancelScope::Pause(1h)) << "a pause after the cancel ends at once";
}

}  // namespace
