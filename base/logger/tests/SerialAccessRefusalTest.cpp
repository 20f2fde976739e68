#include "SerialAccessRefusal.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "CSerialPort.h"
#include "Environment.h"
#include "LoggerResult.h"
#include "RefusedDevice.h"
#include "SerialDevice.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

class SerialAccessRefusalTest : public testsupport::TempDirTest {
 protected:
  // The devices offered as the only ports, COM1 onwards.
  void offer(const std::string& list) {
    sysRoot_.emplace(platform::env::kSysRoot, (tempPath() / "no-sys").string());
    ports_.emplace(platform::env::kVirtualPorts, list);
  }
  static bool openCom1(CSerialPort& port) {
    port.Open(1, 115200, 2, 8, 0, 0);
    return port.IsOpen();
  }

  void SetUp() override { TakeSerialAccessRefusal(); }

  std::optional<testsupport::ScopedEnv> sysRoot_;
  std::optional<testsupport::ScopedEnv> ports_;
};

TEST_F(SerialAccessRefusalTest, TheMessageNamesTheDeviceAndTheGroupToJoin) {
  struct Case {
    const char* name;
    SerialAccessRefusal refusal;
    std::u16string text;
  };
  const Case cases[] = {
      {"group may open it",
       {"/dev/ttyUSB0", "dialout"},
       u"No permission to open the serial port /dev/ttyUSB0. Members of the group \"dialout\" may open it: "
       u"add your user to that group (sudo usermod -aG dialout $USER) and log in again."},
      {"no group may open it", {"/dev/ttyS3", ""}, u"No permission to open the serial port /dev/ttyS3."},
  };
  for (const Case& c : cases) EXPECT_EQ(SerialAccessMessage(c.refusal), c.text) << c.name;
}

TEST_F(SerialAccessRefusalTest, APortRefusedForLackOfRightsIsNotedWithItsGroup) {
  const std::string refused = testsupport::RefusedDevicePath();
  if (refused.empty()) GTEST_SKIP() << "no read-only sysfs attribute here";
  offer(refused);
  CSerialPort port;
  EXPECT_FALSE(openCom1(port));
  std::optional<SerialAccessRefusal> noted = TakeSerialAccessRefusal();
  ASSERT_TRUE(noted.has_value());
  EXPECT_EQ(noted->device, refused);
  EXPECT_EQ(noted->group, "") << "the attribute's group has no write right";
  EXPECT_FALSE(TakeSerialAccessRefusal().has_value()) << "taken once";

  // The failed connection then reports the refusal, once; later ones the plain failure.
  EXPECT_FALSE(openCom1(port));
  EXPECT_EQ(LoggerErrorText(LoggerResult::kNoConnection),
            u"No permission to open the serial port " + utFromUtf8(refused) + u".");
  EXPECT_EQ(LoggerErrorText(LoggerResult::kNoConnection), u"Failed to connect GPS module!");
}

TEST_F(SerialAccessRefusalTest, OnlyALackOfRightsIsNoted) {
  const auto device = temp().writeFile("ttyUSB0", "");
  std::filesystem::permissions(device,
                               std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                   std::filesystem::perms::group_read | std::filesystem::perms::group_write);
  const std::string group = platform::SerialDevice::accessGroup(device.string());
  ASSERT_FALSE(group.empty());
  struct Case {
    const char* name;
    int code;
    bool noted;
  };
  const Case cases[] = {
      {"permission denied", EACCES, true}, {"operation not permitted", EPERM, true}, {"busy", EBUSY, false},
      {"missing", ENOENT, false},          {"no terminal", ENOTTY, false},
  };
  for (const Case& c : cases) {
    NoteSerialOpenFailure(device.string(), c.code);
    const std::optional<SerialAccessRefusal> noted = TakeSerialAccessRefusal();
    ASSERT_EQ(noted.has_value(), c.noted) << c.name;
    if (!noted) continue;
    EXPECT_EQ(noted->device, device.string()) << c.name;
    EXPECT_EQ(noted->group, group) << c.name << ": read from the file";
  }
  // A port that is missing or no terminal is a plain failure to connect.
  offer((tempPath() / "missing").string() + ":" + device.string());
  CSerialPort port;
  EXPECT_FALSE(openCom1(port));
  port.Open(2, 115200, 2, 8, 0, 0);
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(TakeSerialAccessRefusal().has_value());
}

}  // namespace
