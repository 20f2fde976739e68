/*
 * Turns logger points into project objects in one pass, comparing each point's time with that of
 * the last track point to drop it, extend the current line or open a new one. Marked points become
 * placemarks and leave that time and line alone. New lines wait in a private list and reach the
 * caller's list only when the whole pass succeeds.
 */
#include "wayfarn/V9kTrackBuilder.h"

#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "utFileTime.h"
#include "utWString.h"
#include "vrkLineLayout.h"
#include "vrkProject.h"

namespace {

constexpr int64_t kTicksPerSecond = 10000000;  // 100-ns units

}  // namespace

int32_t BuildTracksFromPoints(vrkProject_C& project, const vrkType_C* lineType, const LogPointList& points,
                              utList_C<vrkLine_C*>& lines, int64_t gapSeconds) {
  utList_C<vrkLine_C*> existing;
  int32_t lineCounter = project.GetLines(existing, nullptr, true);
  const int64_t gapTicks = gapSeconds * kTicksPerSecond;

  int32_t result = LoggerResult::kOk;
  int32_t accepted = 0;
  bool firstTrack = true;
  uint64_t previousTime = 0;
  vrkLine_C* line = nullptr;
  // Only this call's lines: a failure must not take the lines (and waypoints) of earlier calls
  // that the caller still holds.
  utList_C<vrkLine_C*> made;
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    const LogPoint& point = *points.GetAt(i);
    utFileTime_C time;
    time.SetFromUnix(point.time, point.milliseconds);
    // The unsigned subtraction wraps and the cast makes a step back negative: after 10:00:05, a
    // plain point at 10:00:04.5 gives -5000000 and is skipped, one at 10:00:04 gives -10000000 and
    // opens a new track.
    const int64_t difference = static_cast<int64_t>(time.Value() - previousTime);
    // Written so that a speed that is not a number is kept.
    if (point.time == 0 || point.speed < 0.0f || (difference < 0 && difference > -kTicksPerSecond)) continue;
    ++accepted;

    const bool marked = point.kind == LogPoint::kMarkerOnly;
    if (!marked && (firstTrack || difference < 0 || difference > gapTicks)) {
      firstTrack = false;
      // The finished line has all its points by now; the last one gets its levels after the loop.
      if (line) vrkLine::ComputeDisplayLevels(line, 0);
      line =
          CreateTrackLine(project, LocalTrackName(utWString_C(), time).GetStr(), lineType, time, lineCounter);
      if (!line) {
        result = LoggerResult::kProjectWriteFailed;
        break;
      }
      made.AddTail(line);
    }

    if (marked) {
      utWString_C text;
      Format(text, u"Lat:%f, Lon:%f, Ele:%f", point.latitude, point.longitude,
             static_cast<double>(point.height));
      AddPushToLogPOI(project, text.GetStr(), nullptr,
                      duCoordinate_C(point.longitude, point.latitude, static_cast<double>(point.height)),
                      &time);
      continue;
    }
    TrackPointValues_S values;
    values.gX = point.gX;
    values.gY = point.gY;
    values.gZ = point.gZ;
    if (!AppendTrackPoint(project, line, point.longitude, point.latitude, point.height, time, point.speed,
                          values)) {
      result = LoggerResult::kProjectWriteFailed;
      break;
    }
    // Marked points never get here, so a placemark inside a long pause does not hide the gap.
    previousTime = time.Value();
  }

  if (result != LoggerResult::kOk) {
    DeleteLineList(made);
    return result;
  }
  // Marked points count as accepted too, so a list of placemarks alone succeeds without adding a
  // line.
  if (accepted == 0) return LoggerResult::kNoData;
  if (line) vrkLine::ComputeDisplayLevels(line, 0);
  for (utListNode_S* pos = made.GetHeadPosition(); pos;) lines.AddTail(utList_C<vrkLine_C*>::GetNext(pos));
  return LoggerResult::kOk;
}
