/*
 * Opens a serial port and finds out which model of a family is on it. Open waits up to a second
 * for the logger to talk, then MatchModel has ProbeModel send the probe and looks the answered
 * text up in the family's model table. OnSentence runs beside that wait and hands the answer over
 * through m_state and m_reply, the reply under m_lock. A failed match closes the port again.
 */
#include "CMtkLoggerLink.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "LoggerResult.h"
#include "MtkModelTable.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr int32_t kProbeSent = 1;
constexpr int32_t kProbeAnswered = 2;
constexpr auto kProbeWait = milliseconds(3000);
constexpr int kProbeResends = 2;
constexpr auto kGreetingWait = milliseconds(1000);

}  // namespace

CMtkLoggerLink::CMtkLoggerLink(int32_t familyCode, int32_t comPort, int32_t baudRate)
    : CSentenceLink(comPort, baudRate), m_familyCode(familyCode), m_baudRate(baudRate) {}

CMtkLoggerLink::~CMtkLoggerLink() { ClosePort(); }

int32_t CMtkLoggerLink::Open(LoggerProgress& progress) {
  ClosePort();
  progress.Report(progress.GetCurrent(), LoggerStage::kScanPort, GetComPort());
  m_state.store(0);
  m_heard.store(false);
  m_modelId = -1;
  if (!OpenPort()) return LoggerResult::kNoConnection;
  // A logger that is on talks by itself; whether it did decides nothing, the probe follows.
  for (auto start = Clock::now(); !m_heard.load() && Clock::now() - start < kGreetingWait;)
    std::this_thread::sleep_for(milliseconds(50));
  int32_t id = -1;
  if (!MatchModel(id)) {
    ClosePort();
    return LoggerResult::kHandshakeFailed;
  }
  m_modelId = id;
  progress.Report(progress.GetTarget(), LoggerStage::kScanPort, GetComPort());
  return LoggerResult::kOk;
}

int32_t CMtkLoggerLink::ProbeModel(utAString_C& text) {
  if (!HasPort()) return LoggerResult::kNoValidAnswer;
  {
    std::lock_guard<std::mutex> hold(m_lock);
    m_reply.clear();
  }
  // The old reply is gone before the state says waiting, and the state says so before the probe
  // goes out; a quick answer is thus neither wiped nor ignored by OnSentence.
  m_state.store(kProbeSent, std::memory_order_release);
  const bool answered = SendAndWait(kProbe, m_state, kProbeAnswered, kProbeWait, kProbeResends);
  m_state.store(0, std::memory_order_release);
  std::lock_guard<std::mutex> hold(m_lock);
  if (!answered || m_reply.size() != 2) return LoggerResult::kNoValidAnswer;
  text = m_reply[1];
  return LoggerResult::kOk;
}

bool CMtkLoggerLink::MatchModel(int32_t& modelId) {
  utAString_C text;
  if (ProbeModel(text) != LoggerResult::kOk) return false;
  int id = MatchModelText(m_familyCode, text.GetStr());
  if (id < 0) return false;
  modelId = id;
  return true;
}

void CMtkLoggerLink::OnSentence(std::vector<utAString_C>& fields) {
  m_heard.store(true);
  if (m_state.load(std::memory_order_acquire) != kProbeSent || fields.empty() ||
      std::strncmp(fields[0].GetStr(), "PTSI001", 7) != 0) {
    return;
  }
  std::lock_guard<std::mutex> hold(m_lock);
  m_reply = std::move(fields);
  fields.clear();
  // Set last, so the waiting side finds m_reply filled once it sees this state; later answers no
  // longer match kProbeSent and leave the reply alone.
  m_state.store(kProbeAnswered, std::memory_order_release);
}
