#include "FakeParamLogger.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

int ToInt(const std::string& text) { return std::atoi(text.c_str()); }

// A whole decimal number, as the logger takes it.
bool ToDouble(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

}  // namespace

FakeParamLogger::FakeParamLogger(Options options)
    : FakeSerialDevice(options.pacingBaud != 0, 32), m_options(std::move(options)) {
  m_state.records = m_options.records;
  if (m_options.pacingBaud != 0) m_state.baudRate = m_options.pacingBaud;
  Start(m_state);
}

FakeParamLogger::~FakeParamLogger() { Stop(); }

FakeParamLogger::Record FakeParamLogger::RecordAt(uint32_t index) {
  // One record a second from 2026-05-01 08:00:00 UTC on, a new track every 1000 records.
  uint32_t second = 8 * 3600 + index;
  uint32_t day = 1 + second / 86400;
  second %= 86400;
  char date[16];
  char time[16];
  std::snprintf(date, sizeof date, "05%02u26", day);
  std::snprintf(time, sizeof time, "%02u:%02u:%02u", second / 3600, second / 60 % 60, second % 60);
  return Record{date,
                time,
                52.5 + index * 1e-5,
                13.4 + index * 1e-5,
                30.0 + index % 50,
                1,
                5.0 + index % 7,
                index % 1000 == 0 ? 1 : 0};
}

void FakeParamLogger::SetRecord(uint32_t index, const Record& record) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_changedRecords[index] = record;
}

void FakeParamLogger::LoseRecordOnce(uint32_t index) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_lostRecords.push_back(index);
}

void FakeParamLogger::CorruptChecksumOnce(int parameter) { CorruptChecksums(parameter, 1); }

void FakeParamLogger::CorruptChecksums(int parameter, int times) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_corrupt[parameter] = times;
}

void FakeParamLogger::LoseReplies(int parameter, int times) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_lostReplies[parameter] = times;
}

void FakeParamLogger::DelayReplyOnce(int parameter, std::chrono::milliseconds delay) {
  DelayReplies(parameter, delay, 1);
}

void FakeParamLogger::DelayReplies(int parameter, std::chrono::milliseconds delay, int times) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_delays[parameter] = Delay{delay, times};
}

void FakeParamLogger::AnswerWithOtherParameterOnce(int asked, int answered) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_otherParameter[asked] = answered;
}

void FakeParamLogger::SendGarbage(int parameter, int times) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_garbage[parameter] = times;
}

void FakeParamLogger::IgnoreParameter(int parameter) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_ignored[parameter] = 1;
}

void FakeParamLogger::UnplugAfterRecords(uint32_t count) {
  std::lock_guard<std::mutex> hold(m_lock);
  UnplugAfterSends(count);
}

void FakeParamLogger::UnplugAfterPlanReplies(uint32_t count) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_planRepliesBeforeUnplug = count;
}

FakeParamLogger::State FakeParamLogger::state() const {
  std::lock_guard<std::mutex> hold(m_lock);
  return m_state;
}

void FakeParamLogger::setState(const State& state) {
  std::lock_guard<std::mutex> hold(m_lock);
  m_state = state;
}

void FakeParamLogger::HandleSentence(const std::string& body) {
  std::vector<std::string> f = SplitFields(body);
  if (f.size() < 3 || f[0] != "KV519") return;
  int operation = ToInt(f[1]);
  int parameter = ToInt(f[2]);
  if (m_ignored.count(parameter)) return;
  auto reply = [&](const std::string& value) {
    char head[32];
    std::snprintf(head, sizeof head, "KV519,2,%02d,", parameter);
    Reply(parameter, head + value);
  };
  if (operation == 2 && parameter == 23) return reply(m_options.deviceName);
  bool write = operation == 1;
  std::string value = f.size() > 3 ? f[3] : "";
  switch (parameter) {
    case 3:
      if (write) m_state.timeZone = value;
      return reply(m_state.timeZone);
    case 10:
      if (write) m_state.unitFlag = ToInt(value);
      return reply(std::to_string(m_state.unitFlag));
    case 11:
      if (write) m_state.weight = value;
      return reply(m_state.weight);
    case 12:
      if (write) m_state.unitFlag2 = ToInt(value);
      return reply("0," + std::to_string(m_state.unitFlag2));
    case 13:
      if (write) m_state.logMode = ToInt(value);
      return reply(std::to_string(m_state.logMode));
    case 14:
      return HandlePlacemarks(write, std::vector<std::string>(f.begin() + 3, f.end()));
    case 15:
      return HandleRoutePoint(write, std::vector<std::string>(f.begin() + 3, f.end()));
    case 16:
      return reply(std::to_string(m_state.records));
    case 17:
      if (f.size() == 4) SendRecord(17, static_cast<uint32_t>(ToInt(f[3])));
      return;
    case 18:
      if (write) {
        m_state.records = 0;
        ++m_state.clears;
      }
      return reply("1");
    case 20:
      if (write) m_state.outputOn = ToInt(value) == 1;
      return reply(m_state.outputOn ? "1" : "0");
    case 21:
      if (f.size() == 5) {
        for (int i = ToInt(f[3]); i <= ToInt(f[4]) && !unplugged(); ++i)
          SendRecord(21, static_cast<uint32_t>(i));
      }
      return;
    default:
      return;
  }
}

void FakeParamLogger::SendRecord(int parameter, uint32_t index) {
  if (index >= m_state.records) return;
  auto lost = std::find(m_lostRecords.begin(), m_lostRecords.end(), index);
  if (lost != m_lostRecords.end()) {
    m_lostRecords.erase(lost);
    return;
  }
  auto changed = m_changedRecords.find(index);
  Record r = changed != m_changedRecords.end() ? changed->second : RecordAt(index);
  char body[256];
  std::snprintf(body, sizeof body, "KV519,2,%02d,%u,%s,%s,%.6f,%.6f,%.1f,%d,%.2f,0,0,%d", parameter, index,
                r.date.c_str(), r.time.c_str(), r.latitude, r.longitude, r.altitude, r.fix, r.knots,
                r.newTrack);
  Reply(parameter, body);
  CountSend();
}

void FakeParamLogger::HandlePlacemarks(bool write, const std::vector<std::string>& values) {
  if (write) {
    std::vector<Position> slots(kPlacemarkSlots);
    if (values.size() != 2 * kPlacemarkSlots) return;
    for (size_t k = 0; k < kPlacemarkSlots; ++k) {
      if (!ToDouble(values[2 * k], slots[k].latitude) || !ToDouble(values[2 * k + 1], slots[k].longitude))
        return;
    }
    m_state.placemarks = slots;
  } else if (!values.empty()) {
    return;
  }
  std::string body = "KV519,2,14";
  for (const Position& slot : m_state.placemarks) {
    char pair[96];
    std::snprintf(pair, sizeof pair, ",%.6f,%.6f", slot.latitude, slot.longitude);
    body += pair;
  }
  ReplyPlan(14, body);
}

void FakeParamLogger::HandleRoutePoint(bool write, const std::vector<std::string>& values) {
  if (values.size() != (write ? 3u : 1u)) return;
  const int index = ToInt(values[0]);
  if (index < 1 || index > static_cast<int>(kRoutePointSlots)) return;
  Position& slot = m_state.routePoints[static_cast<size_t>(index - 1)];
  if (write) {
    Position written{};
    if (!ToDouble(values[1], written.latitude) || !ToDouble(values[2], written.longitude)) return;
    slot = written;
  }
  char body[128];
  std::snprintf(body, sizeof body, "KV519,2,15,%d,%.6f,%.6f", index, slot.latitude, slot.longitude);
  ReplyPlan(15, body);
}

void FakeParamLogger::ReplyPlan(int parameter, const std::string& body) {
  if (auto lost = m_lostReplies.find(parameter); lost != m_lostReplies.end()) {
    if (--lost->second <= 0) m_lostReplies.erase(lost);
    return;
  }
  Reply(parameter, body);
  if (m_planRepliesBeforeUnplug > 0 && --m_planRepliesBeforeUnplug == 0) {
    UnplugAfterSends(0);
    CountSend();
  }
}

void FakeParamLogger::Reply(int parameter, const std::string& body) {
  if (auto garbage = m_garbage.find(parameter); garbage != m_garbage.end()) {
    if (--garbage->second <= 0) m_garbage.erase(garbage);
    return SendBytes("$KV519,2\x01\xFF garbage ,,*\r\n\x7F$$*ZZ\r\n");
  }
  std::string sent = body;
  if (auto other = m_otherParameter.find(parameter); other != m_otherParameter.end()) {
    char head[32];
    std::snprintf(head, sizeof head, "KV519,2,%02d,", other->second);
    sent = head + std::string("1");
    m_otherParameter.erase(other);
  }
  if (auto delay = m_delays.find(parameter); delay != m_delays.end()) {
    const auto wait = delay->second.wait;
    if (--delay->second.times <= 0) m_delays.erase(delay);
    SleepUnlocked(wait);
  }
  bool spoil = false;
  if (auto corrupt = m_corrupt.find(parameter); corrupt != m_corrupt.end()) {
    spoil = true;
    if (--corrupt->second <= 0) m_corrupt.erase(corrupt);
  }
  SendSentence(sent, spoil);
}
