#pragma once

#include <cstdint>
#include <cstdio>

#include "LogPointList.h"
#include "utList.h"
#include "vrkObj.h"

class vrkProject_C;

// What a session file read left out, for the caller to warn about.
struct V9kReadNotes_S {
  // Bytes after the last whole record (a cut file); of a flash copy, the bytes of the record its
  // end cut in the middle.
  int64_t tailBytes = 0;
  // Records without a usable position or time.
  int32_t droppedRecords = 0;
  // Records with a position and a time that lie alone: more than the track gap from the records
  // before and after them, or out of their time order.
  int32_t loneRecords = 0;
};

// Reads a removable-drive logger's session file (an open binary stream) record by record into the
// caller's empty point list, leaving out records without a position or with a time outside the
// logger filter's window (LogPointList::FilterWindow) and lone records (V9kReadNotes_S), and builds their
// tracks and placemarks in the project (BuildTracksFromPoints with the 3600 s gap). A file that ends in part
// of a record gives its whole records; the rest is counted in the notes. Returns the number of
// points read (at least 1); 0 when the file holds no whole record or cannot be read; -1 when no
// track could be built from it. A copy of an MTK logger's flash memory (it begins with a flash
// sector header) is decoded and made into tracks as the logger's download over the serial link.
int32_t ReadV9kBinFile(vrkProject_C& project, const vrkType_C* lineType, utList_C<vrkLine_C*>& lines,
                       std::FILE* file, LogPointList& points, V9kReadNotes_S* notes = nullptr);
