#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "HeldTrackLine.h"
#include "LogPointList.h"
#include "duGeometry.h"
#include "utFileTime.h"
#include "utList.h"
#include "utWString.h"
#include "vrkObj.h"

class vrkProject_C;

// Makes lines and placemarks of log points handed over block after block, as ImportLoggerTracks
// does with one list: a line goes on over the blocks until a point with a track start code.
class LoggerTrackImport {
 public:
  LoggerTrackImport(vrkProject_C& project, const vrkType_C* lineType);
  LoggerTrackImport(const LoggerTrackImport&) = delete;
  LoggerTrackImport& operator=(const LoggerTrackImport&) = delete;

  // From now on the points of each line are held until the line is complete, and only those the
  // choice keeps are stored (HeldTrackLine); the placemark of a flagged point is then made at the
  // line's end, at its waypoint when that is kept, else at its position alone.
  void HoldLines(HeldTrackLine::Choice_F choice);
  // Adds the block's points in list order; 0, or 10 when a line or its point could not be made
  // (the import then takes no more points).
  int32_t Add(const LogPointList& points);
  // Names the line begun by the latest point with a track start code; false without one.
  bool RenameTrackLine(const char16_t* name);
  // Ends the import with the result of the blocks: with 0 the new lines are appended to the
  // caller's list, and 13 comes out when no point was usable; with another result the lines made
  // are deleted (placemarks stay) and the result comes out.
  int32_t Finish(int32_t result, utList_C<vrkLine_C*>& lines);
  // Deletes every line and placemark made.
  void Abandon();
  // The project's line count when the import began plus the lines made since.
  int32_t GetLineCounter() const { return m_lineCounter; }

 private:
  // A flagged point of the held line, whose placemark waits for its waypoint.
  struct HeldFlag {
    size_t index;
    utWString_C name;
    duCoordinate_C coordinate;
    utFileTime_C time;
    bool timed;
  };
  // Ends the current line: stores its held points and their placemarks, or computes its levels;
  // false when a point could not be stored.
  bool EndLine();

  vrkProject_C& m_project;
  const vrkType_C* m_lineType;
  int32_t m_lineCounter = 0;
  utList_C<vrkLine_C*> m_made;
  utList_C<vrkPOI_C*> m_placemarks;
  vrkLine_C* m_line = nullptr;
  vrkLine_C* m_trackLine = nullptr;
  bool m_used = false;
  int32_t m_result = 0;
  std::optional<HeldTrackLine> m_held;
  std::vector<HeldFlag> m_heldFlags;
};
