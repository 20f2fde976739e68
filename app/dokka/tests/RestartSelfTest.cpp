#include "dokka/RestartSelf.h"

#include "dokka/tests/DokkaFixture.h"

namespace {

class RestartSelfTest : public DokkaFixture {};

TEST_F(RestartSelfTest, StartsACopyWithTheRestartSwitchAndKeepsTheLock) {
  const std::filesystem::path dokka = installStub(dokkaFolder() / "Dokka");
  platform::InstanceLock lock(kRestartLockName);
  EXPECT_TRUE(RestartSelf(lock, dokka.string()));
  EXPECT_EQ(argumentsOf(dokka), (std::vector<std::string>{dokka.string(), "--Restart"}));
  EXPECT_TRUE(lock.isHeld());
  platform::InstanceLock velorit(kRestartLockName);
  EXPECT_EQ(velorit.tryAcquire(), platform::InstanceLock::State::kHeldElsewhere)
      << "a restarting Velorit waits for Dokka to end";
}

TEST_F(RestartSelfTest, NoCopyWhenTheLockCannotBeHadOrTheProgramCannotStart) {
  const std::filesystem::path dokka = installStub(dokkaFolder() / "Dokka");
  {
    testsupport::ScopedEnv noFolder("XDG_RUNTIME_DIR", (tempPath() / "missing").string());
    platform::InstanceLock lock(kRestartLockName);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RestartSelf(lock, dokka.string()));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no restart"), std::string::npos);
    EXPECT_FALSE(wasStarted(dokka));
  }
  platform::InstanceLock lock(kRestartLockName);
  for (const std::string& program : {std::string(), (tempPath() / "gone").string()}) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RestartSelf(lock, program)) << program;
    EXPECT_NE(testing::internal::GetCapturedStderr().find("could not be started"), std::string::npos);
  }
}

}  // namespace
