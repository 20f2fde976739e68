#pragma once

#include <cstdint>

#include "LogPointList.h"

// Reading GPX track files of other programs (and of this system) into log points.

namespace TrackImportResult {
inline constexpr int32_t kOk = 0;
// Not XML, too large, with a document type declaration (no entities are taken from outside
// files), or a text beyond the size limit.
inline constexpr int32_t kUnreadable = 11;
// No root element, or a root that is not gpx.
inline constexpr int32_t kNotGpx = 13;
}  // namespace TrackImportResult

// Files above this size are refused before they are read.
inline constexpr int64_t kMaxTrackFileBytes = int64_t{1} << 30;
// Longest text of one element, in UTF-16 units.
inline constexpr int32_t kMaxTrackTextUnits = 1 << 20;

// Appends the track points (kind 0, or 1 when named) and waypoints (kind 2) of a GPX file to the
// list, in document order. The first point of each trk carries its track start code (3 Running, 4
// Walking, 5 Vehicle by its SportMode, else 1) and its track name. Times are UTC when the file
// says so (see IsUtcGpxFile), otherwise they are taken as local times offsetHours ahead of UTC. A
// point without a time stays untimed (time 0). Heart rate, cadence and temperature are read from
// the bpm, rpm and temp elements and from Garmin's TrackPointExtension. On a failure nothing is
// added. utcOut, when given, is set to 1 for UTC times, else 0.
int32_t ImportXmlTrackFile(const char16_t* path, LogPointList& points, int32_t offsetHours, int32_t* utcOut);

// Takes the points of a GPX file block by block while the file is read.
class GpxPointSink {
 public:
  virtual ~GpxPointSink() = default;
  // The next points in document order, as ImportXmlTrackFile makes them, and the share of the file
  // read so far (0 to 1). An answer other than 0 stops the read.
  virtual int32_t TakePoints(const LogPointList& points, double shareRead) = 0;
  // The name of a trk that came after its first point was taken.
  virtual void NameTrack(const char16_t* name) = 0;
  // A trkpt (or a wpt) left out: its latitude or longitude is missing or out of range.
  virtual void SkipInvalidPoint(bool /*waypoint*/) {}
  // A route (an rte of the root) left out: only tracks and waypoints are read.
  virtual void SkipRoute() {}
};

// Reads a GPX file as ImportXmlTrackFile does, handing its points to the sink in blocks of
// blockPoints (the last one smaller). The first point of a trk carries the start code of the
// SportMode read before it (else 1), and its name when that came before it. Returns 0, the
// importer's code when the file cannot be read (the sink may have taken points before the fault
// was found), or the sink's answer that stopped the read.
int32_t ReadXmlTrackFile(const char16_t* path, GpxPointSink& sink, int32_t blockPoints, int32_t offsetHours);

// True when the times of a file are UTC: its creator is the GPX writer's creator followed by
// " utc" or starts with "SportTracks", or the first child of its metadata (the root's first
// child) is a link whose text starts with "Garmin International". linkText is null when there is
// no such link.
bool IsUtcGpxFile(const char16_t* creator, const char16_t* linkText);

// Seconds since 1970 of a GPX time "YYYY-MM-DDThh[:mm[:ss[.fff]]][Z|+hh:mm|-hh:mm]"; minutes and
// seconds left out are 0. A time with a zone offset is moved by it; one without (Z or nothing) is
// moved back by offsetHours. Second 60 (a leap second) is read as 59. 0 when the text is not such
// a time, or names a day its month does not have, a month outside 1-12, an hour over 23 or a
// minute over 59.
int64_t ParseGpxTime(const char16_t* text, int32_t offsetHours);
