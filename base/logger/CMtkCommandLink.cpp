/*
 * Talks to a logger in comma-separated sentences: it reads settings, reads and erases the log
 * memory and asks for another port speed. Two tables, one per dialect, describe the commands, and
 * a CommandIndex picks the row. RunCommand puts the row's sent state into m_state and sends the
 * body; OnSentence compares incoming sentences with that row's rules and moves the state to
 * answered, which ends the wait. Memory reads use the same state but gather data pieces in
 * m_window and m_readData. One request runs at a time, because all of them share m_state and
 * m_reply.
 */
#include "CMtkCommandLink.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <thread>
#include <utility>

#include "LoggerResult.h"
#include "MtkHex.h"
#include "utText.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The sentence prefix decides the talker; PTSIN610B has its own value because its message number
// stands in field 1 and not in the prefix word.
enum class Talker { kPtsi, kPmtk, kN610 };

constexpr int32_t kAny = -1;
constexpr int32_t kMany = 1 << 30;

// A reply that completes a command: its talker and message number (for PTSIN610B sentences the
// number in field 1), the values fields 1 to 3 must hold and its field count range. Acknowledgements
// only change the state.
struct ReplyRule {
  // Field counts include field 0, the talker word, so "PMTK182,3,8,X" has four fields. values[0]
  // is compared with field 1, and kAny leaves a field unchecked. With keepFields false the
  // sentence only completes the command and m_reply stays empty.
  Talker talker;
  int32_t number;
  int32_t values[3];
  int32_t minFields;
  int32_t maxFields;
  bool keepFields;
};

// The order is the row order of both command tables, so a new command needs a row at the same
// place in each, with kNone where the dialect lacks it.
enum CommandIndex : int {
  kN610Settings,
  kN610Vibration,
  kSwitchMode,
  kN700Settings,
  kDeviceName,
  kBuzzer,
  kVibration,
  kPtsi005,
  kSpeedLogging,
  kDateSchedules,
  kWeekSchedules,
  kSpeedAlarm,
  kLogging,
  kCriteria,
  kFiveHzLog,
  kFirmware,
  kLogFormat,
  kLogTime,
  kLogDistance,
  kLogSpeed,
  kRecordingMethod,
  kWriteAddress,
  kFlashId,
  kRecordCount,
  kErase,
  kCommandCount
};

// The states of the memory read (sent; answered is the next number, partial the one after it) and
// of the speed request, per dialect.
constexpr int32_t kPmtkReadState = 151;
constexpr int32_t kPtsiReadState = 143;
// In the PTSI dialect this equals the partial state of a memory read (143 + 2). OnSentence acts on
// neither, as no table row is sent with 145, so sentences that come in meanwhile are ignored.
constexpr int32_t kSpeedState = 145;
constexpr uint32_t kPmtkDataSize = 2048;
constexpr uint32_t kPtsiDataSize = 128;
// 4096 hex digits are exactly the 2048 bytes of the larger data piece.
constexpr size_t kMaxDataText = 4096;
constexpr auto kReadStall = milliseconds(12000);
constexpr int kReadTries = 10;
constexpr auto kLoggingPause = milliseconds(1000);
constexpr auto kSpeedPause = milliseconds(200);
constexpr auto kPoll = milliseconds(5);

}  // namespace

// One command of a dialect: its sent state (answered is the next number; 0 when the dialect has no
// such command), body, wait before a re-send, re-sends, the replies that complete it and the field
// count its answer needs.
struct MtkCommand {
  // Within one table the sent numbers must be unique, odd and clear of the memory read and speed
  // states, because OnSentence finds the row by this number alone. The two tables may reuse a
  // number: 55 is the device name in one and the vibration flag in the other.
  int32_t sent;
  const char* body;
  int32_t waitMs;
  int32_t resends;
  ReplyRule rules[2];
  // Checked in Run after a rule has already completed the command. The device name rule accepts
  // two fields or more, but its answer needs exactly three, so a two-field reply ends the wait at
  // once and still gives kNoValidAnswer. ReadValueField also takes the value from position
  // minAnswer - 1.
  int32_t minAnswer;
  int32_t maxAnswer;
};

namespace {

constexpr ReplyRule Ptsi(int32_t number, int32_t minFields = 1, int32_t maxFields = kMany,
                         int32_t field1 = kAny) {
  return {Talker::kPtsi, number, {field1, kAny, kAny}, minFields, maxFields, true};
}
// The answer to "PMTK182,2,8" is matched as "PMTK182,3,8,value": field 1 turns from 2 to 3 and
// field 2 repeats the setting, so a late answer about another setting can't complete this request.
constexpr ReplyRule LogSetting(int32_t which) { return {Talker::kPmtk, 182, {3, which, kAny}, 4, 4, true}; }
constexpr ReplyRule kNoRule{Talker::kPtsi, -1, {kAny, kAny, kAny}, kMany, kMany, false};
constexpr ReplyRule kEraseAck{Talker::kPmtk, 1, {182, 6, 3}, 4, kMany, false};

constexpr MtkCommand kNone{0, "", 0, 0, {kNoRule, kNoRule}, 0, 0};

constexpr MtkCommand kPmtkCommands[kCommandCount] = {
    {1,
     "PTSIN610B,0",
     3000,
     2,
     {{Talker::kN610, 0, {kAny, kAny, kAny}, 13, kMany, true}, kNoRule},
     13,
     kMany},
    {17, "PTSIN610B,8,0", 2000, 2, {{Talker::kN610, 8, {kAny, kAny, kAny}, 2, kMany, true}, kNoRule}, 5, 5},
    {23, "PTSI000,MODE", 2000, 2, {Ptsi(1, 3, 3), kNoRule}, 3, 3},
    {25, "PTSI000,N700E", 2000, 2, {Ptsi(1, 8, 8), kNoRule}, 8, 8},
    {55, "PTSI002,2", 2000, 2, {Ptsi(2, 2, kMany, 0), kNoRule}, 3, 3},
    {59, "PTSI003,0", 2000, 2, {Ptsi(3), kNoRule}, 3, 3},
    {63, "PTSI004,0", 2000, 2, {Ptsi(4), kNoRule}, 3, 3},
    {87, "PTSI005,1", 2000, 2, {Ptsi(5), kNoRule}, 3, 3},
    {71, "PTSI011,1", 2000, 2, {Ptsi(11, 2, kMany, 1), kNoRule}, 8, kMany},
    {77, "PTSI014", 2000, 2, {Ptsi(14), kNoRule}, 2, 11},
    {81, "PTSI015", 2000, 2, {Ptsi(15), kNoRule}, 2, kMany},
    {67, "PTSI020,0", 2000, 2, {Ptsi(20), kNoRule}, 4, 4},
    {85, "PTSI182,LOG,1,%d", 2000, 2, {Ptsi(182), kNoRule}, 1, kMany},
    {91, "PTSI760,0", 3000, 2, {Ptsi(760), kNoRule}, 3, kMany},
    {43, "PTSI821,0", 2000, 2, {Ptsi(821), kNoRule}, 3, 3},
    {97, "PMTK605", 1000, 2, {{Talker::kPmtk, 705, {kAny, kAny, kAny}, 2, kMany, true}, kNoRule}, 2, kMany},
    {135, "PMTK182,2,2", 1000, 2, {LogSetting(2), kNoRule}, 4, 4},
    {127, "PMTK182,2,3", 1000, 2, {LogSetting(3), kNoRule}, 4, 4},
    {129, "PMTK182,2,4", 1000, 2, {LogSetting(4), kNoRule}, 4, 4},
    {131, "PMTK182,2,5", 1000, 2, {LogSetting(5), kNoRule}, 4, 4},
    {133, "PMTK182,2,6", 1000, 2, {LogSetting(6), kNoRule}, 4, 4},
    {137, "PMTK182,2,8", 1000, 2, {LogSetting(8), kNoRule}, 4, 4},
    {141, "PMTK182,2,9", 1000, 2, {LogSetting(9), kNoRule}, 4, 4},
    {139, "PMTK182,2,10", 1000, 2, {LogSetting(10), kNoRule}, 4, 4},
    {147, "PMTK182,6,1", 80000, 0, {kEraseAck, kNoRule}, 0, kMany},
};

// Rows of kNone have sent state 0. Run refuses them without sending, and OnSentence returns at
// state 0 before it searches the table, so they never match.
constexpr MtkCommand kPtsiCommands[kCommandCount] = {
    kNone,
    kNone,
    {19, "PTSI000,MODE", 2000, 2, {Ptsi(1, 3, 3), kNoRule}, 3, 3},
    kNone,
    {47, "PTSI002,2", 2000, 2, {Ptsi(2, 2, kMany, 0), kNoRule}, 3, 3},
    {51, "PTSI003,0", 2000, 2, {Ptsi(3), kNoRule}, 3, 3},
    {55, "PTSI004,0", 2000, 2, {Ptsi(4), kNoRule}, 3, 3},
    {79, "PTSI005,1", 2000, 2, {Ptsi(5), kNoRule}, 3, 3},
    kNone,
    kNone,
    kNone,
    {59, "PTSI020,0", 2000, 2, {Ptsi(20), kNoRule}, 4, 4},
    kNone,
    {83, "PTSI760,0", 3000, 2, {Ptsi(760), kNoRule}, 3, kMany},
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    kNone,
    {129, "PTSI182,2,8", 1000, 2, {Ptsi(182), kNoRule}, 4, 4},
    {87, "PTSI182,2,9", 3000, 2, {Ptsi(182), kNoRule}, 4, 4},
    {131, "PTSI182,2,10", 1000, 2, {Ptsi(182), kNoRule}, 4, 4},
    {139, "PTSI182,6,1", 80000, 0, {{Talker::kPtsi, 1, {182, 3, kAny}, 3, 3, false}, kEraseAck}, 0, kMany},
};

// The talker and message number of a sentence; false for other talkers.
bool Classify(const std::vector<utAString_C>& fields, Talker& talker, int32_t& number) {
  if (fields.empty()) return false;
  const char* word = fields[0].GetStr();
  // Tested before "PTSI", which is a prefix of this word and would otherwise claim it.
  if (std::strncmp(word, "PTSIN610B", 9) == 0) {
    if (fields.size() < 2) return false;
    talker = Talker::kN610;
    number = fields[1].ToInt();
    return true;
  }
  if (std::strncmp(word, "PTSI", 4) == 0) {
    talker = Talker::kPtsi;
  } else if (std::strncmp(word, "PMTK", 4) == 0) {
    talker = Talker::kPmtk;
  } else {
    return false;
  }
  number = utAtoi(word + 4);
  return true;
}

bool Matches(const ReplyRule& rule, const std::vector<utAString_C>& fields) {
  Talker talker;
  int32_t number = 0;
  const auto count = static_cast<int32_t>(fields.size());
  // Classify comes first in the chain, because talker has no value until it succeeds.
  if (!Classify(fields, talker, number) || talker != rule.talker || number != rule.number ||
      count < rule.minFields || count > rule.maxFields) {
    return false;
  }
  for (int i = 0; i < 3; ++i) {
    if (rule.values[i] == kAny) continue;
    // The position check guards rules that name more values than the sentence has fields.
    if (i + 1 >= count || fields[static_cast<size_t>(i + 1)].ToInt() != rule.values[i]) return false;
  }
  return true;
}

// Fields from the first on, joined with ",".
utAString_C JoinFrom(const std::vector<utAString_C>& fields, size_t first) {
  // Undoes the split at the commas, so a text that contains commas itself comes back whole.
  utAString_C text;
  for (size_t i = first; i < fields.size(); ++i) {
    if (i > first) text.Append(',');
    text.Append(fields[i]);
  }
  return text;
}

// Reads the numbers at the reply's positions into their places.
void TakeNumbers(const std::vector<utAString_C>& reply,
                 std::initializer_list<std::pair<size_t, int32_t*>> fields) {
  // The positions are not checked here; the row's minAnswer must be greater than the highest one
  // used, as with 8 for position 7 in ReadSpeedLogging.
  for (const auto& [at, number] : fields) *number = reply[at].ToInt();
}

uint32_t HexField(const utAString_C& field) {
  return MtkHexValue(field.GetStr(), static_cast<size_t>(field.GetLength()));
}

}  // namespace

CMtkCommandLink::CMtkCommandLink(int32_t familyCode, int32_t comPort, int32_t baudRate)
    : CSentenceLink(comPort, baudRate), m_familyCode(familyCode), m_baudRate(baudRate) {}

// Closes the port while OnSentence and the members it uses still exist; the base class destructor
// runs only after they are gone.
CMtkCommandLink::~CMtkCommandLink() { ClosePort(); }

// Closes the old port before any check, so a refused port leaves the link without one. State,
// reply and read window are reset before the base class takes the new port, so its first sentences
// meet an idle link. The flash size counts as small until ReadFlashSize finds otherwise.
int32_t CMtkCommandLink::AttachPort(std::unique_ptr<CSerialPort> port, int32_t modelId, Dialect dialect) {
  ClosePort();
  if (!port || !port->IsOpen() || modelId < 0) return LoggerResult::kNoConnection;
  m_modelId = modelId;
  m_dialect = dialect;
  m_flashSize = kSmallFlash;
  m_reRequests = 0;
  m_state.store(0);
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_reply.clear();
    m_window = ReadWindow{};
    m_readData.clear();
  }
  return CSentenceLink::AttachPort(std::move(port)) ? LoggerResult::kOk : LoggerResult::kNoConnection;
}

int32_t CMtkCommandLink::ChangePortSpeed(int32_t baudRate) {
  if (!SetPortSpeed(baudRate)) {
    SetPacedWrites(false);
    return LoggerResult::kNoConnection;
  }
  // Writes are paced only above the speed given to the constructor, and a failed change turns
  // pacing off.
  SetPacedWrites(baudRate > m_baudRate);
  return LoggerResult::kOk;
}

const MtkCommand& CMtkCommandLink::CommandAt(int index) const {
  return m_dialect == Dialect::kPmtk ? kPmtkCommands[index] : kPtsiCommands[index];
}

// Sends one command and waits until OnSentence moves m_state from sent to sent + 1, with the row's
// wait and number of re-sends. The reply is handed over only on success, so on failure the
// caller's vector stays as it was.
int32_t CMtkCommandLink::Run(const MtkCommand& command, const char* body, std::vector<utAString_C>& reply) {
  if (command.sent == 0 || !HasPort() || PortFailed()) return LoggerResult::kNoValidAnswer;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_reply.clear();
  }
  // The old reply is cleared and the state set before sending, so that even an immediate answer
  // finds its rule.
  m_state.store(command.sent, std::memory_order_release);
  const bool done =
      SendAndWait(body, m_state, command.sent + 1, milliseconds(command.waitMs), command.resends);
  std::lock_guard<std::mutex> hold(m_lock);
  // Set to idle under the lock OnSentence takes, so a late answer is ignored and can't change
  // m_reply while it is checked and moved out.
  m_state.store(0, std::memory_order_release);
  const auto count = static_cast<int32_t>(m_reply.size());
  if (!done || (command.rules[0].keepFields && (count < command.minAnswer || count > command.maxAnswer)))
    return LoggerResult::kNoValidAnswer;
  reply = std::move(m_reply);
  m_reply.clear();
  return LoggerResult::kOk;
}

int32_t CMtkCommandLink::RunCommand(int index, std::vector<utAString_C>& reply, const char* body) {
  const MtkCommand& command = CommandAt(index);
  // A given body replaces the row's text only; state, waits and rules still come from the row.
  return Run(command, body ? body : command.body, reply);
}

// Takes each sentence under the lock and judges it by the current state: idle ignores it, a memory
// read looks for data and its acknowledgement, and another state leads to the table row sent with
// that number. A sentence that fits no rule leaves the state alone, so the wait goes on.
void CMtkCommandLink::OnSentence(std::vector<utAString_C>& fields) {
  std::lock_guard<std::mutex> hold(m_lock);
  const int32_t state = m_state.load(std::memory_order_acquire);
  if (state == 0) return;
  const int32_t readState = m_dialect == Dialect::kPmtk ? kPmtkReadState : kPtsiReadState;
  if (state == readState) {
    Talker talker;
    int32_t number = 0;
    if (IsReadAck(fields)) {
      // The acknowledgement ends the transfer but doesn't prove that all pieces came. If next is
      // still below last, the state becomes partial and ReadMemoryChunk asks for the rest.
      m_state.store(m_window.next < m_window.last ? readState + 2 : readState + 1, std::memory_order_release);
    } else if (fields.size() == 4 && Classify(fields, talker, number) && number == 182 &&
               fields[1].ToInt() == 8 && talker != Talker::kN610) {
      // The talker of the data decides the piece size. PMTK pieces pass 0 and leave completion to
      // the acknowledgement; PTSI pieces complete the read themselves once the window is filled.
      // In the PMTK dialect, PTSI data is ignored.
      if (talker == Talker::kPmtk) {
        AcceptData(fields, kPmtkDataSize, 0);
      } else if (m_dialect == Dialect::kPtsi) {
        AcceptData(fields, kPtsiDataSize, readState + 1);
      }
    }
    return;
  }
  for (int index = 0; index < kCommandCount; ++index) {
    const MtkCommand& command = CommandAt(index);
    if (command.sent != state) continue;
    for (const ReplyRule& rule : command.rules) {
      if (!Matches(rule, fields)) continue;
      if (rule.keepFields) {
        m_reply = std::move(fields);
        // A moved-from vector has no specified content, so it is emptied for the caller.
        fields.clear();
      }
      m_state.store(state + 1, std::memory_order_release);
      return;
    }
    return;
  }
}

bool CMtkCommandLink::IsReadAck(const std::vector<utAString_C>& fields) const {
  static constexpr ReplyRule kReadAck{Talker::kPmtk, 1, {182, 7, 3}, 4, kMany, false};
  return Matches(kReadAck, fields);
}

// Accepts a piece only if it starts at the next expected address and decodes to exactly the
// expected size, which keeps m_readData free of gaps and repeats. With next at 0x1000, a 2048-byte
// piece moves it to 0x1800; if that piece is lost, the one for 0x1800 onwards must be asked for
// again, and a piece for 0x2000 is dropped until then.
void CMtkCommandLink::AcceptData(const std::vector<utAString_C>& fields, uint32_t size,
                                 int32_t completeState) {
  const utAString_C& data = fields[3];
  if (HexField(fields[2]) != m_window.next || static_cast<size_t>(data.GetLength()) > kMaxDataText) return;
  if (MtkHexDecode(data.GetStr(), static_cast<size_t>(data.GetLength()), m_decoded, sizeof m_decoded) != size)
    return;
  m_readData.insert(m_readData.end(), m_decoded, m_decoded + size);
  m_window.next += size;
  if (completeState != 0 && m_window.next >= m_window.last)
    m_state.store(completeState, std::memory_order_release);
}

void CMtkCommandLink::RequestRead(uint32_t from, uint32_t size) {
  char body[64];
  std::snprintf(body, sizeof body, "%s182,7,%X,%X", m_dialect == Dialect::kPmtk ? "PMTK" : "PTSI", from,
                size);
  SendSentence(body);
}

// Reads one chunk of kChunkSize bytes from the address and appends it to memory only when it is
// whole. The waiting loop polls m_state, which OnSentence moves to complete or partial, and asks
// again for what is missing.
int32_t CMtkCommandLink::ReadMemoryChunk(uint32_t address, utByteBuf_C& memory) {
  if (!HasPort() || PortFailed()) return LoggerResult::kNoValidAnswer;
  const int32_t sent = m_dialect == Dialect::kPmtk ? kPmtkReadState : kPtsiReadState;
  const int32_t complete = sent + 1;
  const int32_t partial = sent + 2;
  const uint32_t end = address + kChunkSize;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    // The last address is inclusive, so after a full read next stands one past it.
    m_window = ReadWindow{address, address + kChunkSize - 1, address};
    m_readData.clear();
    m_readData.reserve(kChunkSize);
    m_state.store(sent, std::memory_order_release);
  }
  RequestRead(address, kChunkSize);
  uint32_t requested = address;
  int tries = kReadTries;
  auto noted = Clock::now();
  // A re-request asks for the rest from the next expected address. At most kReadTries of them in a
  // row may bring nothing new.
  auto reRequest = [&](bool stalled) {
    uint32_t next = 0;
    {
      std::lock_guard<std::mutex> hold(m_lock);
      next = m_window.next;
    }
    if (next == requested) {
      if (tries == 0) return false;
      --tries;
    } else {
      requested = next;
      tries = kReadTries;
    }
    // After a partial end the state must go back to sent before the request, or OnSentence would
    // ignore the new pieces. After a stall it is still sent.
    if (!stalled) {
      std::lock_guard<std::mutex> hold(m_lock);
      m_state.store(sent, std::memory_order_release);
    }
    ++m_reRequests;
    RequestRead(next, end - next);
    noted = Clock::now();
    return true;
  };
  while (m_state.load(std::memory_order_acquire) != complete && !PortFailed()) {
    if (m_state.load(std::memory_order_acquire) == partial) {
      if (!reRequest(false)) break;
    } else if (Clock::now() - noted > kReadStall) {
      if (!reRequest(true)) break;
    }
    std::this_thread::sleep_for(kPoll);
  }
  std::lock_guard<std::mutex> hold(m_lock);
  // The size is checked as well as the state, so an incomplete chunk is never appended.
  bool ok = m_state.load(std::memory_order_acquire) == complete && m_readData.size() == kChunkSize &&
            memory.Append(static_cast<int>(kChunkSize), m_readData.data());
  m_window = ReadWindow{};
  m_readData.clear();
  m_state.store(0, std::memory_order_release);
  return ok ? LoggerResult::kOk : LoggerResult::kNoValidAnswer;
}

int32_t CMtkCommandLink::ReadValueField(int index, utAString_C& value) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(index, reply);
  // The value is the last field the answer must have: position 3 for a log setting (minAnswer 4),
  // position 2 for the buzzer (minAnswer 3). Run has already made sure it exists. The erase row,
  // with minAnswer 0, can't be read this way.
  if (result == LoggerResult::kOk) value = reply[CommandAt(index).minAnswer - 1];
  return result;
}

int32_t CMtkCommandLink::ReadNumber(int index, bool hex, uint32_t& value) {
  utAString_C field;
  int32_t result = ReadValueField(index, field);
  if (result == LoggerResult::kOk) value = hex ? HexField(field) : static_cast<uint32_t>(field.ToInt());
  return result;
}

int32_t CMtkCommandLink::ReadFlag(int index, uint8_t& on) {
  utAString_C value;
  int32_t result = ReadValueField(index, value);
  if (result == LoggerResult::kOk) on = value.ToInt() != 0 ? 1 : 0;
  return result;
}

int32_t CMtkCommandLink::ReadN610Settings(uint8_t (&flags)[3], LoggerValuePair (&pairs)[4]) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kN610Settings, reply);
  if (result != LoggerResult::kOk) return result;
  // Fields 2 to 4 are the flags, and 5 to 12 are four pairs of value and number; the last index, 6
  // + 2 * 3 = 12, is why the row demands 13 fields. A negative flag counts as off here, whereas
  // ReadFlag takes any value but 0 as on.
  for (size_t i = 0; i < 3; ++i) flags[i] = reply[2 + i].ToInt() > 0 ? 1 : 0;
  for (size_t i = 0; i < 4; ++i) {
    pairs[i].value = utAtof(reply[5 + 2 * i].GetStr());
    pairs[i].number = reply[6 + 2 * i].ToInt();
  }
  return result;
}

int32_t CMtkCommandLink::ReadN610Vibration(uint8_t& first, uint8_t& second) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kN610Vibration, reply);
  if (result != LoggerResult::kOk) return result;
  first = reply[3].ToInt() != 0 ? 1 : 0;
  second = reply[4].ToInt() != 0 ? 1 : 0;
  return result;
}

int32_t CMtkCommandLink::ReadSwitchMode(int32_t& mode) {
  utAString_C value;
  int32_t result = ReadValueField(kSwitchMode, value);
  if (result == LoggerResult::kOk) mode = value.ToInt();
  return result;
}

int32_t CMtkCommandLink::ReadN700Settings(int32_t& time, int32_t& distance, int32_t& speed) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kN700Settings, reply);
  if (result == LoggerResult::kOk) TakeNumbers(reply, {{2, &time}, {3, &distance}, {4, &speed}});
  return result;
}

int32_t CMtkCommandLink::ReadDeviceName(utAString_C& name) {
  utAString_C value;
  int32_t result = ReadValueField(kDeviceName, value);
  if (result != LoggerResult::kOk) return result;
  value.Trim();
  // A name of just "0" is treated as no name and returned empty.
  if (std::strcmp(value.GetStr(), "0") == 0) value.Empty();
  name = value;
  return result;
}

int32_t CMtkCommandLink::ReadBuzzer(uint8_t& on) { return ReadFlag(kBuzzer, on); }

int32_t CMtkCommandLink::ReadVibration(uint8_t& on) { return ReadFlag(kVibration, on); }

int32_t CMtkCommandLink::ReadPtsi005(uint8_t& on) { return ReadFlag(kPtsi005, on); }

int32_t CMtkCommandLink::ReadSpeedLogging(int32_t& flag, int32_t& low, int32_t& high) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kSpeedLogging, reply);
  if (result == LoggerResult::kOk) TakeNumbers(reply, {{2, &flag}, {6, &low}, {7, &high}});
  return result;
}

int32_t CMtkCommandLink::ReadDateSchedules(utAString_C& text) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kDateSchedules, reply);
  if (result == LoggerResult::kOk) text = JoinFrom(reply, 1);
  return result;
}

int32_t CMtkCommandLink::ReadWeekSchedules(utAString_C& text) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kWeekSchedules, reply);
  if (result == LoggerResult::kOk) text = JoinFrom(reply, 1);
  return result;
}

int32_t CMtkCommandLink::ReadSpeedAlarm(int32_t& speed, int32_t& duration) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kSpeedAlarm, reply);
  if (result == LoggerResult::kOk) TakeNumbers(reply, {{2, &speed}, {3, &duration}});
  return result;
}

int32_t CMtkCommandLink::SetLogging(bool on) {
  char body[32];
  // This row's body is a format string, so it must be filled in here; passing the row's own body
  // would send a literal "%d". In the PTSI dialect the body is empty and Run refuses the command.
  std::snprintf(body, sizeof body, CommandAt(kLogging).body, on ? 1 : 0);
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kLogging, reply, body);
  // Gives the device a second after a confirmed switch before the caller can send the next
  // command.
  if (result == LoggerResult::kOk) std::this_thread::sleep_for(kLoggingPause);
  return result;
}

int32_t CMtkCommandLink::ReadCriteria(LogCriteriaList& criteria) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kCriteria, reply);
  if (result != LoggerResult::kOk) return result;
  // Cleared only after a valid reply, so a failed read keeps the previous criteria. Each field
  // from the third on is parsed on its own.
  criteria.Clear();
  for (size_t i = 2; i < reply.size(); ++i) ParseLogCriteria(criteria, reply[i].GetStr());
  return result;
}

int32_t CMtkCommandLink::ReadFiveHzLog(int32_t& value) {
  utAString_C field;
  int32_t result = ReadValueField(kFiveHzLog, field);
  if (result == LoggerResult::kOk) value = field.ToInt();
  return result;
}

int32_t CMtkCommandLink::ReadFirmware(utAString_C& text) {
  std::vector<utAString_C> reply;
  int32_t result = RunCommand(kFirmware, reply);
  if (result == LoggerResult::kOk) text = JoinFrom(reply, 1);
  return result;
}

// Format, write address and record count arrive as hex digits, while the time, distance and speed
// settings are decimal; the flag given to ReadNumber must match.
int32_t CMtkCommandLink::ReadLogFormat(uint32_t& format) { return ReadNumber(kLogFormat, true, format); }

int32_t CMtkCommandLink::ReadLogTime(uint32_t& tenths) { return ReadNumber(kLogTime, false, tenths); }

int32_t CMtkCommandLink::ReadLogDistance(uint32_t& tenths) { return ReadNumber(kLogDistance, false, tenths); }

int32_t CMtkCommandLink::ReadLogSpeed(uint32_t& tenths) { return ReadNumber(kLogSpeed, false, tenths); }

int32_t CMtkCommandLink::ReadRecordingMethod(int32_t& method) {
  utAString_C value;
  int32_t result = ReadValueField(kRecordingMethod, value);
  if (result == LoggerResult::kOk) method = value.ToInt();
  return result;
}

int32_t CMtkCommandLink::ReadWriteAddress(uint32_t& address) {
  return ReadNumber(kWriteAddress, true, address);
}

int32_t CMtkCommandLink::ReadRecordCount(uint32_t& count) { return ReadNumber(kRecordCount, true, count); }

int32_t CMtkCommandLink::ReadFlashSize() {
  utAString_C id;
  int32_t result = ReadValueField(kFlashId, id);
  bool large = false;
  if (result == LoggerResult::kOk) {
    if (m_dialect == Dialect::kPmtk) {
      // The PMTK dialect looks at the third pair of digits: "20201710" has "17" at positions 4 and
      // 5 and counts as large. The length check rejects shorter texts before the comparison.
      large = id.GetLength() >= 6 && std::strncmp(id.GetStr() + 4, "17", 2) == 0;
    } else {
      large = id.Find("1C2017") >= 0 || id.Find("20201710") >= 0;
    }
  }
  // Also set when the request failed, so an unanswered query leaves the small size along with the
  // error.
  m_flashSize = large ? kLargeFlash : kSmallFlash;
  return result;
}

// Waits by itself instead of through Run, so that it can move the progress and notice a cancel
// during the wait of up to 80 seconds. The command is sent once; a cancel ends only the waiting
// here and sends nothing to the device.
int32_t CMtkCommandLink::EraseMemory(LoggerProgress& progress) {
  const MtkCommand& command = CommandAt(kErase);
  if (!HasPort() || PortFailed()) return LoggerResult::kNoValidAnswer;
  const auto step = milliseconds(m_dialect == Dialect::kPmtk ? 800 : 400);
  m_state.store(command.sent, std::memory_order_release);
  int32_t result = LoggerResult::kNoValidAnswer;
  if (SendSentence(command.body)) {
    const auto start = Clock::now();
    auto reported = start;
    while (!PortFailed() && Clock::now() - start <= milliseconds(command.waitMs)) {
      if (m_state.load(std::memory_order_acquire) == command.sent + 1) {
        result = LoggerResult::kOk;
        break;
      }
      if (Clock::now() - reported >= step) {
        reported = Clock::now();
        // One percent per step, held at the target: steps of 800 ms make about 100 in the full 80
        // seconds, steps of 400 ms about 200.
        const int32_t percent = std::min(progress.GetCurrent() + 1, progress.GetTarget());
        progress.Set(percent, progress.GetTarget());
        if (!progress.Report(percent, LoggerStage::kClearLog)) {
          result = LoggerResult::kCancelled;
          break;
        }
      }
      std::this_thread::sleep_for(kPoll);
    }
  }
  m_state.store(0, std::memory_order_release);
  return result;
}

// Sends the request and pauses 200 ms without waiting for an answer, so success is not reported.
// The speed of the port on this side is changed separately by ChangePortSpeed.
void CMtkCommandLink::RequestDeviceSpeed(int32_t baudRate) {
  char body[32];
  std::snprintf(body, sizeof body, "%s182,14,%d", m_dialect == Dialect::kPmtk ? "PMTK" : "PTSI", baudRate);
  m_state.store(kSpeedState, std::memory_order_release);
  SendSentence(body);
  std::this_thread::sleep_for(kSpeedPause);
  m_state.store(0, std::memory_order_release);
}
