#pragma once

#include <cstdint>

#include "CSerialException.h"
#include "SerialDevice.h"

// One COM port, opened by its number, with synchronous reads and writes. Every failing call after
// the port opened throws CSerialException; the port then stays as it was. No lock: one thread may
// read while another writes; only the owner opens, closes and configures it.
class CSerialPort {
 public:
  CSerialPort() = default;
  virtual ~CSerialPort();
  CSerialPort(const CSerialPort&) = delete;
  CSerialPort& operator=(const CSerialPort&) = delete;

  // Parity codes 0 even, 1 mark, 2 none, 3 odd, 4 space; stop-bit codes 0 one, 1 one and a half,
  // 2 two; flow-control codes 0 none, 1 CTS/RTS, 2 CTS/DTR, 3 DSR/RTS, 4 DSR/DTR, 5 XON/XOFF. A code
  // outside its list leaves that part of the line settings as it was. A port that cannot be opened
  // stays closed without an exception (a lack of rights is noted, see SerialAccessRefusal.h);
  // settings the port refuses throw with the port left open.
  void Open(uint32_t portNumber, uint32_t baudRate, int parity, uint8_t dataBits, int stopBits,
            int flowControl);
  void Close();
  bool IsOpen() const { return m_device.isOpen(); }

  uint32_t Read(void* buffer, uint32_t count);
  uint32_t Write(const void* buffer, uint32_t count);
  // Received bytes queued in the driver.
  uint32_t BytesWaiting();
  // Waits at most that long for received bytes (or the device's end); false when none came.
  bool WaitReadable(uint32_t milliseconds);

  void GetState(platform::SerialLineState& state);
  void SetState(const platform::SerialLineState& state);
  void SetupComm(uint32_t inputQueueSize, uint32_t outputQueueSize);
  void SetTimeouts(const platform::SerialTimeouts& timeouts);

 private:
  platform::SerialDevice m_device;
};
