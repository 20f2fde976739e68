#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Line parameters of a serial port, as the callers set them: rate, frame, flow control and the
// software flow characters.
struct SerialLineState {
  enum class Parity : uint8_t { kNone, kOdd, kEven, kMark, kSpace };
  enum class StopBits : uint8_t { kOne, kOneAndHalf, kTwo };
  // Modem control lines: held low, held high, or driven by the receiver (handshake).
  enum class LineControl : uint8_t { kDisable, kEnable, kHandshake, kToggle };

  uint32_t baudRate = 9600;
  uint8_t dataBits = 8;
  Parity parity = Parity::kNone;
  StopBits stopBits = StopBits::kOne;
  bool ctsOutputFlow = false;
  bool dsrOutputFlow = false;
  bool dsrSensitivity = false;
  LineControl dtrControl = LineControl::kEnable;
  LineControl rtsControl = LineControl::kEnable;
  bool xonXoffOutput = false;
  bool xonXoffInput = false;
  char xonChar = 0x11;
  char xoffChar = 0x13;
  // Queue fill levels for software flow control. The kernel picks its own; these are kept as given.
  uint16_t xonLimit = 0;
  uint16_t xoffLimit = 0;
};

// Read and write time-outs in milliseconds, with the meaning of the serial API the callers were
// written for: a read waits at most readTotalMultiplier * count + readTotalConstant, and gives up
// early when more than readInterval passes between two bytes. readInterval = kNoWait with both
// read totals 0 returns at once with what is queued. All zero: no time-out.
struct SerialTimeouts {
  static constexpr uint32_t kNoWait = 0xFFFFFFFF;

  uint32_t readInterval = 0;
  uint32_t readTotalMultiplier = 0;
  uint32_t readTotalConstant = 0;
  uint32_t writeTotalMultiplier = 0;
  uint32_t writeTotalConstant = 0;
};

// Outcome of a serial call: an errno value (0 on success) and, for a setting this system cannot
// apply, a sentence saying which.
struct SerialStatus {
  int code = 0;
  std::string_view refusal;

  bool ok() const { return code == 0; }
};

// One open serial device file (a tty), held exclusively: no other program can open it while this
// object holds it. Closed objects answer every call with EBADF.
class SerialDevice {
 public:
  SerialDevice() = default;
  ~SerialDevice();
  SerialDevice(const SerialDevice&) = delete;
  SerialDevice& operator=(const SerialDevice&) = delete;

  // Opens the device for raw bytes, keeping the line settings it had. EBUSY when another holder has
  // it.
  SerialStatus open(const std::string& path);
  void close();
  bool isOpen() const { return fd_ >= 0; }

  SerialStatus getState(SerialLineState& state) const;
  SerialStatus setState(const SerialLineState& state);
  SerialStatus setTimeouts(const SerialTimeouts& timeouts);
  // The kernel sizes its own queues; this only checks that the device is open.
  SerialStatus setQueueSizes(uint32_t inputSize, uint32_t outputSize);

  // Waits as the time-outs say; a time-out is not an error, it gives fewer bytes. A device that
  // went away (unplugged, other end closed) gives EIO.
  SerialStatus read(void* buffer, size_t count, size_t& bytesRead);
  SerialStatus write(const void* buffer, size_t count, size_t& bytesWritten);
  SerialStatus bytesWaiting(size_t& count) const;
  // Waits at most `milliseconds` for received bytes, or for the device to go away (then a read
  // tells why); `ready` is false when the time passed without either.
  SerialStatus waitReadable(uint32_t milliseconds, bool& ready) const;

  // The group whose members may read and write the device file (on Debian "dialout" for serial
  // ports); empty when the file has none or its group has not both rights.
  static std::string accessGroup(const std::string& path);
  // System text of an errno value; empty when the system has none.
  static std::string errorText(int code);

 private:
  int fd_ = -1;
  SerialTimeouts timeouts_;
  uint16_t xonLimit_ = 0;
  uint16_t xoffLimit_ = 0;
};

}  // namespace platform
