#pragma once

#include <cstdint>
#include <cstddef>
#include <functional>
#include <vector>

#include "utList.h"
#include "vrkObj.h"

class vrkProject_C;
struct FileReplaceResult;

// Progress of a long export: percent done (0 to 100) and the caller's data.
using vrkExportProgress_F = void (*)(int32_t percent, void* userData);

// The track and project exports of one map project to KML, GPX, NMEA, track point text, PCX5 and
// CSV. It holds the project it was made on, which must outlive it, and nothing else. Each export
// returns true when the file was saved; a project that is not open and an empty line list give
// false and no file. The caller's lists are left in their order, but for CSV. Ranges are waypoint
// pairs (first, last) in walking order; only the waypoints inside a pair are written. The track
// KML holds the styles of the listed lines and of the POIs on them, no other style of the project.
class vrkProjectExporter_C {
 public:
  explicit vrkProjectExporter_C(vrkProject_C& project) : m_project(project) {}

  // Waypoints an export walks between two calls of the hook set with SetBetweenBlocks.
  static constexpr size_t kBlockPoints = 4096;
  // Called after each block of waypoints the GPX, KML, NMEA and CSV exports walk, so that an
  // export on the interface thread lets it handle its events meanwhile (CPDlgThread::BetweenBlocks);
  // empty: none.
  void SetBetweenBlocks(std::function<void()> between) { m_between = std::move(between); }

  bool ExportKML(const char16_t* path, const char16_t* photoFolder, const char16_t* iconFolder);
  // pieceStarts as for ExportGPX: each piece of a merged track is a line string of its own; saved
  // as for ExportGPX.
  using PieceStarts_F = std::function<std::vector<bool>(const vrkLine_C*)>;
  bool ExportKMLWithPoints(const char16_t* path, const utList_C<vrkLine_C*>& lines, bool wayPointFolder,
                           bool visibleOnly = false, bool pointFolder = false,
                           vrkExportProgress_F progress = nullptr, void* progressData = nullptr,
                           const PieceStarts_F& pieceStarts = {}, FileReplaceResult* saved = nullptr);
  // A plan's KML: the lines as ExportKMLWithPoints writes them without the waypoint and point
  // folders, and the listed POIs as named point placemarks whose description is their value of
  // descriptionDef (may be null). Lines or POIs may be empty, not both.
  bool ExportKMLWithPlaceMarks(const char16_t* path, const utList_C<vrkLine_C*>& lines,
                               const utList_C<vrkPOI_C*>& pois, const vrkValD_C* descriptionDef,
                               FileReplaceResult* saved = nullptr);
  bool ExportKMLWithPointsInRanges(const char16_t* path, const utList_C<vrkLine_C*>& lines,
                                   bool wayPointFolder, bool visibleOnly, bool pointFolder,
                                   vrkExportProgress_F progress, void* progressData,
                                   const utList_C<vrkWayPoint_C*>& ranges);
  bool ExportNMEA(const char16_t* path, const utList_C<vrkLine_C*>& lines);
  bool ExportTrackPointText(const char16_t* path, const utList_C<vrkLine_C*>& lines);
  bool ExportPCX5(const char16_t* path, const utList_C<vrkLine_C*>& lines);
  // The CSV exports leave the given list sorted by start time.
  bool ExportCSV(const char16_t* path, utList_C<vrkLine_C*>& lines, int32_t localOffsetMinutes);
  // The same with one offset per line in the list's order as given; a single offset stands for
  // every line.
  bool ExportCSV(const char16_t* path, utList_C<vrkLine_C*>& lines, const std::vector<int32_t>& localOffsets);
  // The same table with a last column that marks the points that carry a VP.
  bool ExportCSVWithMarks(const char16_t* path, utList_C<vrkLine_C*>& lines, int32_t localOffsetMinutes);
  // The POIs as waypoints, their descriptionDef value as desc and their typeDef value as type
  // extension (either definition may be null), then each line as a trk, or as a rte with asRoute.
  // With visibleOnly, waypoints without a display level are left out. Track point times move by
  // offsetMinutes; untimed points stay untimed. Positions off the globe are left out. pieceStarts,
  // when set, tells for each waypoint of a line in line order whether a piece of a merged track
  // begins at it; each piece of a track is then a trkseg of its own. saved, when given, receives
  // the file's replacement: the file and the system's error when writing it failed (no error when
  // it was not tried).
  bool ExportGPX(const char16_t* path, const utList_C<vrkLine_C*>& lines, const utList_C<vrkPOI_C*>& pois,
                 const vrkValD_C* descriptionDef, const vrkValD_C* typeDef, bool asRoute, bool visibleOnly,
                 int32_t offsetMinutes, const PieceStarts_F& pieceStarts = {},
                 FileReplaceResult* saved = nullptr);

 private:
  // One waypoint walked: the hook runs after each block of them.
  void Walked();

  vrkProject_C& m_project;
  std::function<void()> m_between;
  size_t m_walked = 0;
};
