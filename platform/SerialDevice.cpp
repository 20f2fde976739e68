#include "SerialDevice.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

namespace platform {
namespace {

using Clock = std::chrono::steady_clock;

struct BaudRow {
  uint32_t rate;
  speed_t code;
};

constexpr BaudRow kBaudRates[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800},
};

std::optional<speed_t> speedCode(uint32_t rate) {
  for (const BaudRow& row : kBaudRates) {
    if (row.rate == rate) return row.code;
  }
  return std::nullopt;
}

uint32_t speedRate(speed_t code) {
  for (const BaudRow& row : kBaudRates) {
    if (row.code == code) return row.rate;
  }
  return 0;
}

SerialStatus failure(int code) { return SerialStatus{code, {}}; }
SerialStatus lastError() { return failure(errno); }
SerialStatus refused(int code, std::string_view why) { return SerialStatus{code, why}; }

// The settings that this system's serial drivers cannot carry out.
SerialStatus checkSupported(const SerialLineState& state) {
  using LC = SerialLineState::LineControl;
  if (!speedCode(state.baudRate)) {
    return refused(EINVAL, "The baud rate is not a standard rate from 50 to 460800.");
  }
  if (state.dataBits < 5 || state.dataBits > 8) return refused(EINVAL, "Data bits must be 5 to 8.");
  if (state.stopBits == SerialLineState::StopBits::kOneAndHalf) {
    return refused(ENOTSUP, "1.5 stop bits are not supported by the serial drivers of this system.");
  }
  if (state.dsrOutputFlow) return refused(ENOTSUP, "DSR flow control is not supported on this system.");
  if (state.dsrSensitivity) return refused(ENOTSUP, "DSR sensitivity is not supported on this system.");
  if (state.dtrControl == LC::kHandshake) {
    return refused(ENOTSUP, "DTR handshake flow control is not supported on this system.");
  }
  if (state.dtrControl == LC::kToggle) return refused(EINVAL, "The DTR line has no toggle mode.");
  if (state.rtsControl == LC::kToggle) {
    return refused(ENOTSUP, "RTS toggle mode is not supported on this system.");
  }
  if (state.ctsOutputFlow != (state.rtsControl == LC::kHandshake)) {
    return refused(ENOTSUP,
                   "CTS output flow control and RTS handshake can only be used together on this system.");
  }
  return {};
}

tcflag_t sizeFlag(uint8_t dataBits) {
  switch (dataBits) {
    case 5:
      return CS5;
    case 6:
      return CS6;
    case 7:
      return CS7;
    default:
      return CS8;
  }
}

tcflag_t parityFlags(SerialLineState::Parity parity) {
  using P = SerialLineState::Parity;
  switch (parity) {
    case P::kOdd:
      return PARENB | PARODD;
    case P::kEven:
      return PARENB;
    case P::kMark:
      return PARENB | CMSPAR | PARODD;
    case P::kSpace:
      return PARENB | CMSPAR;
    case P::kNone:
      break;
  }
  return 0;
}

constexpr tcflag_t kFrameFlags = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS;

// Remaining milliseconds until a deadline, for poll(); -1 waits without end.
int pollWait(const std::optional<Clock::time_point>& deadline) {
  if (!deadline) return -1;
  auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1 << 30));
}

std::optional<Clock::time_point> deadlineFor(uint32_t multiplier, uint32_t constant, size_t count) {
  if (multiplier == 0 && constant == 0) return std::nullopt;
  uint64_t ms = uint64_t{multiplier} * count + constant;
  return Clock::now() + std::chrono::milliseconds(std::min<uint64_t>(ms, uint64_t{1} << 40));
}

// Waits for the descriptor to become ready. Returns 1 when ready, 0 on time-out, or -errno; a
// hang-up counts as ready so that the following read or write reports it.
int waitFor(int fd, short events, int waitMs) {
  pollfd p{fd, events, 0};
  for (;;) {
    int n = ::poll(&p, 1, waitMs);
    if (n >= 0) return n;
    if (errno != EINTR) return -errno;
  }
}

}  // namespace

SerialDevice::~SerialDevice() { close(); }

SerialStatus SerialDevice::open(const std::string& path) {
  close();
  int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return lastError();
  auto giveUp = [fd](int code) {
    ::close(fd);
    return failure(code);
  };
  if (!::isatty(fd)) return giveUp(ENOTTY);
  // The lock keeps out every program of the suite (root included); TIOCEXCL keeps out the rest.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) return giveUp(errno == EWOULDBLOCK ? EBUSY : errno);
  if (::ioctl(fd, TIOCEXCL) != 0) return giveUp(errno);
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) return giveUp(errno);
  // No line editing, echo or character translation; rate, frame and flow control (XON/XOFF
  // included) stay as the driver had them until the caller sets them.
  tio.c_iflag &= ~(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXANY | IMAXBEL);
  tio.c_oflag &= ~OPOST;
  tio.c_lflag &= ~(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  tio.c_cflag |= CLOCAL | CREAD;
  // With O_NONBLOCK, VMIN 1 makes an empty queue read as EAGAIN and a hang-up as 0.
  tio.c_cc[VMIN] = 1;
  tio.c_cc[VTIME] = 0;
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) return giveUp(errno);
  fd_ = fd;
  timeouts_ = {};
  xonLimit_ = 0;
  xoffLimit_ = 0;
  return {};
}

void SerialDevice::close() {
  if (fd_ < 0) return;
  ::ioctl(fd_, TIOCNXCL);
  ::close(fd_);
  fd_ = -1;
}

SerialStatus SerialDevice::getState(SerialLineState& state) const {
  using LC = SerialLineState::LineControl;
  using P = SerialLineState::Parity;
  termios tio{};
  if (fd_ < 0) return failure(EBADF);
  if (::tcgetattr(fd_, &tio) != 0) return lastError();
  state = SerialLineState{};
  state.baudRate = speedRate(::cfgetospeed(&tio));
  switch (tio.c_cflag & CSIZE) {
    case CS5:
      state.dataBits = 5;
      break;
    case CS6:
      state.dataBits = 6;
      break;
    case CS7:
      state.dataBits = 7;
      break;
    default:
      state.dataBits = 8;
  }
  if (!(tio.c_cflag & PARENB)) {
    state.parity = P::kNone;
  } else if (tio.c_cflag & CMSPAR) {
    state.parity = (tio.c_cflag & PARODD) ? P::kMark : P::kSpace;
  } else {
    state.parity = (tio.c_cflag & PARODD) ? P::kOdd : P::kEven;
  }
  state.stopBits = (tio.c_cflag & CSTOPB) ? SerialLineState::StopBits::kTwo : SerialLineState::StopBits::kOne;
  // Devices without modem lines (pseudo-terminals) report both lines as raised.
  int lines = TIOCM_DTR | TIOCM_RTS;
  if (::ioctl(fd_, TIOCMGET, &lines) != 0) lines = TIOCM_DTR | TIOCM_RTS;
  bool hardwareFlow = tio.c_cflag & CRTSCTS;
  state.ctsOutputFlow = hardwareFlow;
  state.dtrControl = (lines & TIOCM_DTR) ? LC::kEnable : LC::kDisable;
  state.rtsControl = hardwareFlow ? LC::kHandshake : ((lines & TIOCM_RTS) ? LC::kEnable : LC::kDisable);
  state.xonXoffOutput = tio.c_iflag & IXON;
  state.xonXoffInput = tio.c_iflag & IXOFF;
  state.xonChar = static_cast<char>(tio.c_cc[VSTART]);
  state.xoffChar = static_cast<char>(tio.c_cc[VSTOP]);
  state.xonLimit = xonLimit_;
  state.xoffLimit = xoffLimit_;
  return {};
}

SerialStatus SerialDevice::setState(const SerialLineState& state) {
  using LC = SerialLineState::LineControl;
  if (fd_ < 0) return failure(EBADF);
  if (SerialStatus check = checkSupported(state); !check.ok()) return check;
  SerialLineState current;
  if (SerialStatus got = getState(current); !got.ok()) return got;

  termios original{};
  if (::tcgetattr(fd_, &original) != 0) return lastError();
  termios tio = original;
  speed_t speed = *speedCode(state.baudRate);
  ::cfsetispeed(&tio, speed);
  ::cfsetospeed(&tio, speed);
  tio.c_cflag &= ~kFrameFlags;
  tio.c_cflag |= sizeFlag(state.dataBits) | parityFlags(state.parity);
  if (state.stopBits == SerialLineState::StopBits::kTwo) tio.c_cflag |= CSTOPB;
  if (state.ctsOutputFlow) tio.c_cflag |= CRTSCTS;
  tio.c_iflag &= ~(IXON | IXOFF | IXANY);
  if (state.xonXoffOutput) tio.c_iflag |= IXON;
  if (state.xonXoffInput) tio.c_iflag |= IXOFF;
  tio.c_cc[VSTART] = static_cast<cc_t>(state.xonChar);
  tio.c_cc[VSTOP] = static_cast<cc_t>(state.xoffChar);
  // A driver refuses a frame it cannot make either outright or, since tcsetattr succeeds when any
  // part was taken, by dropping part of it.
  constexpr std::string_view kDriverRefused =
      "The serial driver did not accept this combination of rate, data bits, parity and stop bits.";
  if (::tcsetattr(fd_, TCSANOW, &tio) != 0) {
    return errno == EINVAL ? refused(ENOTSUP, kDriverRefused) : lastError();
  }
  termios applied{};
  if (::tcgetattr(fd_, &applied) != 0) return lastError();
  if ((applied.c_cflag & kFrameFlags) != (tio.c_cflag & kFrameFlags) || ::cfgetospeed(&applied) != speed) {
    ::tcsetattr(fd_, TCSANOW, &original);
    return refused(ENOTSUP, kDriverRefused);
  }

  // Only lines whose wanted level differs are touched, so a caller that leaves them as read keeps
  // what the driver had.
  auto setLine = [this](int line, LC wanted, LC now) -> SerialStatus {
    if (wanted == LC::kHandshake || wanted == now) return {};
    unsigned long request = wanted == LC::kEnable ? TIOCMBIS : TIOCMBIC;
    if (::ioctl(fd_, request, &line) != 0) return lastError();
    return {};
  };
  if (SerialStatus s = setLine(TIOCM_DTR, state.dtrControl, current.dtrControl); !s.ok()) return s;
  LC rtsNow = current.rtsControl == LC::kHandshake ? LC::kEnable : current.rtsControl;
  if (SerialStatus s = setLine(TIOCM_RTS, state.rtsControl, rtsNow); !s.ok()) return s;
  xonLimit_ = state.xonLimit;
  xoffLimit_ = state.xoffLimit;
  return {};
}

SerialStatus SerialDevice::setTimeouts(const SerialTimeouts& timeouts) {
  if (fd_ < 0) return failure(EBADF);
  timeouts_ = timeouts;
  return {};
}

SerialStatus SerialDevice::setQueueSizes(uint32_t, uint32_t) {
  if (fd_ < 0) return failure(EBADF);
  return {};
}

SerialStatus SerialDevice::read(void* buffer, size_t count, size_t& bytesRead) {
  bytesRead = 0;
  if (fd_ < 0) return failure(EBADF);
  if (count == 0) return {};
  const SerialTimeouts& t = timeouts_;
  constexpr uint32_t kNoWait = SerialTimeouts::kNoWait;
  bool intervalOff = t.readInterval == 0 || t.readInterval == kNoWait;
  // readInterval kNoWait: with both totals 0 take what is queued; with the multiplier also kNoWait
  // wait up to the constant for the first byte and return as soon as any came.
  bool queuedOnly = t.readInterval == kNoWait && t.readTotalMultiplier == 0 && t.readTotalConstant == 0;
  bool firstByteEnds = t.readInterval == kNoWait && t.readTotalMultiplier == kNoWait;
  std::optional<Clock::time_point> deadline;
  if (firstByteEnds) {
    deadline = deadlineFor(0, t.readTotalConstant, 0);
  } else if (!queuedOnly) {
    deadline = deadlineFor(t.readTotalMultiplier, t.readTotalConstant, count);
  }
  auto* out = static_cast<unsigned char*>(buffer);
  for (;;) {
    ssize_t n = ::read(fd_, out + bytesRead, count - bytesRead);
    if (n > 0) {
      bytesRead += static_cast<size_t>(n);
      if (bytesRead == count || firstByteEnds) return {};
      continue;
    }
    if (n == 0) return failure(EIO);  // hang-up: the device is gone
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return lastError();
    if (queuedOnly) return {};
    int waitMs = pollWait(deadline);
    if (!intervalOff && bytesRead > 0) {
      int interval = static_cast<int>(std::min<uint32_t>(t.readInterval, 1 << 30));
      waitMs = waitMs < 0 ? interval : std::min(waitMs, interval);
    }
    if (deadline && waitMs == 0) return {};
    int ready = waitFor(fd_, POLLIN, waitMs);
    if (ready < 0) return failure(-ready);
    if (ready == 0) return {};
  }
}

SerialStatus SerialDevice::write(const void* buffer, size_t count, size_t& bytesWritten) {
  bytesWritten = 0;
  if (fd_ < 0) return failure(EBADF);
  auto deadline = deadlineFor(timeouts_.writeTotalMultiplier, timeouts_.writeTotalConstant, count);
  const auto* in = static_cast<const unsigned char*>(buffer);
  while (bytesWritten < count) {
    ssize_t n = ::write(fd_, in + bytesWritten, count - bytesWritten);
    if (n > 0) {
      bytesWritten += static_cast<size_t>(n);
      continue;
    }
    if (n == 0) return failure(EIO);
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return lastError();
    int waitMs = pollWait(deadline);
    if (deadline && waitMs == 0) return {};
    int ready = waitFor(fd_, POLLOUT, waitMs);
    if (ready < 0) return failure(-ready);
    if (ready == 0) return {};
  }
  return {};
}

SerialStatus SerialDevice::bytesWaiting(size_t& count) const {
  count = 0;
  if (fd_ < 0) return failure(EBADF);
  int queued = 0;
  if (::ioctl(fd_, FIONREAD, &queued) != 0) return lastError();
  count = static_cast<size_t>(std::max(queued, 0));
  return {};
}

SerialStatus SerialDevice::waitReadable(uint32_t milliseconds, bool& ready) const {
  ready = false;
  if (fd_ < 0) return failure(EBADF);
  pollfd watched{fd_, POLLIN, 0};
  const int result = ::poll(&watched, 1, static_cast<int>(std::min<uint32_t>(milliseconds, INT32_MAX)));
  if (result < 0) return errno == EINTR ? SerialStatus{} : lastError();
  ready = result > 0;
  return {};
}

std::string SerialDevice::accessGroup(const std::string& path) {
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return {};
  if ((status.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return {};
  const long suggested = ::sysconf(_SC_GETGR_R_SIZE_MAX);
  std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 1024);
  group entry{};
  group* found = nullptr;
  while (::getgrgid_r(status.st_gid, &entry, buffer.data(), buffer.size(), &found) == ERANGE) {
    buffer.resize(buffer.size() * 2);
  }
  return found ? std::string(found->gr_name) : std::string();
}

std::string SerialDevice::errorText(int code) {
  const char* text = ::strerrordesc_np(code);
  return text ? std::string(text) : std::string();
}

}  // namespace platform
