#include <gtest/gtest.h>

#include <optional>

#include "dokka/tests/DokkaFixture.h"
#include "dokka/DokkaPlug.h"
#include "dokka/DokkaPortWatch.h"
#include "FakeParamLogger.h"
#include "dokka/IsLoggerOnPort.h"
#include "RefusedDevice.h"
#include "utUtf8Text.h"

namespace {

using Event = DokkaPortWatch::Event;

constexpr const char* kAdapter = "Prolific USB-to-Serial Comm Port";

// Loggers on pseudo-terminals offered as ports, through the real serial layer and link.
class DokkaPlugInTest : public DokkaFixture {
 protected:
  void offer(const std::vector<std::pair<std::string, std::string>>& ports) {
    std::string list;
    for (const auto& [path, description] : ports)
      list += (list.empty() ? "" : ":") + path + "=" + description;
    ports_.reset();
    ports_.emplace(platform::env::kVirtualPorts, list);
  }

  DokkaPrograms programs() const {
    // None of the three runs: the rule itself is tested against fixed process lists.
    return DokkaPrograms(dokkaFolder(), [](std::vector<std::string>& names) {
      names.clear();
      return true;
    });
  }

  static LaunchResult startForPlug(const DokkaPrograms& programs) {
    return StartProgramForPlug(programs, [] { return std::optional<int32_t>(); });
  }

  std::optional<testsupport::ScopedEnv> ports_;
};

TEST_F(DokkaPlugInTest, PluggedLoggerStartsTheDefaultProgramWithReadLogOnce) {
  const std::filesystem::path velorit = installProgram("Velorit");
  SetDefaultProgramForPlug(kProgramVelorit);
  FakeParamLogger logger({});
  FakeParamLogger elsewhere({});
  // A port of the adapter that is no serial device: opening it fails.
  const std::filesystem::path broken = temp().writeFile("broken-port", "");
  DokkaPortWatch watch([](uint32_t port) { return IsLoggerOnPort(port); });
  EXPECT_EQ(watch.WatchPorts(), Event::kNone) << "nothing plugged in";

  const std::vector<std::pair<std::string, std::string>> plugged = {
      {broken.string(), kAdapter}, {elsewhere.devicePath(), "USB Modem"}, {logger.devicePath(), kAdapter}};
  offer(plugged);
  const uint32_t brokenPort = comNumberOf(broken.string());
  const uint32_t loggerPort = comNumberOf(logger.devicePath());
  ASSERT_EQ(watch.WatchPorts(), Event::kLoggerFound);
  EXPECT_EQ(watch.GetLoggerPort(), loggerPort) << "the broken port did not stop the pass";
  EXPECT_TRUE(watch.IsProbed(brokenPort));
  EXPECT_EQ(elsewhere.state().bytesIn, 0u) << "a port of another description is never written to";
  EXPECT_EQ(startForPlug(programs()), LaunchResult::kStarted);
  EXPECT_EQ(argumentsOf(velorit), (std::vector<std::string>{velorit.string(), "/readLog"}));

  const size_t asked = logger.state().requests.size();
  EXPECT_GT(asked, 0u);
  for (int pass = 0; pass < 3; ++pass) EXPECT_EQ(watch.WatchPorts(), Event::kNone) << pass;
  EXPECT_EQ(logger.state().requests.size(), asked) << "a recognised logger is left alone";

  offer({plugged[0], plugged[1]});
  EXPECT_EQ(watch.WatchPorts(), Event::kLoggerGone);
  std::filesystem::remove(velorit.string() + ".argv");
  offer(plugged);
  ASSERT_EQ(watch.WatchPorts(), Event::kLoggerFound) << "plugged in again";
  EXPECT_EQ(startForPlug(programs()), LaunchResult::kStarted);
  EXPECT_EQ(argumentsOf(velorit), (std::vector<std::string>{velorit.string(), "/readLog"}));
  EXPECT_EQ(elsewhere.state().bytesIn, 0u);
}

TEST_F(DokkaPlugInTest, DeviceOfAnotherMakerIsNoLogger) {
  FakeParamLogger other({.deviceName = "ACME GT-100"});
  offer({{other.devicePath(), kAdapter}});
  const uint32_t port = comNumberOf(other.devicePath());
  EXPECT_FALSE(IsLoggerOnPort(port));
  EXPECT_FALSE(IsLoggerOnPort(0)) << "no port 0";
  EXPECT_FALSE(IsLoggerOnPort(port + 1)) << "no such port";
}

TEST_F(DokkaPlugInTest, APortRefusedForLackOfRightsIsNamedInTheLog) {
  const std::string refused = testsupport::RefusedDevicePath();
  if (refused.empty()) GTEST_SKIP() << "no read-only sysfs attribute here";
  offer({{refused, kAdapter}});
  testing::internal::CaptureStderr();
  EXPECT_FALSE(IsLoggerOnPort(comNumberOf(refused)));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "Dokka: No permission to open the serial port " + refused + ".\n");
  // The same text waits for the window that tells the user, once.
  EXPECT_EQ(TakeRefusedPortNotice(), utFromUtf8("No permission to open the serial port " + refused + "."));
  EXPECT_EQ(TakeRefusedPortNotice(), std::nullopt);
  // A port that is only missing leaves no line and nothing to tell.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(IsLoggerOnPort(comNumberOf(refused) + 1));
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(TakeRefusedPortNotice(), std::nullopt);
}

}  // namespace
