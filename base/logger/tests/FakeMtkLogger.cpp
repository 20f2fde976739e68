#include "FakeMtkLogger.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

uint32_t Hex(const std::string& text) {
  return static_cast<uint32_t>(std::strtoul(text.c_str(), nullptr, 16));
}

std::string HexText(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", value);
  return text;
}

}  // namespace

FakeMtkLogger::FakeMtkLogger(Options options)
    : FakeSerialDevice(options.paced, 256), m_options(std::move(options)) {
  m_flash.assign(kFlashSize, 0xFF);
  std::copy_n(m_options.memory.begin(), std::min<size_t>(m_options.memory.size(), kFlashSize),
              m_flash.begin());
  m_state.loggingOn = !m_options.loggingPaused;
  Start(m_state);
}

FakeMtkLogger::~FakeMtkLogger() { Stop(); }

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
  UnplugAfterSends(count);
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

bool FakeMtkLogger::HandleUnchecked(const std::string& sentence) {
  // The block request goes without a checksum.
  if (sentence.rfind("$LOG_DATA_READ,", 0) != 0) return false;
  const std::string body = sentence.substr(1, sentence.find('\r') - 1);
  m_state.requests.push_back(body);
  std::vector<std::string> f = SplitFields(body);
  if (f.size() == 3) ServeBlock(static_cast<uint32_t>(std::atoi(f[1].c_str())));
  return true;
}

void FakeMtkLogger::HandleSentence(const std::string& body) {
  m_spoken = true;
  if (unplugged()) return;
  if (auto found = m_overrides.find(body); found != m_overrides.end()) {
    for (const std::string& reply : found->second) SendSentence(reply);
    return;
  }
  std::vector<std::string> f = SplitFields(body);
  if (f.empty()) return;
  const std::string& word = f[0];
  const std::string arg = f.size() > 1 ? f[1] : "";
  if (word == "PTSI000" && arg == "TSI") return SendSentence("PTSI001," + m_options.model);
  if (word == "PTSI000" && arg == "MODE") return SendSentence("PTSI001,MODE,0");
  if (word == "PTSI000" && arg == "N700E")
    return SendSentence("PTSI001,N700E," + std::to_string(m_options.logTime) + ",0,0,0,0,0");
  if (word == "PTSI002") return SendSentence("PTSI002,0, " + m_options.deviceName + " ");
  if (word == "PTSI003") return SendSentence("PTSI003,0,1");
  if (word == "PTSI004") return SendSentence("PTSI004,0,0");
  if (word == "PTSI005") return SendSentence("PTSI005,1,1");
  if (word == "PTSI011") return SendSentence("PTSI011,1,1,0,0,0,10,40");
  if (word == "PTSI014") return SendSentence("PTSI014,0");
  if (word == "PTSI015") return SendSentence("PTSI015,0");
  if (word == "PTSI020") return SendSentence("PTSI020,0,30,5");
  if (word == "PTSI760") return SendSentence("PTSI760,0,T5S10");
  if (word == "PTSI821") return SendSentence("PTSI821,0,0");
  if (word == "PTSI182" && arg == "LOG" && f.size() == 4) {
    m_state.loggingOn = f[3] == "1";
    return SendSentence(body);
  }
  if (word == "PTSIN610B" && body == "PTSIN610B,0")
    return SendSentence("PTSIN610B,0,1,1,0,2.5,3,0,0,1.5,2,4.0,7");
  if (word == "PTSIN610B" && body == "PTSIN610B,8,0") return SendSentence("PTSIN610B,8,0,1,0");
  if (word == "PMTK605") return SendSentence("PMTK705," + m_options.firmware);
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
    return SendSentence(f[0] + ",3," + f[2] + "," + value);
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
    SleepUnlocked(m_eraseDelay);
  }
  std::fill(m_flash.begin(), m_flash.end(), 0xFF);
  m_options.writeAddress = 0;
  m_options.recordCount = 0;
  ++m_state.erases;
  SendSentence(ptsi ? "PTSI001,182,3" : "PMTK001,182,6,3");
}

void FakeMtkLogger::ServeMemory(const std::string& talker, uint32_t address, uint32_t size, uint32_t chunk) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (uint32_t at = address; at < address + size && at < m_dataEnd && !unplugged(); at += chunk) {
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
    if (!lost) SendSentence(body, corrupt);
    CountSend();
  }
  SendSentence("PMTK001,182,7,3");
}

void FakeMtkLogger::ServeBlock(uint32_t block) {
  std::string bytes(m_shortBlocks ? kBlockSize : kBlockSize + 4, '\0');
  for (uint32_t i = 0; i < kBlockSize; ++i) bytes[i] = static_cast<char>(FlashAt(block * kBlockSize + i));
  SendBytes(bytes);
}
