#include "ImportTrackFileAsRoutes.h"

#include <algorithm>

#include "ImportXmlTrackFile.h"
#include "LoggerResult.h"
#include "LoggerTrackBuilding.h"
#include "ParamLogTrackBuilder.h"
#include "vrkProject.h"

namespace {

// Points read from the file at once.
constexpr int32_t kBlockPoints = 4096;

// Holds the track points of one track at a time and builds them once the next track begins. A
// track begins at a point that carries a track start and that the builder uses: a track whose
// start point is not used goes on the line before it, as when the whole file is built at once.
// Every line built stays in `made` until Finish; on a failure they are all deleted again.
class RouteTrackSink final : public GpxPointSink {
 public:
  RouteTrackSink(vrkProject_C& project, const vrkType_C* routeType, LoggerProgress& progress)
      : m_progress(progress),
        m_builder(project, routeType, m_made),
        m_start(progress.GetCurrent()),
        m_last(std::max(m_start, progress.GetTarget() - 1)),
        m_percent(m_start) {
    // The planner's own files carry no times.
    m_builder.AcceptUntimedPoints();
    utList_C<vrkLine_C*> existing;
    m_linesBefore = project.GetLines(existing, nullptr, true);
  }
  ~RouteTrackSink() override { DeleteLineList(m_made); }

  int32_t TakePoints(const LogPointList& points, double shareRead) override {
    for (int32_t i = 0; i < points.GetCount(); ++i) {
      const LogPoint& point = *points.GetAt(i);
      // Waypoints are no part of a route.
      if (point.kind == LogPoint::kMarkerOnly) continue;
      if (point.trackStart != 0 && m_held.GetCount() > 0 && m_builder.Uses(point)) {
        if (const int32_t result = BuildHeld(); result != LoggerResult::kOk) return result;
      }
      m_held.Add(point);
    }
    m_percent = std::min(m_last, m_start + static_cast<int32_t>(shareRead * (m_last - m_start)));
    return m_progress.Report(m_percent, LoggerStage::kCreatingLine, m_linesBefore + m_made.GetCount())
               ? LoggerResult::kOk
               : LoggerResult::kCancelled;
  }
  void NameTrack(const char16_t*) override {}

  // Builds the last track and hands every line over to `lines`; 13 when no point was used.
  int32_t Finish(utList_C<vrkLine_C*>& lines) {
    if (const int32_t result = BuildHeld(); result != LoggerResult::kOk) return result;
    if (m_made.IsEmpty()) return LoggerResult::kNoData;
    while (!m_made.IsEmpty()) lines.AddTail(m_made.RemoveHead());
    return LoggerResult::kOk;
  }

 private:
  // The held points' lines; held points of which none is used make none.
  int32_t BuildHeld() {
    // The build reports at the share read so far, so that Cancel is answered during a long track.
    LoggerProgress slice(m_progress);
    slice.Set(m_percent, m_percent);
    const int32_t result = m_builder.BuildTracks(m_held, slice);
    m_held.Clear();
    return result == LoggerResult::kNoData ? LoggerResult::kOk : result;
  }

  LoggerProgress& m_progress;
  utList_C<vrkLine_C*> m_made;
  ParamLogTrackBuilder m_builder;
  LogPointList m_held{false};
  const int32_t m_start;
  const int32_t m_last;
  int32_t m_percent;
  int32_t m_linesBefore = 0;
};

}  // namespace

int32_t ImportTrackFileAsRoutes(LoggerProgress& progress, const char16_t* path, vrkProject_C& project,
                                const vrkType_C* routeType, utList_C<vrkLine_C*>& lines) {
  RouteTrackSink sink(project, routeType, progress);
  const int32_t read = ReadXmlTrackFile(path, sink, kBlockPoints, 0);
  return read != TrackImportResult::kOk ? read : sink.Finish(lines);
}
