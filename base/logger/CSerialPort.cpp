#include "CSerialPort.h"

#include <algorithm>
#include <limits>

#include "ComPortTable.h"
#include "SerialAccessRefusal.h"

namespace {

using State = platform::SerialLineState;

void check(const platform::SerialStatus& status) {
  if (!status.ok()) throw CSerialException(static_cast<uint32_t>(status.code), status.refusal);
}

uint32_t clampCount(size_t count) {
  return static_cast<uint32_t>(std::min<size_t>(count, std::numeric_limits<uint32_t>::max()));
}

void applyParity(State& state, int code) {
  static constexpr State::Parity kParities[] = {State::Parity::kEven, State::Parity::kMark,
                                                State::Parity::kNone, State::Parity::kOdd,
                                                State::Parity::kSpace};
  if (code >= 0 && code < static_cast<int>(std::size(kParities))) state.parity = kParities[code];
}

void applyStopBits(State& state, int code) {
  static constexpr State::StopBits kStopBits[] = {State::StopBits::kOne, State::StopBits::kOneAndHalf,
                                                  State::StopBits::kTwo};
  if (code >= 0 && code < static_cast<int>(std::size(kStopBits))) state.stopBits = kStopBits[code];
}

void applyFlowControl(State& state, int code) {
  using LC = State::LineControl;
  if (code < 0 || code > 5) return;
  bool cts = code == 1 || code == 2;
  bool dsr = code == 3 || code == 4;
  state.ctsOutputFlow = cts;
  state.dsrOutputFlow = dsr;
  state.xonXoffOutput = state.xonXoffInput = code == 5;
  if (code == 1 || code == 3) state.rtsControl = LC::kHandshake;
  if (code == 2 || code == 4) state.dtrControl = LC::kHandshake;
  // This system ties RTS handshake to CTS flow control, so without the one the other goes too;
  // the line then stays raised.
  if (!cts && !dsr && state.rtsControl == LC::kHandshake) state.rtsControl = LC::kEnable;
  if (code == 5) {
    state.xonChar = 0x11;
    state.xoffChar = 0x13;
    state.xonLimit = 100;
    state.xoffLimit = 100;
  }
}

}  // namespace

CSerialPort::~CSerialPort() { Close(); }

void CSerialPort::Open(uint32_t portNumber, uint32_t baudRate, int parity, uint8_t dataBits, int stopBits,
                       int flowControl) {
  Close();
  ComPortTable table;
  std::optional<std::string> path = table.DevicePath(portNumber);
  if (!path) return;
  if (const platform::SerialStatus opened = m_device.open(*path); !opened.ok()) {
    NoteSerialOpenFailure(*path, opened.code);
    return;
  }

  State state;
  GetState(state);
  state.baudRate = baudRate;
  state.dataBits = dataBits;
  applyParity(state, parity);
  applyStopBits(state, stopBits);
  state.dsrSensitivity = false;
  applyFlowControl(state, flowControl);
  SetState(state);
}

void CSerialPort::Close() { m_device.close(); }

uint32_t CSerialPort::Read(void* buffer, uint32_t count) {
  size_t got = 0;
  check(m_device.read(buffer, count, got));
  return clampCount(got);
}

uint32_t CSerialPort::Write(const void* buffer, uint32_t count) {
  size_t written = 0;
  check(m_device.write(buffer, count, written));
  return clampCount(written);
}

uint32_t CSerialPort::BytesWaiting() {
  size_t queued = 0;
  check(m_device.bytesWaiting(queued));
  return clampCount(queued);
}

bool CSerialPort::WaitReadable(uint32_t milliseconds) {
  bool ready = false;
  check(m_device.waitReadable(milliseconds, ready));
  return ready;
}

void CSerialPort::GetState(State& state) { check(m_device.getState(state)); }

void CSerialPort::SetState(const State& state) { check(m_device.setState(state)); }

void CSerialPort::SetupComm(uint32_t inputQueueSize, uint32_t outputQueueSize) {
  check(m_device.setQueueSizes(inputQueueSize, outputQueueSize));
}

void CSerialPort::SetTimeouts(const platform::SerialTimeouts& timeouts) {
  check(m_device.setTimeouts(timeouts));
}
