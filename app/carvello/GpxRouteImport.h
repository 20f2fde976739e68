#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ImportXmlTrackFile.h"
#include "LoggerProgress.h"
#include "ParamLogTrackBuilder.h"
#include "utList.h"
#include "vrkObj.h"

class vrkProject_C;

// The GPX route import in two halves, so that a worker reads the file while the project's thread
// builds the lines. Read (any thread) reads the tracks of the file into blocks of points of the
// import's own and hands each block over, keeping the file's waypoints and track names aside and
// noting its routes, which it leaves out; a block, run on the project's thread in order, builds
// its points into new lines of the route type, one line per track (and per jump back in time), and
// reports the share of the file read on the progress (from its current value to one below its
// target). A line's points are held until the line is read whole; then only the
// points a plan keeps of it become waypoints (PlanLineChoice). Finish, on the project's thread once
// every block ran, ends the build: the lines go to `lines`, or on a failure or cancel are deleted
// again.
class GpxRouteImport final : private GpxPointSink {
 public:
  // Runs a block on the project's thread, now or later.
  using HandOver_F = std::function<void(std::function<void()> block)>;

  // Project's thread. Once `cancel` (may be null) is set, the read stops and no further block
  // builds. The project, route type and list must outlive the import, the import its blocks.
  GpxRouteImport(const LoggerProgress& progress, vrkProject_C& project, const vrkType_C* routeType,
                 utList_C<vrkLine_C*>& lines, const std::atomic<bool>* cancel);

  // Reads the file, handing each block to `handOver`; 0 or the importer's code (TrackImportResult),
  // or the code that ended the build.
  int32_t Read(const char16_t* path, const HandOver_F& handOver);
  // 0, the read's failure, or the build's code (LoggerResult: 13 no usable point, 10 a line not
  // made, 12 cancelled).
  int32_t Finish(int32_t readResult);
  // The track points the read left out for a missing or out-of-range position.
  int32_t InvalidPoints() const { return m_invalidPoints.load(); }
  // Once Read returned: whether the file holds routes (rte), which the read leaves out.
  bool RoutesLeftOut() const { return m_routesLeftOut; }
  // Project's thread: the points each line had before the thinning, line after line.
  const std::vector<int32_t>& LinePoints() const { return m_linePoints; }
  // Once Read returned: the file's waypoints (kind 2) in document order, and the name of each trk
  // that had points (empty for one without a name), trk after trk.
  const std::vector<LogPoint>& WayPoints() const { return m_wayPoints; }
  const std::vector<std::u16string>& TrackNames() const { return m_trackNames; }

 private:
  int32_t TakePoints(const LogPointList& points, double shareRead) override;
  void NameTrack(const char16_t* name) override;
  void SkipInvalidPoint(bool waypoint) override {
    if (!waypoint) ++m_invalidPoints;
  }
  void SkipRoute() override { m_routesLeftOut = true; }
  // Project's thread: one block's points built.
  void Build(const LogPointList& points, int32_t percent);
  bool Cancelled() const { return m_cancel != nullptr && m_cancel->load(); }
  // The progress counts the lines of this file, not those the project held before.
  int32_t LinesMade() const { return m_lineCounter - m_linesBefore; }
  // The builder's reports of new lines go out at the share read.
  static bool AtShareRead(int, void* data, int stage, ...);

  const LoggerProgress m_progress;
  const std::atomic<bool>* const m_cancel;
  const int32_t m_start;
  const int32_t m_last;
  const HandOver_F* m_handOver = nullptr;
  // The project's thread's; the reading thread reads only m_built.
  LoggerProgress m_buildProgress{&AtShareRead, this, 0, 100};
  std::vector<int32_t> m_linePoints;
  ParamLogTrackBuilder m_builder;
  int32_t m_percent;
  int32_t m_lineCounter = 0;
  int32_t m_linesBefore = 0;
  std::atomic<int32_t> m_built{0};
  // The reading thread's count.
  std::atomic<int32_t> m_invalidPoints{0};
  // The reading thread's until Read returned.
  std::vector<LogPoint> m_wayPoints;
  std::vector<std::u16string> m_trackNames;
  bool m_routesLeftOut = false;
};
