/*
 * Marks track starts after long pauses in a list of its own and passes that list to the next
 * builder; without a separation time the points go on unchanged.
 */
#include "wayfarn/GapSplitTrackBuilder.h"

#include "LoggerResult.h"
#include "ParamLogTrackBuilder.h"

namespace {

bool IsUsable(const LogPoint& point) {
  return point.IsAcceptable(0, ParamLogTrackBuilder::kTimeWindowEnd) && point.speed >= 0.0f;
}

int64_t Milliseconds(const LogPoint& point) { return point.time * 1000 + point.milliseconds; }

}  // namespace

int32_t GapSplitTrackBuilder::BuildTracks(const LogPointList& points, LoggerProgress& progress) {
  if (m_separationMinutes <= 0) return m_next.BuildTracks(points, progress);
  LogPointList split(false);
  if (!split.Append(points)) return LoggerResult::kProjectWriteFailed;
  const int64_t limit = int64_t{m_separationMinutes} * 60 * 1000;
  const LogPoint* previous = nullptr;
  for (int32_t i = 0; i < split.GetCount(); ++i) {
    LogPoint& point = *split.GetAt(i);
    // Skipped points leave previous alone, so a pause is measured across them. With 5 minutes the
    // limit is 300000 ms; a pause of exactly that length cuts nothing.
    if (!IsUsable(point)) continue;
    if (previous && Milliseconds(point) - Milliseconds(*previous) > limit) point.trackStart = 1;
    previous = &point;
  }
  return m_next.BuildTracks(split, progress);
}
