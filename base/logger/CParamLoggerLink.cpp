/*
 * Talks to a logger by numbered parameters: commands go out as text sentences, one at a time. Run
 * arms a waiting state, sends, re-sends on silence or garbage, and turns the outcome into a result
 * code. OnSentence runs beside it, matches the answer to the waiting state and moves the state on
 * by one; m_lock guards the reply and the record target they share. Open comes first, as its
 * handshake checks the device name and stops output the logger sends unasked, which Close starts
 * again. The status and download methods build on these commands.
 */
#include "CParamLoggerLink.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <thread>

#include "LoggerResult.h"
#include "duUnits.h"
#include "utText.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int32_t kReplyMarker = 2;
constexpr int32_t kRecordFields = 14;

// A parameter the reply handler accepts: its reply field count and the waiting states of its
// commands (0 for none).
struct Parameter {
  int32_t number;
  int32_t fields;
  int32_t waiting[2];
};

// Field counts include the talker, the reply marker and the parameter number, so 4 means one
// value. Parameter 3, for example, is awaited in state 7 when read and 9 when written, and
// answered in 8 or 10. The states must agree with the command table below, or OnSentence drops the
// answer.
constexpr Parameter kParameters[] = {
    {3, 4, {7, 9}},    {10, 4, {23, 25}}, {11, 4, {27, 29}},
    {12, 5, {31, 33}}, {13, 4, {35, 37}}, {14, 11, {39, 41}},
    {15, 6, {43, 45}}, {16, 4, {47, 0}},  {17, kRecordFields, {49, 0}},
    {18, 4, {51, 0}},  {20, 4, {53, 0}},  {21, kRecordFields, {55, 0}},
    {23, 4, {59, 0}},
};

const Parameter* FindParameter(int32_t number) {
  for (const Parameter& parameter : kParameters) {
    if (parameter.number == number) return &parameter;
  }
  return nullptr;
}

// Seconds since 1970 of the record's UTC date (MMDDYY) and time ("HH:MM:SS"); 0 when they do not
// form a valid time.
int64_t RecordTime(const utAString_C& dateField, const utAString_C& timeField) {
  // The date is split by division: 31524 gives month 3, day 15 and year 2024, and with "12:30:05"
  // the result is 1710505805.
  int32_t date = dateField.ToInt();
  std::string_view text(timeField.GetStr(), static_cast<size_t>(timeField.GetLength()));
  int32_t parts[3] = {};
  int count = 0;
  // Takes one part between colons per round. "12:30" leaves the count at 2 and a fourth part meets
  // count 3; both yield 0, as does a part like "05.0", which is longer than two characters.
  for (;;) {
    size_t colon = text.find(':');
    std::string_view part = text.substr(0, colon);
    if (count == 3 || part.empty() || part.size() > 2 ||
        !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return 0;
    }
    parts[count++] = utAtoi(std::string(part).c_str());
    if (colon == std::string_view::npos) break;
    text.remove_prefix(colon + 1);
  }
  if (count != 3 || date <= 0 || parts[0] > 23 || parts[1] > 59 || parts[2] > 59) return 0;
  std::chrono::year_month_day day{std::chrono::year(2000 + date % 100),
                                  std::chrono::month(static_cast<unsigned>(date / 10000)),
                                  std::chrono::day(static_cast<unsigned>(date / 100 % 100))};
  // The month is checked on the plain number as well, because std::chrono::month is only
  // dependable for values up to 255 and a larger one could come out as a valid month.
  if (date / 10000 > 12 || !day.ok()) return 0;
  int64_t days = std::chrono::sys_days(day).time_since_epoch().count();
  return days * 86400 + parts[0] * 3600 + parts[1] * 60 + parts[2];
}

// Needs a full record of 14 fields; OnSentence has checked the count before this runs. Field 3 is
// the record's index and field 13 its mark, both handled by AcceptRecord.
LogPoint RecordPoint(const std::vector<utAString_C>& fields) {
  LogPoint point;
  point.time = RecordTime(fields[4], fields[5]);
  point.latitude = utAtof(fields[6].GetStr());
  point.longitude = utAtof(fields[7].GetStr());
  point.height = static_cast<float>(utAtof(fields[8].GetStr()));
  point.validity = fields[9].ToInt();
  point.speed = static_cast<float>(duUnits_C::KnotsToKmh(utAtof(fields[10].GetStr())));
  return point;
}

}  // namespace

// One row of the command table: the parameter, the waiting state (answered is the next number),
// the wait before a re-send and the number of re-sends; with garbageTries, that many tries in a row
// answered only by sentences that are not the logger's (malformed, or with a wrong checksum) end
// the command as a device that is not the logger, each such try re-sent without waiting it out.
struct ParamLoggerCommand {
  int32_t parameter;
  int32_t waiting;
  int32_t waitMs;
  int32_t resends;
  int32_t garbageTries = 0;
};

namespace {
using Command = ParamLoggerCommand;
// With n re-sends a command waits n + 1 times before it gives up: 1000 ms and 4 re-sends make
// about 5 seconds of silence, the 10000 ms of kClearMemory about 50.
constexpr Command kGetTimeZone{3, 7, 1000, 4};
constexpr Command kPutTimeZone{3, 9, 1000, 4};
constexpr Command kGetUnitFlag{10, 23, 1000, 4};
constexpr Command kPutUnitFlag{10, 25, 1000, 4};
constexpr Command kGetWeight{11, 27, 1000, 4};
constexpr Command kPutWeight{11, 29, 1000, 4};
constexpr Command kGetUnitFlag2{12, 31, 1000, 4};
constexpr Command kPutUnitFlag2{12, 33, 1000, 4};
constexpr Command kGetLogMode{13, 35, 2000, 4};
constexpr Command kPutLogMode{13, 37, 2000, 4};
// The download's commands give up on garbage; the others keep their re-sends for it.
constexpr int32_t kDownloadGarbageTries = 3;
constexpr Command kGetRecordCount{16, 47, 1000, 4, kDownloadGarbageTries};
constexpr Command kReadRecord{17, 49, 500, 4, kDownloadGarbageTries};
constexpr Command kClearMemory{18, 51, 10000, 4};
constexpr Command kPutOutput{20, 53, 1000, 4};
constexpr Command kReadRecords{21, 55, 4000, 8, kDownloadGarbageTries};
// A try that got garbage is re-sent this long after the garbage, whatever its own wait.
constexpr milliseconds kGarbageSettle{300};
constexpr Command kGetDeviceName{23, 59, 1000, 4};
}  // namespace

CParamLoggerLink::CParamLoggerLink(int32_t subtype, int32_t comPort, int32_t baudRate)
    : CSentenceLink(comPort, baudRate), m_subtype(subtype) {}

CParamLoggerLink::~CParamLoggerLink() { Close(); }

int32_t CParamLoggerLink::Open(LoggerProgress& progress) {
  Close();
  progress.Report(progress.GetCurrent(), LoggerStage::kScanPort, GetComPort());
  m_unsolicited.store(0);
  m_state.store(0);
  if (!OpenPort()) return LoggerResult::kNoConnection;
  std::this_thread::sleep_for(milliseconds(100));
  // Listens with the state at 0, the one state in which OnSentence notes unasked output. This has
  // to come before the handshake, whose commands leave that state and which needs to know whether
  // output must be stopped.
  for (auto start = Clock::now();
       m_unsolicited.load() == 0 && !IsCancelled() && Clock::now() - start <= milliseconds(1000);) {
    std::this_thread::sleep_for(milliseconds(50));
  }
  if (!Handshake()) {
    Close();
    return IsCancelled() ? LoggerResult::kCancelled : LoggerResult::kHandshakeFailed;
  }
  progress.Report(progress.GetTarget(), LoggerStage::kScanPort, GetComPort());
  return LoggerResult::kOk;
}

void CParamLoggerLink::Close() {
  if (!HasPort()) return;
  // The output can be switched on again only while the port still works. After a cancel Run does
  // not wait for the answer, so the 300 ms then give the command time to leave before the port
  // closes.
  if (WasStreaming() && !PortFailed()) {
    PutOutput(true);
    std::this_thread::sleep_for(milliseconds(300));
  }
  ClosePort();
}

bool CParamLoggerLink::Handshake() {
  utAString_C name;
  bool ours = GetDeviceName(name) == LoggerResult::kOk &&
              std::strncmp(name.GetStr(), kBrandWord, std::strlen(kBrandWord)) == 0;
  if (ours && WasStreaming()) PutOutput(false);
  return ours;
}

// The caller holds m_lock, because OnSentence uses these three together. A null list disarms them
// and makes AcceptRecord refuse records.
void CParamLoggerLink::ArmRecords(LogPointList* records, int32_t first, int32_t expected) {
  m_records = records;
  m_nextIndex = first;
  m_expected = expected;
}

// The steps are ordered around OnSentence, which may run at any moment: reply and record target
// are prepared first, then the waiting state is set, and the sentence is sent last, so that even
// an immediate answer is recognised.
int32_t CParamLoggerLink::Run(const Command& command, const char* body, LogPointList* records, int32_t first,
                              int32_t expected) {
  if (!HasPort() || PortFailed()) return LoggerResult::kNoValidAnswer;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_reply.clear();
    ArmRecords(records, first, expected);
  }
  const int32_t answered = command.waiting + 1;
  m_state.store(command.waiting, std::memory_order_release);
  bool done = false;
  bool garbageOut = false;
  if (SendSentence(body)) {
    auto sent = Clock::now();
    int32_t resends = command.resends;
    int32_t garbageTries = 0;
    uint32_t dropped = GetDroppedSentences();
    Clock::time_point garbageAt{};
    while (!(done = m_state.load(std::memory_order_acquire) == answered) && !PortFailed() && !IsCancelled()) {
      // Garbage shows as a change of the dropped-sentence counter since this try began; commands
      // with garbageTries 0 never look at it.
      const bool garbage = command.garbageTries > 0 && GetDroppedSentences() != dropped;
      if (garbage && garbageAt == Clock::time_point{}) garbageAt = Clock::now();
      if (Clock::now() - sent > milliseconds(command.waitMs) ||
          (garbage && Clock::now() - garbageAt > kGarbageSettle)) {
        // With a limit of 3, three tries in a row that met garbage at once end the command after
        // roughly 900 ms, while one silent try in between sets the count back to 0.
        garbageTries = garbage ? garbageTries + 1 : 0;
        if ((garbageOut = garbage && garbageTries == command.garbageTries)) break;
        dropped = GetDroppedSentences();
        garbageAt = {};
        if (resends-- == 0) break;
        if (records) {
          // The whole batch is asked again; whatever came of it so far is dropped.
          std::lock_guard<std::mutex> hold(m_lock);
          records->Clear();
          ArmRecords(records, first, expected);
          // The last record may have come in since the loop looked at the state; setting it back
          // keeps an emptied batch from passing as answered.
          m_state.store(command.waiting, std::memory_order_release);
        }
        Resend();
        sent = Clock::now();
      }
      std::this_thread::sleep_for(milliseconds(5));
    }
  }
  std::lock_guard<std::mutex> hold(m_lock);
  // After this a late record finds no list to go into, which matters because the list can be a
  // local of the caller that is about to vanish.
  ArmRecords(nullptr, 0, 0);
  m_state.store(0, std::memory_order_release);
  if (done) return LoggerResult::kOk;
  if (IsCancelled()) return LoggerResult::kCancelled;
  return garbageOut ? LoggerResult::kHandshakeFailed : LoggerResult::kNoValidAnswer;
}

bool CParamLoggerLink::AcceptRecord(const std::vector<utAString_C>& fields) {
  // A record of another batch (a late answer to an earlier request) or one out of order is not
  // taken: the batch must hold exactly the records it asked for.
  if (!m_records || m_expected <= 0 || fields[3].ToInt() != m_nextIndex || !fields[3].IsInteger())
    return false;
  LogPoint point = RecordPoint(fields);
  m_records->AddMarked(point, false, false, fields[13].ToInt() == 1);
  ++m_nextIndex;
  // Becomes true with the last record. A batch from 100 with 3 expected takes 100, 101 and 102; if
  // 101 gets lost, 102 is refused, the batch stays incomplete and Run asks again.
  return --m_expected == 0;
}

void CParamLoggerLink::OnSentence(std::vector<utAString_C>& fields) {
  std::lock_guard<std::mutex> hold(m_lock);
  int32_t state = m_state.load(std::memory_order_acquire);
  bool reply = fields.size() >= 3 && std::strncmp(fields[0].GetStr(), kTalker, std::strlen(kTalker)) == 0 &&
               fields[1].IsInteger() && fields[1].ToInt() == kReplyMarker;
  if (state == 0) {
    // A late answer to an earlier command is not the logger's own output.
    if (!reply) m_unsolicited.store(1);
    return;
  }
  if (!reply) return;
  const Parameter* parameter = FindParameter(fields[2].ToInt());
  if (!parameter || !fields[2].IsInteger() || static_cast<int32_t>(fields.size()) != parameter->fields ||
      (state != parameter->waiting[0] && state != parameter->waiting[1])) {
    return;
  }
  if (parameter->fields == kRecordFields && !AcceptRecord(fields)) return;
  m_reply = std::move(fields);
  fields.clear();
  m_state.store(state + 1, std::memory_order_release);
}

// Builds the talker, the operation and the two-digit parameter, such as "0,03" for reading the
// time zone. A success guarantees the field count from kParameters, so callers may use reply[3]
// unchecked.
int32_t CParamLoggerLink::ReadReply(const Command& command, int operation, std::vector<utAString_C>& reply) {
  utAString_C body;
  Format(body, "%s,%d,%02d", kTalker, operation, command.parameter);
  int32_t result = Run(command, body.GetStr());
  if (result == LoggerResult::kOk) {
    std::lock_guard<std::mutex> hold(m_lock);
    reply = m_reply;
  }
  return result;
}

int32_t CParamLoggerLink::ReadInt(const Command& command, int32_t& value) {
  std::vector<utAString_C> reply;
  int32_t result = ReadReply(command, 0, reply);
  if (result == LoggerResult::kOk) value = reply[3].ToInt();
  return result;
}

int32_t CParamLoggerLink::WriteValue(const Command& command, const char* value) {
  utAString_C body;
  Format(body, "%s,1,%02d,%s", kTalker, command.parameter, value);
  return Run(command, body.GetStr());
}

int32_t CParamLoggerLink::GetTimeZone(int32_t& minutes) {
  std::vector<utAString_C> reply;
  int32_t result = ReadReply(kGetTimeZone, 0, reply);
  if (result != LoggerResult::kOk) return result;
  double hours = utAtof(reply[3].GetStr());
  // "5.75" hours become 345 minutes. Text for infinity or not-a-number and values out of range
  // give 0, which also keeps the cast to an integer within bounds.
  double rounded = std::isfinite(hours) ? std::round(hours * 60.0) : 0.0;
  minutes =
      rounded >= kMinTimeZoneMinutes && rounded <= kMaxTimeZoneMinutes ? static_cast<int32_t>(rounded) : 0;
  return result;
}

int32_t CParamLoggerLink::PutTimeZone(int32_t minutes) {
  minutes = std::clamp(minutes, kMinTimeZoneMinutes, kMaxTimeZoneMinutes);
  char value[32];
  if (minutes % 60 == 0) {
    std::snprintf(value, sizeof value, "%d", minutes / 60);
  } else {
    // 330 minutes go out as "5.5". Six significant digits suffice for a third of an hour too: 20
    // minutes become "0.333333", which GetTimeZone rounds back to 20.
    std::snprintf(value, sizeof value, "%g", minutes / 60.0);
  }
  return WriteValue(kPutTimeZone, value);
}

int32_t CParamLoggerLink::GetUnitFlag(int32_t& flag) { return ReadInt(kGetUnitFlag, flag); }

int32_t CParamLoggerLink::PutUnitFlag(uint8_t flag) { return WriteValue(kPutUnitFlag, flag ? "1" : "0"); }

int32_t CParamLoggerLink::GetWeight(double& kilograms) {
  std::vector<utAString_C> reply;
  int32_t result = ReadReply(kGetWeight, 0, reply);
  if (result == LoggerResult::kOk) kilograms = utAtof(reply[3].GetStr());
  return result;
}

int32_t CParamLoggerLink::PutWeight(double kilograms) {
  char value[400];
  std::snprintf(value, sizeof value, "%.1f", kilograms);
  return WriteValue(kPutWeight, value);
}

int32_t CParamLoggerLink::GetUnitFlag2(int32_t& flag, int32_t& other) {
  std::vector<utAString_C> reply;
  int32_t result = ReadReply(kGetUnitFlag2, 0, reply);
  if (result == LoggerResult::kOk) {
    other = reply[3].ToInt();
    flag = reply[4].ToInt();
  }
  return result;
}

int32_t CParamLoggerLink::PutUnitFlag2(uint8_t flag) { return WriteValue(kPutUnitFlag2, flag ? "1" : "0"); }

int32_t CParamLoggerLink::GetLogMode(int32_t& seconds) { return ReadInt(kGetLogMode, seconds); }

int32_t CParamLoggerLink::PutLogMode(int32_t seconds) {
  char value[16];
  std::snprintf(value, sizeof value, "%d", seconds);
  return WriteValue(kPutLogMode, value);
}

int32_t CParamLoggerLink::GetRecordCount(uint32_t& count) {
  int32_t value = 0;
  int32_t result = ReadInt(kGetRecordCount, value);
  if (result == LoggerResult::kOk) count = static_cast<uint32_t>(value);
  return result;
}

int32_t CParamLoggerLink::ReadRecord(LogPointList& list, int32_t index) {
  utAString_C body;
  Format(body, "%s,0,17,%d", kTalker, index);
  return Run(kReadRecord, body.GetStr(), &list, index, 1);
}

int32_t CParamLoggerLink::ClearMemory() {
  std::vector<utAString_C> reply;
  return ReadReply(kClearMemory, 1, reply);
}

int32_t CParamLoggerLink::PutOutput(bool on) { return WriteValue(kPutOutput, on ? "1" : "0"); }

int32_t CParamLoggerLink::ReadRecords(int32_t first, int32_t last, LogPointList& list) {
  if (first < 0 || last < first) return LoggerResult::kNoValidAnswer;
  // The batch gathers in its own list, which a re-send empties; list receives the records in one
  // go once the batch is complete.
  LogPointList batch(false);
  utAString_C body;
  Format(body, "%s,0,21,%d,%d", kTalker, first, last);
  int32_t result = Run(kReadRecords, body.GetStr(), &batch, first, last - first + 1);
  if (result == LoggerResult::kOk && !list.Append(batch)) result = LoggerResult::kNoValidAnswer;
  return result;
}

int32_t CParamLoggerLink::GetDeviceName(utAString_C& name) {
  std::vector<utAString_C> reply;
  int32_t result = ReadReply(kGetDeviceName, 2, reply);
  if (result == LoggerResult::kOk) name = reply[3];
  return result;
}

int32_t CParamLoggerLink::ReadStatus(LoggerProgress& progress, LoggerDeviceInfo& info) {
  progress.Report(progress.GetCurrent(), LoggerStage::kReadStatus);
  uint32_t count = 0;
  int32_t result = GetRecordCount(count);
  if (result == LoggerResult::kOk) {
    info.recordsUsed = static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX));
    // Counted in 64 bits, as 50 million records times 100 would overflow 32; the cap holds the
    // result at 100 even when the count exceeds kMemoryRecords.
    info.memoryUsedPercent =
        static_cast<int32_t>(std::min<uint64_t>(uint64_t{count} * 100 / kMemoryRecords, 100));
    int32_t mode = 0;
    result = GetLogMode(mode);
    if (result == LoggerResult::kOk) info.SetLogMode(mode);
  }
  progress.Set(progress.GetTarget(), progress.GetTarget());
  progress.Report(progress.GetTarget(), LoggerStage::kReadStatus);
  return result;
}

int32_t CParamLoggerLink::SetLogMode(LoggerProgress& progress, const LoggerDeviceInfo& wanted) {
  progress.Report(progress.GetCurrent(), LoggerStage::kConfigure);
  LoggerDeviceInfo current;
  LoggerProgress silent;
  int32_t result = ReadStatus(silent, current);
  // -1 in wanted means no log mode was given. The write is also left out when the logger already
  // has the wanted mode or its status could not be read.
  if (result == LoggerResult::kOk && wanted.GetLogMode() != -1 &&
      wanted.GetLogMode() != current.GetLogMode()) {
    result = PutLogMode(wanted.GetLogMode());
  }
  progress.Set(progress.GetTarget(), progress.GetTarget());
  progress.Report(progress.GetTarget(), LoggerStage::kConfigure);
  return result;
}

int32_t CParamLoggerLink::DownloadRecords(LoggerProgress& progress, LoggerDeviceInfo& info,
                                          LogPointList& list) {
  progress.Report(progress.GetCurrent(), LoggerStage::kReadLog);
  const int32_t start = progress.GetCurrent();
  const int32_t target = progress.GetTarget();
  // Without a callback the slice is 0, and the loop then skips its reports and the cancel check
  // they carry.
  const int32_t slice = progress.HasCallback() ? target - start : 0;
  // A line that went away is told apart from a logger that does not answer.
  const auto told = [this](int32_t code) {
    return code == LoggerResult::kNoValidAnswer && PortFailed() ? LoggerResult::kReadFailed : code;
  };
  LoggerProgress silent;
  int32_t result = ReadStatus(silent, info);
  if (result != LoggerResult::kOk) return told(result);
  if (info.recordsUsed <= 0) return LoggerResult::kNoData;
  const int32_t count = info.recordsUsed;
  const int32_t batch = m_subtype == kBatchSubtype ? kBatchSize : 1;
  for (int32_t done = 0; done < count && result == LoggerResult::kOk; done += batch) {
    if (slice != 0) {
      // Maps records onto the progress range: 500 of 1000 with a range from 10 to 90 gives 50. The
      // share is taken in double because done / count would be 0 in integers.
      int32_t percent =
          std::min(start + static_cast<int32_t>(static_cast<double>(done) / count * slice), target - 1);
      progress.Set(percent, target);
      if (!progress.Report(percent, LoggerStage::kRecords, done, count)) return LoggerResult::kCancelled;
    }
    result =
        batch == 1 ? ReadRecord(list, done) : ReadRecords(done, std::min(done + batch - 1, count - 1), list);
  }
  progress.Set(target, target);
  progress.Report(target, LoggerStage::kReadLog);
  return told(result);
}
