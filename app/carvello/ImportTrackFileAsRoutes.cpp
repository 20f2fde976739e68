#include "ImportTrackFileAsRoutes.h"

#include <algorithm>
#include <cstdarg>

#include "ImportGpxTracks.h"
#include "ImportXmlTrackFile.h"
#include "LoggerResult.h"
#include "ParamLogTrackBuilder.h"
#include "vrkProject.h"

namespace {

// Builds the routes' lines of the track points of each block as the file is read, so that no more
// than a block of points is held, and reports the share of the file read.
class RouteTrackSink final : public GpxPointSink {
 public:
  RouteTrackSink(vrkProject_C& project, const vrkType_C* routeType, LoggerProgress& progress,
                 utList_C<vrkLine_C*>& lines)
      : m_progress(progress),
        m_builder(project, routeType, lines),
        m_start(progress.GetCurrent()),
        m_last(std::max(m_start, progress.GetTarget() - 1)),
        m_percent(m_start) {
    // The planner's own files carry no times.
    m_builder.AcceptUntimedPoints();
    // The builder's percentages are replaced by the share read (AtShareRead).
    m_builder.Begin(m_buildProgress, 1);
    utList_C<vrkLine_C*> existing;
    m_lineCounter = project.GetLines(existing, nullptr, true);
  }

  int32_t TakePoints(const LogPointList& points, double shareRead) override {
    m_percent = std::min(m_last, m_start + static_cast<int32_t>(shareRead * (m_last - m_start)));
    m_trackPoints.Clear();
    // Waypoints are no part of a route.
    for (int32_t i = 0; i < points.GetCount(); ++i)
      if (points.GetAt(i)->kind != LogPoint::kMarkerOnly) m_trackPoints.Add(*points.GetAt(i));
    if (const int32_t result = m_builder.Add(m_trackPoints); result != LoggerResult::kOk) return result;
    return m_progress.Report(m_percent, LoggerStage::kCreatingLine, m_lineCounter) ? LoggerResult::kOk
                                                                                   : LoggerResult::kCancelled;
  }
  void NameTrack(const char16_t*) override {}

  // Ends the build with the read's result: the lines go to the caller's list, or are deleted again.
  int32_t Finish(int32_t readResult) { return m_builder.End(readResult); }

 private:
  // The builder's reports of new lines go out at the share read.
  static bool AtShareRead(int, void* data, int stage, ...) {
    auto* sink = static_cast<RouteTrackSink*>(data);
    va_list args;
    va_start(args, stage);
    sink->m_lineCounter = va_arg(args, int32_t);
    va_end(args);
    return sink->m_progress.Report(sink->m_percent, stage, sink->m_lineCounter);
  }

  LoggerProgress& m_progress;
  LoggerProgress m_buildProgress{&AtShareRead, this, 0, 100};
  ParamLogTrackBuilder m_builder;
  LogPointList m_trackPoints{false};
  const int32_t m_start;
  const int32_t m_last;
  int32_t m_percent;
  int32_t m_lineCounter = 0;
};

}  // namespace

int32_t ImportTrackFileAsRoutes(LoggerProgress& progress, const char16_t* path, vrkProject_C& project,
                                const vrkType_C* routeType, utList_C<vrkLine_C*>& lines) {
  RouteTrackSink sink(project, routeType, progress, lines);
  return sink.Finish(ReadXmlTrackFile(path, sink, kGpxImportBlockPoints, 0));
}
