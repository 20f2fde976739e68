/*
 * Checks how a restarted program waits for its predecessor: the old instance holds the restart
 * lock, and the new one waits until it is released or a time bound runs out. The tests play the
 * old instance with a lock of their own and call the waits against it, with and without a window.
 * The last test covers how a launch is recognised as a restart from its arguments.
 */
#include <gtest/gtest.h>

#include <QTimer>

#include <future>
#include <thread>

#include "InstanceLock.h"
#include "QtAppTest.h"
#include "velorit/ui/frame/RestartProtocol.h"
#include "ScopedEnv.h"

namespace {

class RestartProtocolTest : public testsupport::QtAppTest {
 protected:
  RestartProtocolTest() : m_runtime("XDG_RUNTIME_DIR", tempPath().string()) {}

 private:
  testsupport::ScopedEnv m_runtime;
};

TEST_F(RestartProtocolTest, TheNewInstanceWaitsForTheOldOneAndGivesUpAfterTheBound) {
  platform::InstanceLock old(kRestartLockName);
  ASSERT_EQ(old.tryAcquire(), platform::InstanceLock::State::kAcquired);
  EXPECT_FALSE(WaitForRestartMutex(std::chrono::milliseconds(100)));
  auto waiting = std::async(std::launch::async, [] { return WaitForRestartMutex(std::chrono::seconds(30)); });
  // The release may come before or after the other thread's first try; both orders end in true,
  // well before the 30 seconds.
  old.release();
  EXPECT_TRUE(waiting.get());
  // A bound of zero still tries once, and succeeds only if the wait before it did not keep the
  // lock.
  EXPECT_TRUE(WaitForRestartMutex(std::chrono::milliseconds(0)));
}

// The wait goes through the sleep it is given; on the GUI thread its window keeps the events going
// (a timer of the program's fires meanwhile) until the bound.
TEST_F(RestartProtocolTest, TheWaitSleepsThroughItsSleepAndTheShownOneKeepsTheEventsGoing) {
  app();
  platform::InstanceLock old(kRestartLockName);
  ASSERT_EQ(old.tryAcquire(), platform::InstanceLock::State::kAcquired);
  int sleeps = 0;
  EXPECT_FALSE(WaitForRestartMutex(std::chrono::milliseconds(200), [&sleeps](int32_t ms) {
    ++sleeps;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
  }));
  EXPECT_GT(sleeps, 0);
  int ticks = 0;
  QTimer timer;
  QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
  timer.start(20);
  EXPECT_FALSE(WaitForRestartMutexShown(std::chrono::milliseconds(400)));
  // A 20 ms timer could fire about 20 times in 400 ms; asking for more than 3 leaves room for a
  // slow machine.
  EXPECT_GT(ticks, 3);
}

TEST_F(RestartProtocolTest, RestartSwitchAnywhereInTheArguments) {
  struct Case {
    std::vector<const char*> argv;
    bool restart;
  };
  // The switch is found inside a longer argument too, but its case counts.
  const Case cases[] = {{{"Velorit"}, false},
                        {{"Velorit", "--Restart"}, true},
                        {{"Velorit", "-x", "a--Restartb"}, true},
                        {{"Velorit", "--restart"}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsRestartLaunch(static_cast<int>(c.argv.size()), c.argv.data()), c.restart) << c.argv.size();
  }
}

}  // namespace
