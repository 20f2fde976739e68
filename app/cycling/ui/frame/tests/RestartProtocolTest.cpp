#include <gtest/gtest.h>

#include <future>

#include "InstanceLock.h"
#include "QtAppTest.h"
#include "RestartProtocol.h"
#include "ScopedEnv.h"

namespace {

class RestartProtocolTest : public testsupport::TempDirTest {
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
  old.release();
  EXPECT_TRUE(waiting.get());
  EXPECT_TRUE(WaitForRestartMutex(std::chrono::milliseconds(0)));
}

TEST_F(RestartProtocolTest, RestartSwitchAnywhereInTheArguments) {
  struct Case {
    std::vector<const char*> argv;
    bool restart;
  };
  const Case cases[] = {{{"Velorit"}, false},
                        {{"Velorit", "--Restart"}, true},
                        {{"Velorit", "-x", "a--Restartb"}, true},
                        {{"Velorit", "--restart"}, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(IsRestartLaunch(static_cast<int>(c.argv.size()), c.argv.data()), c.restart) << c.argv.size();
  }
}

}  // namespace
