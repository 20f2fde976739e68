#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PseudoTerminal.h"

// The far end of a pseudo-terminal as a serial device answering on its own thread: it gathers
// "$body*CS" sentences from what arrives, hands the well-formed ones to the device, sends framed
// sentences back and, when paced, holds both directions to the line's rate (ten bits a byte).
// Kept in this header alone, as the fakes' sources are compiled into other folders' tests too.
//
// A device calls Start() at the end of its constructor and Stop() first in its destructor. Its
// hooks run on the device thread with m_lock held; its own public calls take m_lock too.
class FakeSerialDevice {
 public:
  // The line as the device sees it; the device's state embeds it.
  struct Line {
    uint32_t baudRate = 115200;
    uint64_t bytesIn = 0;
    uint64_t bytesOut = 0;
    // Time the bytes exchanged take on the line at the rates they went at.
    double wireSeconds = 0;
    std::vector<std::string> requests;  // bodies of the well-formed sentences received
  };

  FakeSerialDevice(const FakeSerialDevice&) = delete;
  FakeSerialDevice& operator=(const FakeSerialDevice&) = delete;

  const std::string& devicePath() const { return m_terminal.devicePath(); }

 protected:
  using Clock = std::chrono::steady_clock;

  // Bytes going out when paced leave in pieces of `sendChunk`.
  FakeSerialDevice(bool paced, size_t sendChunk) : m_paced(paced), m_sendChunk(sendChunk) {}
  virtual ~FakeSerialDevice() = default;

  // Starts answering; the line's counts go into `line`, a member of the device.
  void Start(Line& line) {
    m_line = &line;
    m_wireClock = Clock::now();
    m_thread = std::thread(&FakeSerialDevice::Run, this);
  }

  void Stop() {
    {
      std::lock_guard<std::mutex> hold(m_lock);
      m_stop = true;
    }
    m_thread.join();
  }

  // A well-formed sentence arrived (its body is already among the requests).
  virtual void HandleSentence(const std::string& body) = 0;
  // Sees each sentence before its checksum is checked; true takes it.
  virtual bool HandleUnchecked(const std::string&) { return false; }
  // While true, a position sentence goes out every 100 ms, as from a logger with output on.
  virtual bool SendsPosition() const { return false; }

  static std::vector<std::string> SplitFields(const std::string& body) {
    std::vector<std::string> fields;
    std::stringstream in(body);
    std::string field;
    while (std::getline(in, field, ',')) fields.push_back(field);
    if (!body.empty() && body.back() == ',') fields.emplace_back();
    return fields;
  }

  static unsigned Checksum(const std::string& body) {
    unsigned checksum = 0;
    for (char c : body) checksum ^= static_cast<unsigned char>(c);
    return checksum;
  }

  static std::string Frame(const std::string& body, bool spoilChecksum) {
    const unsigned checksum = Checksum(body) ^ (spoilChecksum ? 0x5Au : 0u);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%02X", checksum);
    return "$" + body + "*" + digits + "\r\n";
  }

  void SendSentence(const std::string& body, bool spoilChecksum = false) {
    SendBytes(Frame(body, spoilChecksum));
  }

  void SendBytes(const std::string& bytes) {
    if (m_unplugged) return;
    m_line->bytesOut += bytes.size();
    m_line->wireSeconds += static_cast<double>(bytes.size()) * 10.0 / m_line->baudRate;
    if (!m_paced) {
      m_terminal.send(bytes);
      return;
    }
    // Bytes leave no faster than the line carries them: each piece goes out when its last byte
    // would have arrived. Sentences sent one after the other go out back to back, as from a
    // transmit buffer; only a line that was idle starts again from now.
    auto now = Clock::now();
    if (m_wireClock + std::chrono::milliseconds(2) < now) m_wireClock = now;
    for (size_t done = 0; done < bytes.size(); done += m_sendChunk) {
      size_t n = std::min(m_sendChunk, bytes.size() - done);
      m_wireClock += ByteTime() * static_cast<int64_t>(n);
      std::this_thread::sleep_until(m_wireClock);
      m_terminal.send(bytes.substr(done, n));
    }
  }

  // Waits with m_lock released.
  void SleepUnlocked(std::chrono::milliseconds wait) {
    m_lock.unlock();
    std::this_thread::sleep_for(wait);
    m_lock.lock();
  }

  // Pulls the cable once `count` more sends were counted.
  void UnplugAfterSends(uint32_t count) { m_unplugAfter = static_cast<int64_t>(m_sends + count); }
  void CountSend() {
    ++m_sends;
    if (m_unplugAfter >= 0 && m_sends >= static_cast<uint64_t>(m_unplugAfter)) {
      m_terminal.hangUp();
      m_unplugged = true;
    }
  }
  bool unplugged() const { return m_unplugged; }

  mutable std::mutex m_lock;

 private:
  std::chrono::nanoseconds ByteTime() const {
    return std::chrono::nanoseconds(10'000'000'000LL / m_line->baudRate);
  }

  void PaceIncoming(size_t count) {
    m_line->wireSeconds += static_cast<double>(count) * 10.0 / m_line->baudRate;
    if (!m_paced) return;
    m_wireClock = std::max(m_wireClock, Clock::now()) + ByteTime() * static_cast<int64_t>(count);
    std::this_thread::sleep_until(m_wireClock);
  }

  void Run() {
    std::string pending;
    auto lastPosition = Clock::now();
    for (;;) {
      std::string got = m_terminal.receive(std::chrono::milliseconds(20));
      std::unique_lock<std::mutex> hold(m_lock);
      if (m_stop) return;
      if (got.empty()) {
        hold.unlock();
        // Without an open device end the far end reports a hang-up at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        hold.lock();
      }
      m_line->bytesIn += got.size();
      PaceIncoming(got.size());
      pending += got;
      if (SendsPosition() && Clock::now() - lastPosition > std::chrono::milliseconds(100)) {
        lastPosition = Clock::now();
        SendSentence("GPRMC,080000.000,A,5230.0000,N,01324.0000,E,0.00,0.00,010526,,,A");
      }
      for (;;) {
        size_t start = pending.find('$');
        if (start == std::string::npos) {
          pending.clear();
          break;
        }
        size_t end = pending.find('\n', start);
        if (end == std::string::npos) {
          pending.erase(0, start);
          break;
        }
        std::string sentence = pending.substr(start, end + 1 - start);
        pending.erase(0, end + 1);
        if (HandleUnchecked(sentence)) continue;
        size_t star = sentence.find('*');
        if (star == std::string::npos || sentence.size() < star + 5) continue;
        std::string body = sentence.substr(1, star - 1);
        if (std::strtoul(sentence.substr(star + 1, 2).c_str(), nullptr, 16) != Checksum(body)) continue;
        m_line->requests.push_back(body);
        HandleSentence(body);
      }
    }
  }

  const bool m_paced;
  const size_t m_sendChunk;
  platform::PseudoTerminal m_terminal;
  Line* m_line = nullptr;
  int64_t m_unplugAfter = -1;
  uint64_t m_sends = 0;
  bool m_unplugged = false;
  bool m_stop = false;
  Clock::time_point m_wireClock;
  std::thread m_thread;
};
