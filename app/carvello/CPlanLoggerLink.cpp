/*
 * Runs the plan commands over a port taken from a link that is already open. Command publishes a
 * waiting state and sends the body; OnSentence checks incoming sentences against that state, keeps
 * the fitting answer and moves the state on by one, which ends the wait. State 0 means that no
 * plan command runs and sentences go to the base class. State, index and reply exist once per
 * link, so commands must run one after another.
 */
#include "carvello/CPlanLoggerLink.h"

#include <cstring>
#include <thread>

#include "CParamLoggerSession.h"
#include "LoggerResult.h"
#include "utLonLat.h"
#include "utText.h"

namespace {

constexpr int32_t kReplyMarker = 2;
constexpr int32_t kPlacemarkParameter = 14;
constexpr int32_t kRoutePointParameter = 15;
// Three leading fields and four latitude and longitude pairs: 3 + 8 = 11.
constexpr size_t kPlacemarkFields = 11;
// Three leading fields, the slot index, then latitude and longitude.
constexpr size_t kRoutePointFields = 6;
// Waiting states; the answered state is the next number.
constexpr int32_t kReadPlacemarks = 39;
constexpr int32_t kWritePlacemarks = 41;
constexpr int32_t kReadRoutePoint = 43;
constexpr int32_t kWriteRoutePoint = 45;
constexpr auto kOutputSettle = std::chrono::milliseconds(300);

LogPoint SlotPoint(const utAString_C& latitude, const utAString_C& longitude) {
  LogPoint point;
  point.latitude = utAtof(latitude.GetStr());
  point.longitude = utAtof(longitude.GetStr());
  // A position off the globe only clears the validity; the point itself is still returned, so
  // slots keep their places in the list.
  point.validity = IsValidLonLat(point.longitude, point.latitude) ? 1 : 0;
  return point;
}

}  // namespace

CPlanLoggerLink::CPlanLoggerLink(CParamLoggerLink& opened, const PlanLinkTimings& timings)
    : CParamLoggerLink(kBatchSubtype, opened.GetComPort(), CParamLoggerSession::kBaudRate),
      m_timings(timings),
      m_restoreOutput(opened.WasStreaming()) {
  SetCancelFlag(opened.CancelFlag());
  AttachPort(opened.DetachPort());
}

CPlanLoggerLink::~CPlanLoggerLink() { Close(); }

// Does nothing once the port is gone, so an explicit call may be followed by the destructor's.
void CPlanLoggerLink::Close() {
  if (!HasPort()) return;
  if ((m_restoreOutput || WasStreaming()) && !PortFailed()) {
    PutOutput(true);
    // Gives the output command time to take effect before the port closes.
    std::this_thread::sleep_for(kOutputSettle);
  }
  ClosePort();
}

int32_t CPlanLoggerLink::Command(int32_t waiting, int32_t index, const char* body,
                                 std::vector<utAString_C>& reply) {
  if (!HasPort() || PortFailed()) return LoggerResult::kNoValidAnswer;
  {
    // Index and reply are reset before the state is published, so OnSentence cannot match a new
    // command against an old index.
    std::lock_guard<std::mutex> hold(m_planLock);
    m_planReply.clear();
    m_planIndex = index;
  }
  m_planState.store(waiting, std::memory_order_release);
  const bool answered = SendAndWait(body, m_planState, waiting + 1, m_timings.resendWait, m_timings.resends);
  std::lock_guard<std::mutex> hold(m_planLock);
  // Back to 0 after a failure too, or later sentences would still be withheld from the base class.
  m_planState.store(0, std::memory_order_release);
  // An answer that arrived wins over a cancel; the flag only decides how a missing answer is
  // reported.
  if (!answered) return IsCancelled() ? LoggerResult::kCancelled : LoggerResult::kNoValidAnswer;
  reply = m_planReply;
  return LoggerResult::kOk;
}

void CPlanLoggerLink::OnSentence(std::vector<utAString_C>& fields) {
  std::lock_guard<std::mutex> hold(m_planLock);
  const int32_t state = m_planState.load(std::memory_order_acquire);
  if (state == 0) return CParamLoggerLink::OnSentence(fields);
  // While a plan command waits, only its own answer counts.
  if (fields.size() < 3 || std::strncmp(fields[0].GetStr(), kTalker, std::strlen(kTalker)) != 0 ||
      !fields[1].IsInteger() || fields[1].ToInt() != kReplyMarker || !fields[2].IsInteger()) {
    return;
  }
  const int32_t parameter = fields[2].ToInt();
  bool accepted = false;
  if (state == kReadPlacemarks || state == kWritePlacemarks) {
    accepted = parameter == kPlacemarkParameter && fields.size() == kPlacemarkFields;
  } else if (state == kReadRoutePoint || state == kWriteRoutePoint) {
    // An answer for another index is a late one to an earlier request.
    accepted = parameter == kRoutePointParameter && fields.size() == kRoutePointFields &&
               fields[3].IsInteger() && fields[3].ToInt() == m_planIndex;
  }
  if (!accepted) return;
  m_planReply = std::move(fields);
  fields.clear();
  // A repeated answer now meets state 40 instead of 39, say, fits no waiting state and is dropped,
  // so it cannot overwrite the kept reply.
  m_planState.store(state + 1, std::memory_order_release);
}

int32_t CPlanLoggerLink::ReadPlacemarks(LogPointList& list) {
  utAString_C body;
  Format(body, "%s,0,%d", kTalker, kPlacemarkParameter);
  std::vector<utAString_C> reply;
  const int32_t result = Command(kReadPlacemarks, 0, body.GetStr(), reply);
  if (result != LoggerResult::kOk) return result;
  // Slot k sits in fields 2k+1 and 2k+2: 3 and 4 for the first, 9 and 10 for the fourth, the last
  // of the 11 fields.
  for (size_t k = 1; k <= static_cast<size_t>(kPlacemarkSlots); ++k) {
    LogPoint point = SlotPoint(reply[2 * k + 1], reply[2 * k + 2]);
    list.AddMarked(point, false, true, false);
  }
  return result;
}

int32_t CPlanLoggerLink::WritePlacemarks(const LogPointList& list) {
  if (list.GetCount() != kPlacemarkSlots) return PlanLinkResult::kPlacemarkSetNotFour;
  utAString_C body;
  Format(body, "%s,1,%d", kTalker, kPlacemarkParameter);
  for (int32_t k = 0; k < kPlacemarkSlots; ++k) {
    const LogPoint* point = list.GetAt(k);
    utAString_C pair;
    Format(pair, ",%.6f,%.6f", point->latitude, point->longitude);
    body.Append(pair);
  }
  // Counted before the answer is known, because an unanswered write may still have changed the
  // logger.
  ++m_writesSent;
  std::vector<utAString_C> reply;
  return Command(kWritePlacemarks, 0, body.GetStr(), reply);
}

int32_t CPlanLoggerLink::ReadRoutePoint(int32_t index, LogPointList& list) {
  utAString_C body;
  Format(body, "%s,0,%d,%d", kTalker, kRoutePointParameter, index);
  std::vector<utAString_C> reply;
  const int32_t result = Command(kReadRoutePoint, index, body.GetStr(), reply);
  if (result != LoggerResult::kOk) return result;
  // Field 3 holds the index, which OnSentence has already compared with the requested one.
  LogPoint point = SlotPoint(reply[4], reply[5]);
  list.AddMarked(point, true, false, false);
  return result;
}

// The index is sent as given; the caller keeps it within 1 to kRoutePointSlots.
int32_t CPlanLoggerLink::WriteRoutePoint(const LogPoint& point, int32_t index) {
  utAString_C body;
  Format(body, "%s,1,%d,%d,%.6f,%.6f", kTalker, kRoutePointParameter, index, point.latitude, point.longitude);
  ++m_writesSent;
  std::vector<utAString_C> reply;
  return Command(kWriteRoutePoint, index, body.GetStr(), reply);
}
