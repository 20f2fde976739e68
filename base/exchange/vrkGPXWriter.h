#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "FileReplace.h"
#include "FileReplacement.h"
#include "utFileTime.h"
#include "utTextBuf.h"

// Builds one GPX 1.1 document and writes it to a file as UTF-8 with a byte-order mark. Elements
// are written in the order of the GPX 1.1 schema (ele, time, name, desc, extensions), so the file
// validates with the Garmin GpxExtensions v3 and TrackPointExtension v1 schemas beside it. Texts
// are UTF-16; names and descriptions go into CDATA sections, other texts are escaped.
//
// The markup is kept as UTF-8; the callers' texts are escaped in a UTF-16 scratch line and encoded.
// Past kMemoryBytes the kept text moves on into an unnamed temporary file, so a track of millions
// of points is written without holding the whole document. Only SaveAs writes to the given path.
// A writer told its path up front (StreamTo) writes the document straight into the file that
// replaces the one at that path, in blocks of kStreamBytes, and SaveAs completes that file: the
// document is written once, never held or copied whole.
//
// Calling order: the constructor, any number of waypoints, then routes, then tracks (each its begin,
// points with segment breaks and end), then SaveAs once; the schema wants them in that order. Values: degrees
// (WGS 84), metres with -5000.0 meaning no elevation, a file time whose two words both 0 mean no time, texts
// that may be null where said.
class vrkGPXWriter_C {
 public:
  // The creator the writer names in the gpx element; the track import reads the times of a file
  // with this creator followed by " utc" as UTC.
  static constexpr const char16_t* kCreatorName = u"www.velotrails.example";
  static constexpr double kNoElevation = -5000.0;
  static constexpr size_t kMemoryBytes = size_t{4} << 20;
  static constexpr size_t kStreamBytes = size_t{256} << 10;
  // A streamed document's disk writing is started after each such share (FileReplacement::WriteBehind).
  static constexpr size_t kWriteBehindBytes = size_t{8} << 20;

  // offsetMinutes is the shift the caller applied to the times it hands over: 0 gives the creator
  // suffix " utc", any other value " local", so that the track import never takes shifted times
  // for UTC. The metadata time is the current UTC time.
  explicit vrkGPXWriter_C(int32_t offsetMinutes = 0);
  ~vrkGPXWriter_C();
  vrkGPXWriter_C(const vrkGPXWriter_C&) = delete;
  vrkGPXWriter_C& operator=(const vrkGPXWriter_C&) = delete;

  // Writes the document, from what was added so far on, into the replacement of the file at the
  // path (FileReplacement), to be completed by SaveAs with the same path; call it once, before
  // SaveAs. False when that file cannot be made: SaveAs then fails and SaveResult says why.
  bool StreamTo(const char16_t* path);
  // description and type may be null; the type goes into extensions as extType.
  void AddWayPoint(const char16_t* name, double latitude, double longitude, double elevation,
                   const utFileTime_C& time, const char16_t* description, const char16_t* type);
  void BeginTrack(const char16_t* name);
  // name and description may be null; a heart rate of 0 or less is not written.
  void AddTrackPoint(double latitude, double longitude, double elevation, const utFileTime_C& time,
                     const char16_t* name, const char16_t* description, int32_t heartRate);
  // Ends the track's segment and begins the next: the points that follow are a piece of their own.
  void BeginSegment();
  void EndTrack();
  void BeginRoute(const char16_t* name);
  // name and description may be null.
  void AddRoutePoint(double latitude, double longitude, double elevation, const utFileTime_C& time,
                     const char16_t* name, const char16_t* description);
  void EndRoute();
  // Closes the document and writes it to the path (created or replaced). False when the file
  // cannot be written, an earlier step ran out of memory or temporary space, or the writer streams
  // to another path.
  bool SaveAs(const char16_t* path);
  // SaveAs's replacement of the file: which file and the system's error when it failed; no error
  // when nothing was written (an earlier step had failed).
  const FileReplaceResult& SaveResult() const { return m_saveResult; }

 private:
  void BeginPoint(const char* element, double latitude, double longitude);
  void WritePointBody(double elevation, const utFileTime_C& time, const char16_t* name,
                      const char16_t* description);
  // "<element>" CDATA of the text "</element>" and a line end.
  void AppendNamed(const char* element, const char16_t* text);
  // Appends the scratch text as UTF-8 and clears the scratch.
  void Encode();
  // Moves the kept text into the temporary file once it has grown past its share.
  void Kept();
  bool Spill();

  utTextBuf_C m_line;
  std::string m_bytes;
  std::FILE* m_spill = nullptr;
  // The file the document streams into, when it does.
  std::unique_ptr<FileReplacement> m_stream;
  size_t m_unflushed = 0;
  bool m_failed = false;
  bool m_saved = false;
  FileReplaceResult m_saveResult;
};
