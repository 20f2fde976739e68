#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "HeldTrackLine.h"
#include "LogTrackBuilder.h"
#include "LoggerTrackBuilding.h"
#include "utFileTime.h"
#include "utList.h"
#include "vrkObj.h"

class vrkProject_C;

// Makes the tracks of a parameter logger's download in a project: a track for the first usable
// point and for every usable point that goes back in time or carries the new-track flag, named
// "Track<yyyy/mm/dd_hh:mm>" from the local time of its first point. The new lines are appended to
// the caller's list; when the build fails, they are deleted again and the list is as it was.
class ParamLogTrackBuilder : public LogTrackBuilder_V {
 public:
  ParamLogTrackBuilder(vrkProject_C& project, const vrkType_C* lineType, utList_C<vrkLine_C*>& lines)
      : m_project(project), m_lineType(lineType), m_lines(lines) {}

  int32_t BuildTracks(const LogPointList& points, LoggerProgress& progress) override;

  // The same build over points handed over block after block: Begin, Add with each block in
  // order, then End, which gives what BuildTracks gives for all the points at once. The progress
  // is moved on as over `count` points and must outlive the build.
  void Begin(LoggerProgress& progress, int32_t count);
  // 0, or the code that ended the build (later blocks are then not taken).
  int32_t Add(const LogPointList& points);
  // With 0 the build's result; with another result the lines made are deleted and it comes out.
  int32_t End(int32_t result = 0);

  // Planned routes have no times: points without one (time 0) are then used too and keep no
  // time; they never start a line by themselves.
  void AcceptUntimedPoints() { m_untimed = true; }
  // The points of each line are held until the line is complete, and only those the choice keeps
  // are stored (HeldTrackLine); for the builds begun after the call.
  void HoldLines(HeldTrackLine::Choice_F choice) { m_choice = std::move(choice); }

  // Points with a fix, on the globe, with a time within this window (seconds since 1970) and a
  // speed that is not negative are used.
  static constexpr int64_t kTimeWindowEnd = 100000000000LL;

 private:
  vrkProject_C& m_project;
  const vrkType_C* m_lineType;
  utList_C<vrkLine_C*>& m_lines;
  bool m_untimed = false;
  HeldTrackLine::Choice_F m_choice;
  std::optional<TrackLineRun> m_run;
  int32_t m_index = 0;
  int32_t m_result = 0;
  // The time of the latest point used, once there is one.
  std::optional<int64_t> m_previousTime;
};
