#include "PseudoTerminal.h"
#include "SerialDevice.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <thread>

#include "TempDir.h"

namespace platform {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using LC = SerialLineState::LineControl;

class SerialDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty_.isOpen());
    ASSERT_TRUE(device_.open(pty_.devicePath()).ok());
  }

  // The pseudo-terminal hands bytes over asynchronously; wait until the count shows up.
  size_t waitForQueued(size_t wanted) {
    size_t queued = 0;
    for (auto end = Clock::now() + 5s; Clock::now() < end; std::this_thread::sleep_for(1ms)) {
      EXPECT_TRUE(device_.bytesWaiting(queued).ok());
      if (queued >= wanted) break;
    }
    return queued;
  }

  std::string readAll(size_t count) {
    std::string bytes(count, '\0');
    size_t got = 0;
    EXPECT_TRUE(device_.read(bytes.data(), bytes.size(), got).ok());
    bytes.resize(got);
    return bytes;
  }

  PseudoTerminal pty_;
  SerialDevice device_;
};

TEST_F(SerialDeviceTest, WritesReachTheFarEndAndRepliesAreCountedAndRead) {
  size_t written = 0;
  ASSERT_TRUE(device_.write("$PING*00\r\n", 10, written).ok());
  EXPECT_EQ(written, 10u);
  EXPECT_EQ(pty_.receive(2s), "$PING*00\r\n");

  std::string reply("\x00\x01\xff reply", 9);
  ASSERT_TRUE(pty_.send(reply));
  ASSERT_EQ(waitForQueued(reply.size()), reply.size());
  EXPECT_EQ(readAll(reply.size()), reply);
  size_t queued = 1;
  EXPECT_TRUE(device_.bytesWaiting(queued).ok());
  EXPECT_EQ(queued, 0u);
}

TEST_F(SerialDeviceTest, ReadTimeoutsAreHonoured) {
  struct Case {
    const char* name;
    SerialTimeouts timeouts;
    std::string sent;
    size_t asked;
    std::string expected;
    std::chrono::milliseconds atLeast;
  };
  const uint32_t kNoWait = SerialTimeouts::kNoWait;
  const Case cases[] = {
      {"total constant, nothing sent", {0, 0, 60, 0, 0}, "", 8, "", 60ms},
      {"total constant, fewer bytes than asked", {0, 0, 60, 0, 0}, "abc", 8, "abc", 60ms},
      {"total multiplier per byte", {0, 10, 0, 0, 0}, "", 5, "", 50ms},
      {"all asked bytes end the wait", {0, 0, 60000, 0, 0}, "abcd", 4, "abcd", 0ms},
      {"queued bytes only", {kNoWait, 0, 0, 0, 0}, "", 8, "", 0ms},
      {"queued bytes only, some queued", {kNoWait, 0, 0, 0, 0}, "xy", 8, "xy", 0ms},
      {"first byte ends the wait", {kNoWait, kNoWait, 60000, 0, 0}, "q", 8, "q", 0ms},
      {"first byte never comes", {kNoWait, kNoWait, 40, 0, 0}, "", 8, "", 40ms},
      {"gap between bytes ends the wait", {30, 0, 0, 0, 0}, "ab", 8, "ab", 30ms},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(device_.setTimeouts(c.timeouts).ok());
    if (!c.sent.empty()) {
      ASSERT_TRUE(pty_.send(c.sent));
      ASSERT_EQ(waitForQueued(c.sent.size()), c.sent.size());
    }
    auto start = Clock::now();
    EXPECT_EQ(readAll(c.asked), c.expected);
    EXPECT_GE(Clock::now() - start, c.atLeast);
  }
}

TEST_F(SerialDeviceTest, AnUnpluggedDeviceFailsReadsAndWrites) {
  ASSERT_TRUE(device_.setTimeouts({0, 0, 1000, 0, 1000}).ok());
  pty_.hangUp();
  char byte = 0;
  size_t count = 0;
  EXPECT_EQ(device_.read(&byte, 1, count).code, EIO);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(device_.write("x", 1, count).code, EIO);
}

TEST_F(SerialDeviceTest, OnlyOneHolderAtATime) {
  SerialDevice second;
  EXPECT_EQ(second.open(pty_.devicePath()).code, EBUSY);
  EXPECT_FALSE(second.isOpen());

  // The tty itself is marked exclusive too, which keeps out programs that do not take the lock.
  int fd = ::open(pty_.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd >= 0) {  // root may open it anyway; the flag is what matters
    int exclusive = 0;
    EXPECT_EQ(::ioctl(fd, TIOCGEXCL, &exclusive), 0);
    EXPECT_EQ(exclusive, 1);
    ::close(fd);
  }

  device_.close();
  EXPECT_TRUE(second.open(pty_.devicePath()).ok());
}

TEST_F(SerialDeviceTest, SupportedLineSettingsAreApplied) {
  struct Case {
    const char* name;
    uint32_t baud;
    SerialLineState::StopBits stopBits;
    bool hardwareFlow;
    bool xonXoff;
  };
  const Case cases[] = {
      {"4800, one stop bit", 4800, SerialLineState::StopBits::kOne, false, false},
      {"115200, two stop bits", 115200, SerialLineState::StopBits::kTwo, false, false},
      {"460800, CTS/RTS", 460800, SerialLineState::StopBits::kOne, true, false},
      {"9600, XON/XOFF", 9600, SerialLineState::StopBits::kOne, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialLineState wanted;
    ASSERT_TRUE(device_.getState(wanted).ok());
    wanted.baudRate = c.baud;
    wanted.stopBits = c.stopBits;
    wanted.ctsOutputFlow = c.hardwareFlow;
    wanted.rtsControl = c.hardwareFlow ? LC::kHandshake : LC::kEnable;
    wanted.xonXoffInput = wanted.xonXoffOutput = c.xonXoff;
    wanted.xonChar = 0x11;
    wanted.xoffChar = 0x13;
    wanted.xonLimit = 100;
    wanted.xoffLimit = 100;
    ASSERT_TRUE(device_.setState(wanted).ok());
    SerialLineState got;
    ASSERT_TRUE(device_.getState(got).ok());
    EXPECT_EQ(got.baudRate, c.baud);
    EXPECT_EQ(got.stopBits, c.stopBits);
    EXPECT_EQ(got.ctsOutputFlow, c.hardwareFlow);
    EXPECT_EQ(got.rtsControl, wanted.rtsControl);
    EXPECT_EQ(got.xonXoffOutput, c.xonXoff);
    EXPECT_EQ(got.xonXoffInput, c.xonXoff);
    EXPECT_EQ(got.xonChar, 0x11);
    EXPECT_EQ(got.xoffChar, 0x13);
    EXPECT_EQ(got.xonLimit, 100);
  }
}

TEST_F(SerialDeviceTest, SettingsThisSystemCannotApplyAreRefusedAndChangeNothing) {
  struct Case {
    const char* name;
    void (*change)(SerialLineState&);
    int code;
  };
  const Case cases[] = {
      {"1.5 stop bits", [](SerialLineState& s) { s.stopBits = SerialLineState::StopBits::kOneAndHalf; },
       ENOTSUP},
      {"DSR flow control", [](SerialLineState& s) { s.dsrOutputFlow = true; }, ENOTSUP},
      {"DSR sensitivity", [](SerialLineState& s) { s.dsrSensitivity = true; }, ENOTSUP},
      {"DTR handshake", [](SerialLineState& s) { s.dtrControl = LC::kHandshake; }, ENOTSUP},
      {"RTS toggle", [](SerialLineState& s) { s.rtsControl = LC::kToggle; }, ENOTSUP},
      {"CTS flow without RTS handshake", [](SerialLineState& s) { s.ctsOutputFlow = true; }, ENOTSUP},
      {"RTS handshake without CTS flow", [](SerialLineState& s) { s.rtsControl = LC::kHandshake; }, ENOTSUP},
      {"non-standard rate", [](SerialLineState& s) { s.baudRate = 14400; }, EINVAL},
      {"rate above 460800", [](SerialLineState& s) { s.baudRate = 921600; }, EINVAL},
      {"rate 0", [](SerialLineState& s) { s.baudRate = 0; }, EINVAL},
      // A pseudo-terminal always carries 8 bits without parity; the device end says what it dropped.
      {"parity the driver drops", [](SerialLineState& s) { s.parity = SerialLineState::Parity::kEven; },
       ENOTSUP},
      {"7 bits the driver drops", [](SerialLineState& s) { s.dataBits = 7; }, ENOTSUP},
      {"9 data bits", [](SerialLineState& s) { s.dataBits = 9; }, EINVAL},
      {"4 data bits", [](SerialLineState& s) { s.dataBits = 4; }, EINVAL},
  };
  SerialLineState before;
  ASSERT_TRUE(device_.getState(before).ok());
  before.baudRate = 57600;
  ASSERT_TRUE(device_.setState(before).ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SerialLineState wanted = before;
    c.change(wanted);
    SerialStatus status = device_.setState(wanted);
    EXPECT_EQ(status.code, c.code);
    EXPECT_FALSE(status.refusal.empty());
    SerialLineState after;
    ASSERT_TRUE(device_.getState(after).ok());
    EXPECT_EQ(after.baudRate, 57600u);
    EXPECT_EQ(after.stopBits, before.stopBits);
    EXPECT_EQ(after.ctsOutputFlow, before.ctsOutputFlow);
  }
}

TEST_F(SerialDeviceTest, ReopeningKeepsTheLineSettings) {
  SerialLineState wanted;
  ASSERT_TRUE(device_.getState(wanted).ok());
  wanted.baudRate = 2400;
  wanted.stopBits = SerialLineState::StopBits::kTwo;
  wanted.xonXoffOutput = wanted.xonXoffInput = true;
  ASSERT_TRUE(device_.setState(wanted).ok());
  device_.close();
  ASSERT_TRUE(device_.open(pty_.devicePath()).ok());
  SerialLineState got;
  ASSERT_TRUE(device_.getState(got).ok());
  EXPECT_EQ(got.baudRate, 2400u);
  EXPECT_EQ(got.stopBits, SerialLineState::StopBits::kTwo);
  EXPECT_TRUE(got.xonXoffOutput);
  EXPECT_TRUE(got.xonXoffInput);
}

TEST(SerialDeviceClosedTest, EveryCallOnAClosedDeviceFailsWithBadHandle) {
  SerialDevice device;
  EXPECT_FALSE(device.isOpen());
  device.close();
  SerialLineState state;
  size_t count = 7;
  char byte = 0;
  EXPECT_EQ(device.getState(state).code, EBADF);
  EXPECT_EQ(device.setState(state).code, EBADF);
  EXPECT_EQ(device.setTimeouts({}).code, EBADF);
  EXPECT_EQ(device.setQueueSizes(8194, 1024).code, EBADF);
  EXPECT_EQ(device.read(&byte, 1, count).code, EBADF);
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(device.write(&byte, 1, count).code, EBADF);
  EXPECT_EQ(device.bytesWaiting(count).code, EBADF);
}

TEST(SerialDeviceClosedTest, PathsThatAreNoSerialDeviceDoNotOpen) {
  testsupport::TempDir dir;
  auto file = dir.writeFile("plain.txt", "not a tty");
  SerialDevice device;
  EXPECT_EQ(device.open((dir / "missing").string()).code, ENOENT);
  EXPECT_EQ(device.open(file.string()).code, ENOTTY);
  EXPECT_FALSE(device.isOpen());
}

TEST(SerialDeviceClosedTest, TheAccessGroupIsReadFromTheFile) {
  testsupport::TempDir dir;
  const auto file = dir.writeFile("ttyUSB0", "");
  const group* own = ::getgrgid(::getegid());
  ASSERT_NE(own, nullptr);
  // Root may hand the file to the serial ports' group; others keep their own.
  const group* dialout = ::geteuid() == 0 ? ::getgrnam("dialout") : nullptr;
  const std::string expected = dialout ? dialout->gr_name : own->gr_name;
  if (dialout) {
    ASSERT_EQ(::chown(file.c_str(), static_cast<uid_t>(-1), dialout->gr_gid), 0);
  }
  struct Case {
    const char* name;
    mode_t mode;
    std::string group;
  };
  const Case cases[] = {
      {"group reads and writes", 0660, expected},
      {"group only reads", 0640, ""},
      {"group only writes", 0620, ""},
      {"no group rights", 0600, ""},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(::chmod(file.c_str(), c.mode), 0) << c.name;
    EXPECT_EQ(SerialDevice::accessGroup(file.string()), c.group) << c.name;
  }
  EXPECT_EQ(SerialDevice::accessGroup((dir / "missing").string()), "");
}

TEST(SerialDeviceClosedTest, ErrorTextsComeFromTheSystem) {
  EXPECT_FALSE(SerialDevice::errorText(ENOENT).empty());
  EXPECT_TRUE(SerialDevice::errorText(99999).empty());
}

}  // namespace
}  // namespace platform
