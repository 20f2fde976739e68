#include "carvello/PlanDeviceTransfer.h"

#include <algorithm>
#include <memory>

#include "CParamLoggerSession.h"
#include "LoggerResult.h"

namespace {

// Percent of item k of n within the progress slice, never the target itself.
int32_t ItemPercent(int32_t start, int32_t target, int32_t k, int32_t n) {
  const int32_t percent = start + static_cast<int32_t>(static_cast<double>(k) / n * (target - start));
  return percent >= target ? target - 1 : percent;
}

void FillUp(LogPointList& list, int32_t count, bool marker) {
  while (list.GetCount() < count) {
    LogPoint fill = PlanFillPoint();
    if (!list.AddMarked(fill, !marker, marker, false)) return;
  }
}

// Opens the link through a parameter logger session (its port scan and handshake) and takes its
// port over, with the progress at 100 while it opens and then at the slice 10..100; null with the
// session's result when no logger was reached.
std::unique_ptr<CPlanLoggerLink> OpenPlanLink(PlanLinkSession& session, int32_t& result) {
  session.writesSent = 0;
  session.progress.Set(100, 100);
  CParamLoggerSession logger(CParamLoggerLink::kBatchSubtype, session.autoScan, session.comPort,
                             session.callback, session.userData, session.cancel);
  CParamLoggerLink* opened = logger.OpenLink(result);
  session.comPort = logger.GetComPort();
  if (!opened) return nullptr;
  session.progress.Set(10, 100);
  return std::make_unique<CPlanLoggerLink>(*opened, session.timings);
}

// Ends a transfer: closes the link and tells the callback the end when the progress is not there.
int32_t EndTransfer(PlanLinkSession& session, std::unique_ptr<CPlanLoggerLink> link, int32_t result,
                    int stage) {
  session.writesSent = link->GetWritesSent();
  link.reset();
  if (session.progress.GetCurrent() != 100) session.progress.Report(100, stage);
  return result;
}

// Ends a step: the progress at its target, told with the step's stage.
void Finish(LoggerProgress& progress, int stage) {
  progress.Set(progress.GetTarget(), progress.GetTarget());
  progress.Report(progress.GetTarget(), stage);
}

// Runs the command for the slots 0..n-1 until the first failure. The stage is reported at the
// start, before each slot with its share of the progress slice (a false answer ends with 12) and
// at the end.
template <typename Command>
int32_t EachSlot(LoggerProgress& progress, int stage, int32_t n, Command command) {
  const int32_t start = progress.GetCurrent();
  const int32_t target = progress.GetTarget();
  progress.Report(start, stage);
  int32_t result = LoggerResult::kOk;
  for (int32_t k = 0; k < n && result == LoggerResult::kOk; ++k) {
    if (progress.HasCallback() && target != start && !progress.Report(ItemPercent(start, target, k, n), stage)) {
      result = LoggerResult::kCancelled;
      break;
    }
    result = command(k);
  }
  Finish(progress, stage);
  return result;
}

}  // namespace

LogPoint PlanFillPoint() {
  LogPoint point;
  point.latitude = 99.0;
  point.longitude = 199.0;
  return point;
}

int32_t WritePlacemarkSet(LoggerProgress& progress, const LogPointList& fixed, CPlanLoggerLink& link) {
  if (fixed.GetCount() != CPlanLoggerLink::kPlacemarkSlots) return PlanLinkResult::kPlacemarkSetNotFour;
  progress.Report(progress.GetCurrent(), LoggerStage::kUploadDestinations);
  const int32_t result = link.HasPort() ? link.WritePlacemarks(fixed) : LoggerResult::kNoConnection;
  Finish(progress, LoggerStage::kUploadDestinations);
  return result;
}

int32_t WriteRoutePoints(LoggerProgress& progress, CPlanLoggerLink& link, const LogPointList& numbered) {
  if (numbered.GetCount() == 0) return LoggerResult::kOk;
  if (!link.HasPort()) return LoggerResult::kNoConnection;
  const int32_t n = std::min(numbered.GetCount(), CPlanLoggerLink::kRoutePointSlots);
  return EachSlot(progress, LoggerStage::kUploadDestinations, n, [&](int32_t k) { return link.WriteRoutePoint(*numbered.GetAt(k), k + 1); });
}

int32_t ReadRoutePoints(LoggerProgress& progress, CPlanLoggerLink& link, LogPointList& numbered) {
  if (!link.HasPort()) return LoggerResult::kNoConnection;
  return EachSlot(progress, LoggerStage::kReadLog, CPlanLoggerLink::kRoutePointSlots,
                  [&](int32_t i) { return link.ReadRoutePoint(i + 1, numbered); });
}

int32_t WritePlanToDevice(PlanLinkSession& session, LogPointList& fixed, LogPointList& numbered) {
  session.writesSent = 0;
  if (fixed.GetCount() > CPlanLoggerLink::kPlacemarkSlots) return PlanLinkResult::kPlacemarkSetNotFour;
  if (numbered.GetCount() > CPlanLoggerLink::kRoutePointSlots) return PlanLinkResult::kPlanTooLarge;
  int32_t result = LoggerResult::kOk;
  std::unique_ptr<CPlanLoggerLink> link = OpenPlanLink(session, result);
  if (!link) return result;
  LoggerProgress& progress = session.progress;
  if (fixed.GetCount() > 0) {
    FillUp(fixed, CPlanLoggerLink::kPlacemarkSlots, true);
    result = WritePlacemarkSet(progress, fixed, *link);
  }
  progress.Set(20, 100);
  if (result == LoggerResult::kOk && numbered.GetCount() > 0) {
    FillUp(numbered, CPlanLoggerLink::kRoutePointSlots, false);
    result = WriteRoutePoints(progress, *link, numbered);
  }
  return EndTransfer(session, std::move(link), result, LoggerStage::kConfigure);
}

int32_t ReadPlanFromDevice(PlanLinkSession& session, LogPointList& fixed, LogPointList& numbered) {
  int32_t result = LoggerResult::kOk;
  std::unique_ptr<CPlanLoggerLink> link = OpenPlanLink(session, result);
  if (!link) return result;
  LoggerProgress& progress = session.progress;
  progress.Report(10, LoggerStage::kReadLog);
  result = link->HasPort() ? link->ReadPlacemarks(fixed) : LoggerResult::kNoConnection;
  progress.Set(100, 100);
  progress.Report(100, LoggerStage::kReadLog);
  progress.Set(20, 100);
  if (result == LoggerResult::kOk) result = ReadRoutePoints(progress, *link, numbered);
  return EndTransfer(session, std::move(link), result, LoggerStage::kReadLog);
}
