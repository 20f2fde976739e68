#pragma once

#include <vector>

#include <cstdint>
#include <functional>
#include <memory>

#include "duGeometry.h"
#include "utList.h"
#include "utWString.h"
#include "vrkLineLayout.h"
#include "vrkObj.h"

class vrkObjStore_C;
struct FileReplaceResult;

// Progress of a long export: percent done (0 to 100) and the caller's data.
using vrkExportProgress_F = void (*)(int32_t percent, void* userData);

// One open map project: the owner of the object store opened on the project's database file, of
// its default map folder "GLOBAL" and, as the layout host, of the in-memory layout of its lines and
// the project's bounding box. Every query answers 0, none or false unless the project is open
// (state 1).
class vrkProject_C : public vrkLayoutHost_C {
 public:
  enum State_E : int32_t { kNotOpened = 0, kOpen = 1, kOpenFailed = 2 };

  explicit vrkProject_C(utWString_C* ownerMessage);
  ~vrkProject_C();
  vrkProject_C(const vrkProject_C&) = delete;
  vrkProject_C& operator=(const vrkProject_C&) = delete;

  bool Open(const char16_t* path);
  bool Save();
  State_E GetState() const { return m_state; }
  bool IsOpen() const { return m_state == kOpen; }
  // The open store, or null.
  vrkObjStore_C* GetStore() const;
  utWString_C* GetOwnerMessage() const { return m_ownerMessage; }
  vrkMap_C* GetGlobalMap() const { return IsOpen() ? m_globalMap : nullptr; }
  vrkLineSegment_C* NewLayoutRecord() { return NewSegment(false, false); }
  void FreeLayoutRecord(vrkLineSegment_C* segment) { FreeSegment(segment); }

  vrkObj_C* FindObject(uint8_t typeCode, int32_t id) const;
  static uint8_t GetTypeCode(const vrkObj_C* record) { return record ? record->GetTypeCode() : 0; }
  // True for a live record of the type.
  static bool IsOfType(const vrkObj_C* record, uint8_t typeCode) { return LiveRecord(record, typeCode); }

  int32_t GetMaps(utListBase_C& list, const vrkMap_C* parent, bool calibratedOnly, bool globalOnly);
  int32_t GetMapsInRect(utListBase_C& list, const duGeoRect_C& rect);
  int32_t GetChildTypes(utListBase_C& list, const vrkType_C* parent);
  int32_t GetTagDefs(utListBase_C& list);
  int32_t GetFileRecords(utListBase_C& list, uint8_t kind);
  int32_t GetStyles(utListBase_C& list);
  int32_t GetPOIsInPixelRect(utListBase_C& list, const vrkMap_C* map, const duRect_C& rect);
  int32_t GetPOIs(utListBase_C& list, const vrkMap_C* map, const duGeoRect_C& rect);
  int32_t GetFlaggedPOIs(utListBase_C& list);
  int32_t QueryObjectsInPixelRect(utListBase_C& list, const vrkMap_C* map, const duRect_C& rect,
                                  const vrkTypeFilter_S& types, const char16_t* name);
  int32_t QueryObjects(utListBase_C& list, const vrkMap_C* map, const duGeoRect_C& rect,
                       const vrkTypeFilter_S& types, const char16_t* name, int32_t level);
  int32_t GetLines(utListBase_C& list, const char16_t* name, bool includePlainLines);
  // The project box, computed first when stale; false without a global map.
  bool GetBoundingBox(duGeoRect_C& out);
  vrkMap_C* FindGlobalMap();
  vrkMap_C* CreateGlobalMap();
  void ComputeLayout();
  void ComputeBoundingBox();

  // The process-wide tolerances of the 18 display levels, filled for the first map type asked.
  static const double* GetZoomTable(int32_t mapType);

  // Track and project exports to KML, NMEA, track point text, PCX5 and CSV (built in the exchange
  // library). Each returns true when the file was saved; a project that is not open and an empty
  // line list give false and no file. The caller's lists are left in their order, but for CSV.
  // Ranges are waypoint pairs (first, last) in walking order; only the waypoints inside a pair are
  // written. The track KML holds the styles of the listed lines and of the POIs on them, no other
  // style of the project.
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
  bool ExportKMLWithPointsInRanges(const char16_t* path, const utList_C<vrkLine_C*>& lines, bool wayPointFolder,
                                   bool visibleOnly, bool pointFolder, vrkExportProgress_F progress,
                                   void* progressData, const utList_C<vrkWayPoint_C*>& ranges);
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
  // GPX export (built in the exchange library): the POIs as waypoints, their descriptionDef value
  // as desc and their typeDef value as type extension (either definition may be null), then each
  // line as a trk, or as a rte with asRoute. With visibleOnly, waypoints without a display level
  // are left out. Track point times move by offsetMinutes; untimed points stay untimed. Positions
  // off the globe are left out. pieceStarts, when set, tells for each waypoint of a line in line
  // order whether a piece of a merged track begins at it; each piece of a track is then a trkseg of
  // its own. True when the file was saved. saved, when given, receives the file's replacement: the
  // file and the system's error when writing it failed (no error when it was not tried).
  bool ExportGPX(const char16_t* path, const utList_C<vrkLine_C*>& lines, const utList_C<vrkPOI_C*>& pois,
                 const vrkValD_C* descriptionDef, const vrkValD_C* typeDef, bool asRoute, bool visibleOnly,
                 int32_t offsetMinutes, const PieceStarts_F& pieceStarts = {}, FileReplaceResult* saved = nullptr);

 private:
  utWString_C* m_ownerMessage;
  State_E m_state = kNotOpened;
  std::unique_ptr<vrkObjStore_C> m_store;
  vrkMap_C* m_globalMap = nullptr;
};

// The time by which records are ordered: none, or a 64-bit file time (high word first). Reading a
// key never writes to the store.
struct vrkTimeKey_S {
  bool has = false;
  uint32_t high = 0;
  uint32_t low = 0;
};
vrkTimeKey_S LineTimeKey(const vrkLine_C* line);
vrkTimeKey_S WayPointTimeKey(const vrkWayPoint_C* w);
// A POI's time; a time of 0 counts as none.
vrkTimeKey_S POITimeKey(const vrkPOI_C* poi);
// Earlier first, records without a time after those with one, two untimed records equal: -1, 0
// or 1. Sorting by it is a strict weak ordering.
int32_t CompareTimeKeys(const vrkTimeKey_S& a, const vrkTimeKey_S& b);
int32_t CompareByTime(const vrkLine_C* a, const vrkLine_C* b);
int32_t CompareWayPointsByTime(const vrkWayPoint_C* a, const vrkWayPoint_C* b);
int32_t ComparePOIsByTime(const vrkPOI_C* a, const vrkPOI_C* b);

// The default line colour at index modulo 10; false for a negative index.
bool DefaultLineColor(int32_t index, uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha);
