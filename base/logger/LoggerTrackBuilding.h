#pragma once

#include <cstdint>
#include <optional>

#include "HeldTrackLine.h"
#include "LogPointList.h"
#include "LoggerProgress.h"
#include "TrackPointValues.h"
#include "duGeometry.h"
#include "utFileTime.h"
#include "utList.h"
#include "utWString.h"
#include "vrkObj.h"

class vrkProject_C;

// The building blocks that turn log points into map objects of a project: track lines, their
// waypoints with GPS log records, and push-to-log placemarks. The logger downloads call them from
// their own loops; ImportLoggerTracks runs the whole conversion of a point list.

// A new line of the project named `name`, of the line type, on the global map, with a style of
// width 5 coloured from the default palette at the line counter, and the start time of its first
// point; advances the counter. Null when the name or type is missing or the line cannot be made.
vrkLine_C* CreateTrackLine(vrkProject_C& project, const char16_t* name, const vrkType_C* lineType,
                           const utFileTime_C& startTime, int32_t& lineCounter);
// Appends a waypoint at (longitude, latitude, altitude) with its logged time and speed to the end
// of the line; a time of 0 leaves the point untimed. Null when it cannot be made.
vrkWayPoint_C* AppendTrackPoint(vrkProject_C& project, vrkLine_C* line, double longitude, double latitude,
                                double altitude, const utFileTime_C& time, double speed,
                                const TrackPointValues_S& values = TrackPointValues_S());
// A POI of the project's 'Place Mark' type (made when missing) at the coordinate with the icon
// "push_to_log.png", put on the waypoint's line at the waypoint when one is given, with the time
// when one is given. Null when the name is missing or a record cannot be made.
vrkPOI_C* AddPushToLogPOI(vrkProject_C& project, const char16_t* name, const vrkWayPoint_C* wayPoint,
                          const duCoordinate_C& coordinate, const utFileTime_C* time);
// The name of a push-to-log placemark made of a point: "Lat:%f, Lon:%f, Ele:%f".
utWString_C PositionName(const LogPoint& point);
// Deletes every line of the list from its project and empties the list.
void DeleteLineList(utList_C<vrkLine_C*>& lines);
// The name of a downloaded track starting at the time: "<prefix>2011/03/03_07:05" in local time,
// with "Track" for an empty prefix; 0 for the date and -1 for the clock when the time cannot be
// converted.
utWString_C LocalTrackName(const utWString_C& prefix, const utFileTime_C& time);

// The lines a download makes of its points, one after the other, and its progress over them: from
// the progress's current value to one below its target. Each new line is reported with the line
// counter, and so is every step of 5 percent or more.
class TrackLineRun {
 public:
  TrackLineRun(vrkProject_C& project, const vrkType_C* lineType, LoggerProgress& progress, int32_t count);
  TrackLineRun(const TrackLineRun&) = delete;
  TrackLineRun& operator=(const TrackLineRun&) = delete;

  // From now on the points of each line are held until the line ends, and then only the points
  // the choice keeps are stored (HeldTrackLine).
  void HoldLines(HeldTrackLine::Choice_F choice);
  // Moves the progress on to the point at the index.
  void Step(int32_t index);
  // Ends the current line and starts one; kProjectWriteFailed when it cannot be made, kCancelled
  // when its report is answered with cancel.
  int32_t StartLine(const char16_t* name, const utFileTime_C& time);
  // Reports a step of 5 percent or more; kCancelled when that is answered with cancel.
  int32_t ReportStep();
  vrkLine_C* line() const { return m_line; }
  // Appends a point to the current line as AppendTrackPoint does, or holds it for the line's end;
  // false when it cannot be made.
  bool AppendPoint(double longitude, double latitude, double altitude, const utFileTime_C& time,
                   double speed);
  // With kOk ends the current line and appends the lines made to `lines`; otherwise, or when the
  // held points of the line cannot be stored (kProjectWriteFailed), deletes them. Returns the
  // result.
  int32_t Finish(int32_t result, utList_C<vrkLine_C*>& lines);

 private:
  // Stores the held points of the current line, or computes its levels; false on a failure.
  bool EndLine();

  vrkProject_C& m_project;
  const vrkType_C* m_lineType;
  LoggerProgress& m_progress;
  const int32_t m_start;
  const int32_t m_last;
  const double m_step;
  int32_t m_percent;
  int32_t m_before;
  int32_t m_lineCounter = 0;
  utList_C<vrkLine_C*> m_made;
  vrkLine_C* m_line = nullptr;
  std::optional<HeldTrackLine> m_held;
};

// Makes lines and placemarks of the points in list order: a line for the first track point and
// for each one with a track start code (named by its track name, else "Track<yyyy/mm/dd_hh:mm>"
// in UTC), a track point for every point that is not a marked point, and a placemark named
// "Lat:%f, Lon:%f, Ele:%f" (or by the point's name) for every marked point and flagged point.
// Points with a speed below 0 or above 1000 km/h are skipped; points without a time are kept
// untimed. The new lines are appended to the caller's list. Returns 0, 10 when a line could not be
// made (the lines made are deleted again, placemarks stay) or 13 when no point was usable.
int32_t ImportLoggerTracks(vrkProject_C& project, const vrkType_C* lineType, const LogPointList& points,
                           utList_C<vrkLine_C*>& lines);
