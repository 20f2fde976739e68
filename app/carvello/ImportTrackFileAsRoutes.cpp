#include "ImportTrackFileAsRoutes.h"

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <memory>
#include <optional>

#include "ImportGpxTracks.h"
#include "ImportXmlTrackFile.h"
#include "LoggerResult.h"
#include "ParamLogTrackBuilder.h"
#include "vrkProject.h"

namespace {

// Builds the routes' lines of the track points of each block as the file is read, so that little
// more than a block of points is held, and reports the share of the file read. The points are
// copied on the reading thread; the build runs in the blocks handed to the project's thread.
class RouteTrackSink final : public GpxPointSink, public std::enable_shared_from_this<RouteTrackSink> {
 public:
  RouteTrackSink(const LoggerProgress& progress, const ProjectHandOver_F& handOver, const std::atomic<bool>* cancel)
      : m_progress(progress),
        m_handOver(handOver),
        m_cancel(cancel),
        m_start(progress.GetCurrent()),
        m_last(std::max(m_start, progress.GetTarget() - 1)),
        m_percent(m_start) {}

  // The project's thread, first.
  void Begin(vrkProject_C& project, const vrkType_C* routeType, utList_C<vrkLine_C*>& lines) {
    m_builder.emplace(project, routeType, lines);
    // The planner's own files carry no times.
    m_builder->AcceptUntimedPoints();
    // The builder's percentages are replaced by the share read (AtShareRead).
    m_builder->Begin(m_buildProgress, 1);
    utList_C<vrkLine_C*> existing;
    m_lineCounter = project.GetLines(existing, nullptr, true);
  }

  int32_t TakePoints(const LogPointList& points, double shareRead) override {
    m_percent = std::min(m_last, m_start + static_cast<int32_t>(shareRead * (m_last - m_start)));
    auto block = std::make_shared<LogPointList>(false);
    // Waypoints are no part of a route.
    for (int32_t i = 0; i < points.GetCount(); ++i)
      if (points.GetAt(i)->kind != LogPoint::kMarkerOnly) block->Add(*points.GetAt(i));
    m_handOver([sink = shared_from_this(), block] {
      if (sink->m_built != LoggerResult::kOk) return;
      const bool cancelled = sink->m_cancel && sink->m_cancel->load();
      sink->m_built = cancelled ? LoggerResult::kCancelled : sink->m_builder->Add(*block);
    });
    // A build that failed (or was cancelled) ends the read.
    if (const int32_t built = m_built.load(); built != LoggerResult::kOk) return built;
    return m_progress.Report(m_percent, LoggerStage::kCreatingLine, m_lineCounter) ? LoggerResult::kOk
                                                                                   : LoggerResult::kCancelled;
  }
  void NameTrack(const char16_t*) override {}

  // The project's thread: ends the build with the read's result (or the build's failure or
  // cancel); the lines go to the caller's list, or are deleted again.
  int32_t Finish(int32_t readResult) {
    return m_builder->End(readResult != LoggerResult::kOk ? readResult : m_built.load());
  }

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

  const LoggerProgress m_progress;
  const ProjectHandOver_F m_handOver;
  const std::atomic<bool>* const m_cancel;
  LoggerProgress m_buildProgress{&AtShareRead, this, 0, 100};
  std::optional<ParamLogTrackBuilder> m_builder;
  const int32_t m_start;
  const int32_t m_last;
  // Written by the reading thread and the project's, read by both.
  std::atomic<int32_t> m_percent;
  std::atomic<int32_t> m_lineCounter{0};
  // The result of the latest block built.
  std::atomic<int32_t> m_built{LoggerResult::kOk};
};

}  // namespace

void ReadTrackFileAsRoutes(const LoggerProgress& progress, const char16_t* path, vrkProject_C& project,
                           const vrkType_C* routeType, utList_C<vrkLine_C*>& lines, const ProjectHandOver_F& handOver,
                           const std::atomic<bool>* cancel, int32_t& result) {
  auto sink = std::make_shared<RouteTrackSink>(progress, handOver, cancel);
  handOver([sink, &project, routeType, &lines] { sink->Begin(project, routeType, lines); });
  const int32_t read = ReadXmlTrackFile(path, *sink, kGpxImportBlockPoints, 0);
  handOver([sink, read, &result] { result = sink->Finish(read); });
}

int32_t ImportTrackFileAsRoutes(LoggerProgress& progress, const char16_t* path, vrkProject_C& project,
                                const vrkType_C* routeType, utList_C<vrkLine_C*>& lines) {
  int32_t result = LoggerResult::kOk;
  ReadTrackFileAsRoutes(progress, path, project, routeType, lines,
                        [](const std::function<void()>& block) { block(); }, nullptr, result);
  return result;
}
