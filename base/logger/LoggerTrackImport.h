#pragma once

#include <cstdint>

#include "LogPointList.h"
#include "utList.h"
#include "vrkObj.h"

class vrkProject_C;

// Makes lines and placemarks of log points handed over block after block, as ImportLoggerTracks
// does with one list: a line goes on over the blocks until a point with a track start code.
class LoggerTrackImport {
 public:
  LoggerTrackImport(vrkProject_C& project, const vrkType_C* lineType);
  LoggerTrackImport(const LoggerTrackImport&) = delete;
  LoggerTrackImport& operator=(const LoggerTrackImport&) = delete;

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
  vrkProject_C& m_project;
  const vrkType_C* m_lineType;
  int32_t m_lineCounter = 0;
  utList_C<vrkLine_C*> m_made;
  utList_C<vrkPOI_C*> m_placemarks;
  vrkLine_C* m_line = nullptr;
  vrkLine_C* m_trackLine = nullptr;
  bool m_used = false;
  int32_t m_result = 0;
};
