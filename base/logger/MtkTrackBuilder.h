#pragma once

#include <cstdint>

#include "LogTrackBuilder.h"
#include "utList.h"
#include "utWString.h"
#include "vrkObj.h"

class vrkProject_C;

// Makes the tracks of a PTSI/PMTK logger's download in a project. A track ends at a gap in time:
// with split seconds above 0 at a gap longer than that; by default at a gap above 5 hours, or above
// 20 minutes when the logger moved 1 km or more in it. Tracks are named
// "<prefix or Track><yyyy/mm/dd_hh:mm>" from the local time of their first point. Marked points
// become placemarks of their own and flagged points placemarks on their waypoint. The new lines
// are appended to the caller's list; when the build fails they are deleted again.
class MtkTrackBuilder : public LogTrackBuilder_V {
 public:
  static constexpr int64_t kContinueGap = 1200;
  static constexpr int64_t kSplitGap = 18000;
  static constexpr double kSplitDistanceKm = 1.0;

  MtkTrackBuilder(vrkProject_C& project, const vrkType_C* lineType, utList_C<vrkLine_C*>& lines,
                  const char16_t* namePrefix, int32_t splitSeconds)
      : m_project(project),
        m_lineType(lineType),
        m_lines(lines),
        m_prefix(namePrefix),
        m_splitSeconds(splitSeconds) {}

  int32_t BuildTracks(const LogPointList& points, LoggerProgress& progress) override;

 private:
  vrkProject_C& m_project;
  const vrkType_C* m_lineType;
  utList_C<vrkLine_C*>& m_lines;
  utWString_C m_prefix;
  int32_t m_splitSeconds;
};
