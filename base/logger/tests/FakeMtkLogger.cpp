#include "FakeMtkLogger.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> SplitFields(const std::string& body) {
  std::vector<std::string> fields;
  std::stringstream in(body);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  if (!body.empty() && body.back() == ',') fields.emplace_back();
  return fields;
}

uint32_t Hex(const std::string& text) {
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

std::string Frame(const std::string& body, bool spoilChecksum) {
  unsigned checksum = 0;
  for (char c : body) checksum ^= static_cast<unsigned char>(c);
  if (spoilChecksum) checksum ^= 0x5A;
  char digits[8];
  std::snprintf(digits, sizeof digits, "%02X", checksum);
  return "$" + body + "*" + digits + "\r\n";
}

std::string HexText(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

}  // namespace

FakeMtkLogger::FakeMtkLogger(Options options) : m_options(std::move(options)) {
  m_flash.assign(kFlashSize, 0xFF);
  std::copy_n(m_options.memory.begin(), std::min<size_t>(m_options.memory.size(), kFlashSize),
              m_flash.begin());
  m_state.loggingOn = !m_options.loggingPaused;
  m_wireClock = Clock::now();
  m_thread = std::thread(&FakeMtkLogger::Run, this);
}

FakeMtkLogger::~FakeMtkLogger() {
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_stop = true;
  }
  m_thread.join();
}

std::vector<uint8_t> FakeMtkLogger::flash(uint32_t length) const {
  std::lock_guard<std::mutex> hold(m_lock);
  return std::vector<uint8_t>(m_flash.begin(), m_flash.begin() + std::min<size_t>(length, m_flash.size()));
}

void FakeMtkLogger::LoseDataReplyOnce(uint32_t address) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_lost.insert(address);
}

void FakeMtkLogger::CorruptDataReplyOnce(uint32_t address) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_corrupt.insert(address);
}

void FakeMtkLogger::UnplugAfterDataReplies(uint32_t count) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_unplugAfter = static_cast<int64_t>(m_dataSent + count);
}

void FakeMtkLogger::StallErase(std::chrono::milliseconds delay) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_eraseDelay = delay;
}

void FakeMtkLogger::StopDataAt(uint32_t address) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_dataEnd = address;
}

void FakeMtkLogger::SendShortBlocks() {
  std::lock_guard<std::mutex> hold(m_lock);
  m_shortBlocks = true;
}

void FakeMtkLogger::Override(const std::string& request, std::vector<std::string> replies) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_overrides[request] = std::move(replies);
}

FakeMtkLogger::State FakeMtkLogger::state() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_state;
}

uint8_t FakeMtkLogger::FlashAt(uint32_t address) const {
  return address < m_flash.size() ? m_flash[address] : 0xFF;
}

void FakeMtkLogger::PaceIncoming(size_t count) {
  m_state.wireSeconds += static_cast<double>(count) * 10.0 / m_state.baudRate;
  if (!m_options.paced) return;
  auto perByte = std::chrono::nanoseconds(10'000'000'000LL / m_state.baudRate);
  m_wireClock = std::max(m_wireClock, Clock::now()) + perByte * static_cast<int64_t>(count);
  std::this_thread::sleep_until(m_wireClock);
}

void FakeMtkLogger::SendBytes(const std::string& bytes) {
  if (m_unplugged) return;
  m_state.bytesOut += bytes.size();
  m_state.wireSeconds += static_cast<double>(bytes.size()) * 10.0 / m_state.baudRate;
  if (!m_options.paced) {
    m_terminal.send(bytes);
    return;
  }
  // Bytes leave no faster than the line carries them; sentences sent one after the other go out
  // back to back, and only a line that was idle starts again from now.
  constexpr size_t kChunk = 256;
  auto perByte = std::chrono::nanoseconds(10'000'000'000LL / m_state.baudRate);
  auto now = Clock::now();
  if (m_wireClock + std::chrono::milliseconds(2) < now) m_wireClock = now;
  for (size_t done = 0; done < bytes.size(); done += kChunk) {
    size_t n = std::min(kChunk, bytes.size() - done);
    m_wireClock += perByte * static_cast<int64_t>(n);
    std::this_thread::sleep_until(m_wireClock);
    m_terminal.send(bytes.substr(done, n));
  }
}

void FakeMtkLogger::Reply(const std::string& body, bool spoilChecksum) {
  SendBytes(Frame(body, spoilChecksum));
}

void FakeMtkLogger::Run() {
  std::string pending;
  auto lastOutput = Clock::now();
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
    m_state.bytesIn += got.size();
    PaceIncoming(got.size());
    pending += got;
    // Position output until the first command, as the loggers send when switched on.
    if (!m_spoken && Clock::now() - lastOutput > std::chrono::milliseconds(100)) {
      lastOutput = Clock::now();
      Reply("GPRMC,080000.000,A,5230.0000,N,01324.0000,E,0.00,0.00,010526,,,A");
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
      // The block request goes without a checksum.
      if (sentence.rfind("$LOG_DATA_READ,", 0) == 0) {
        std::vector<std::string> f = SplitFields(sentence.substr(1, sentence.find('\r') - 1));
        m_state.requests.push_back(sentence.substr(1, sentence.find('\r') - 1));
        if (f.size() == 3) ServeBlock(static_cast<uint32_t>(std::atoi(f[1].c_str())));
        continue;
      }
      size_t star = sentence.find('*');
      if (star == std::string::npos || sentence.size() < star + 5) continue;
      std::string body = sentence.substr(1, star - 1);
      unsigned checksum = 0;
      for (char c : body) checksum ^= static_cast<unsigned char>(c);
      if (std::strtoul(sentence.substr(star + 1, 2).c_str(), nullptr, 16) != checksum) continue;
      m_spoken = true;
      m_state.requests.push_back(body);
      Handle(body);
    }
  }
}

void FakeMtkLogger::Handle(const std::string& body) {
  if (m_unplugged) return;
  if (auto found = m_overrides.find(body); found != m_overrides.end()) {
    for (const std::string& reply : found->second) Reply(reply);
    return;
  }
  std::vector<std::string> f = SplitFields(body);
  if (f.empty()) return;
  const std::string& word = f[0];
  const std::string arg = f.size() > 1 ? f[1] : "";
  if (word == "PTSI000" && arg == "TSI") return Reply("PTSI001," + m_options.model);
  if (word == "PTSI000" && arg == "MODE") return Reply("PTSI001,MODE,0");
  if (word == "PTSI000" && arg == "N700E")
    return Reply("PTSI001,N700E," + std::to_string(m_options.logTime) + ",0,0,0,0,0");
  if (word == "PTSI002") return Reply("PTSI002,0, " + m_options.deviceName + " ");
  if (word == "PTSI003") return Reply("PTSI003,0,1");
  if (word == "PTSI004") return Reply("PTSI004,0,0");
  if (word == "PTSI005") return Reply("PTSI005,1,1");
  if (word == "PTSI011") return Reply("PTSI011,1,1,0,0,0,10,40");
  if (word == "PTSI014") return Reply("PTSI014,0");
  if (word == "PTSI015") return Reply("PTSI015,0");
  if (word == "PTSI020") return Reply("PTSI020,0,30,5");
  if (word == "PTSI760") return Reply("PTSI760,0,T5S10");
  if (word == "PTSI821") return Reply("PTSI821,0,0");
  if (word == "PTSI182" && arg == "LOG" && f.size() == 4) {
    m_state.loggingOn = f[3] == "1";
    return Reply(body);
  }
  if (word == "PTSIN610B" && body == "PTSIN610B,0") return Reply("PTSIN610B,0,1,1,0,2.5,3,0,0,1.5,2,4.0,7");
  if (word == "PTSIN610B" && body == "PTSIN610B,8,0") return Reply("PTSIN610B,8,0,1,0");
  if (word == "PMTK605") return Reply("PMTK705," + m_options.firmware);
  if (word == "PMTK182" || word == "PTSI182") HandleCommand(f);
}

void FakeMtkLogger::HandleCommand(const std::vector<std::string>& f) {
  const int command = f.size() > 1 ? std::atoi(f[1].c_str()) : 0;
  if (command == 2 && f.size() == 3) {
    const int which = std::atoi(f[2].c_str());
    std::string value;
    switch (which) {
      case 2:
        value = HexText(0x0000003F);
        break;
      case 3:
        value = std::to_string(m_options.logTime);
        break;
      case 4:
        value = "0";
        break;
      case 5:
        value = "0";
        break;
      case 6:
        value = "1";
        break;
      case 8:
        value = HexText(m_options.writeAddress);
        break;
      case 9:
        value = m_options.flashId;
        break;
      case 10:
        value = HexText(m_options.recordCount);
        break;
      default:
        return;
    }
    return Reply(f[0] + ",3," + f[2] + "," + value);
  }
  const bool ptsi = f[0] == "PTSI182";
  if (command == 6 && f.size() == 3) return Erase(ptsi);
  if (command == 7 && f.size() == 4)
    return ServeMemory(f[0], Hex(f[2]), Hex(f[3]), ptsi ? kPtsiDataReply : kDataReply);
  if (command == 14 && f.size() == 3) {
    // The reply-less speed change takes effect at once.
    m_state.baudRate = static_cast<uint32_t>(std::atoi(f[2].c_str()));
    ++m_state.speedChanges;
  }
}

void FakeMtkLogger::Erase(bool ptsi) {
  if (m_eraseDelay.count() < 0) return;
  if (m_eraseDelay.count() > 0) {
    auto wait = m_eraseDelay;
    m_lock.unlock();
    std::this_thread::sleep_for(wait);
    m_lock.lock();
  }
  std::fill(m_flash.begin(), m_flash.end(), 0xFF);
  m_options.writeAddress = 0;
  m_options.recordCount = 0;
  ++m_state.erases;
  Reply(ptsi ? "PTSI001,182,3" : "PMTK001,182,6,3");
}

void FakeMtkLogger::ServeMemory(const std::string& talker, uint32_t address, uint32_t size, uint32_t chunk) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (uint32_t at = address; at < address + size && at < m_dataEnd && !m_unplugged; at += chunk) {
    char head[40];
    std::snprintf(head, sizeof head, ",8,%08X,", at);
    std::string body = talker + head;
    body.reserve(body.size() + 2 * chunk);
    for (uint32_t i = 0; i < chunk; ++i) {
      uint8_t byte = FlashAt(at + i);
      body += kDigits[byte >> 4];
      body += kDigits[byte & 15];
    }
    const bool lost = m_lost.erase(at) > 0;
    const bool corrupt = !lost && m_corrupt.erase(at) > 0;
    if (!lost) Reply(body, corrupt);
    ++m_dataSent;
    if (m_unplugAfter >= 0 && m_dataSent >= static_cast<uint64_t>(m_unplugAfter)) {
      m_terminal.hangUp();
      m_unplugged = true;
    }
  }
  Reply("PMTK001,182,7,3");
}

void FakeMtkLogger::ServeBlock(uint32_t block) {
  std::string bytes(m_shortBlocks ? kBlockSize : kBlockSize + 4, '\0');
  for (uint32_t i = 0; i < kBlockSize; ++i) bytes[i] = static_cast<char>(FlashAt(block * kBlockSize + i));
  SendBytes(bytes);
}
