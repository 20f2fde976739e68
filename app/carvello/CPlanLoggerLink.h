#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

#include "CParamLoggerLink.h"
#include "LogPointList.h"
#include "utAString.h"

// Results of the plan transfers besides the logger results of LoggerResult.h.
namespace PlanLinkResult {
// The placemark set to write did not hold exactly four points.
inline constexpr int32_t kPlacemarkSetNotFour = 18;
// The plan has more numbered points than the logger's 99 slots; nothing was written.
inline constexpr int32_t kPlanTooLarge = 19;
}  // namespace PlanLinkResult

// How long a plan command waits for its answer before it asks again, and how often it asks again.
struct PlanLinkTimings {
  std::chrono::milliseconds resendWait{1000};
  int32_t resends = 4;
};

// The parameter logger link with the plan commands: all four placemark slots in one sentence
// (parameter 14) and one route point slot by index 1..99 (parameter 15). It takes over the port of
// a link that a session opened, so that the session's port scan and handshake serve it, along with
// its cancel flag, and switches the logger's own output back on when it closes, as that link would
// have.
class CPlanLoggerLink : public CParamLoggerLink {
 public:
  static constexpr int32_t kPlacemarkSlots = 4;
  static constexpr int32_t kRoutePointSlots = 99;

  // Takes over the open port of `opened`, which is left without port.
  CPlanLoggerLink(CParamLoggerLink& opened, const PlanLinkTimings& timings);
  ~CPlanLoggerLink() override;

  // Restores the logger's output when it had been streaming, then closes the port.
  void Close();

  // Each command returns 0, 2 (no answer, or none with the right number of fields, within the
  // re-sends; also when the port failed) or 12 (cancelled while it waited).
  // Appends the four slots as marked points, each valid when its position is on the globe.
  int32_t ReadPlacemarks(LogPointList& list);
  // Writes the four points of the list to the slots; any other count gives 18 and sends nothing.
  int32_t WritePlacemarks(const LogPointList& list);
  // Appends the slot at the index as a flagged point.
  int32_t ReadRoutePoint(int32_t index, LogPointList& list);
  int32_t WriteRoutePoint(const LogPoint& point, int32_t index);

  // Write commands that went out (answered or not): from the first on, the logger may hold a
  // changed plan.
  int32_t GetWritesSent() const { return m_writesSent; }

 protected:
  void OnSentence(std::vector<utAString_C>& fields) override;

 private:
  // Sends the body with the waiting state, re-sending as the timings say; the reply's fields go to
  // `reply`. `index` is the route point index the answer must carry (0 for the placemarks).
  int32_t Command(int32_t waiting, int32_t index, const char* body, std::vector<utAString_C>& reply);

  PlanLinkTimings m_timings;
  bool m_restoreOutput;
  int32_t m_writesSent = 0;
  std::atomic<int32_t> m_planState{0};
  // Guards what the reader keeps for the waiting plan command.
  std::mutex m_planLock;
  int32_t m_planIndex = 0;
  std::vector<utAString_C> m_planReply;
};
