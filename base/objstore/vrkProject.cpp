#include "vrkProject.h"

#include <cstdlib>
#include <future>
#include <system_error>
#include <vector>

#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkTypeDef.h"
#include "vrkWayPointOps.h"

namespace {

// Points of a line from which its segments are made beside the importance of its points at open.
constexpr int64_t kPointsLaidOutAside = 8192;

// Map query filters: 0 any, 1 flag clear, 2 flag set.
int32_t FlagFilter(bool set) { return set ? 2 : 1; }

double g_zoomTable[kZoomLevels];

struct Colour_S {
  uint8_t red, green, blue, alpha;
};
constexpr Colour_S kLineColours[10] = {
    {85, 0, 255, 255},  {255, 0, 127, 255},  {85, 85, 0, 255},     {170, 85, 255, 255}, {0, 170, 127, 255},
    {170, 170, 0, 255}, {85, 255, 255, 255}, {255, 255, 127, 255}, {85, 0, 0, 255},     {0, 85, 127, 255},
};

template <typename R>
void ForEach(utList_C<R*>& list, auto&& action) {
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) action(utList_C<R*>::GetNext(pos));
}

// Appends the waypoints that are shown at the level; -1 (or a level outside 0 to 17) shows all.
int32_t AppendWayPoints(utListBase_C& list, utList_C<vrkWayPoint_C*>& found, int32_t level) {
  if (level < 0 || level >= kZoomLevels) level = kNoDisplayLevel;
  int32_t count = 0;
  ForEach(found, [&](vrkWayPoint_C* w) {
    const int32_t shown = GetDisplayLevel(w);
    if (level == kNoDisplayLevel || (shown != kNoDisplayLevel && shown <= level))
      count += list.AddTail(w) ? 1 : 0;
  });
  return count;
}

// Appends, kind by kind, the selected objects of the map in the boxes: the lines that keepLine
// accepts, the POIs, the calibration points and the waypoints shown at the level.
template <typename KeepLine>
int32_t QueryKinds(vrkObjStore_C* store, utListBase_C& list, const vrkMap_C* map, const duRect_C& pixel,
                   const duGeoRect_C& geo, const vrkTypeFilter_S& types, const char16_t* name, int32_t level,
                   KeepLine keepLine) {
  if (!store) return 0;
  const int32_t mapId = map ? map->id : 0;
  int32_t count = 0;
  if (types.types[kVrkLine - 1]) {
    utList_C<vrkLine_C*> lines;
    store->QueryLines(lines, kVrkLine, 0, 0, false, mapId, name);
    ForEach(lines, [&](vrkLine_C* line) {
      if (keepLine(line) && list.AddTail(line)) ++count;
    });
  }
  if (types.types[kVrkPOI - 1]) count += store->QueryPOIs(list, kVrkPOI, pixel, geo, mapId, name);
  if (types.types[kVrkCP - 1]) count += store->QueryCPs(list, kVrkCP, pixel, geo, mapId, name);
  if (types.types[kVrkWP - 1]) {
    utList_C<vrkWayPoint_C*> found;
    store->QueryWayPoints(found, kVrkWP, 0, mapId, pixel, geo, 0, -1);
    count += AppendWayPoints(list, found, level);
  }
  return count;
}

}  // namespace

vrkProject_C::vrkProject_C(utWString_C* ownerMessage) : m_ownerMessage(ownerMessage) {}

vrkProject_C::~vrkProject_C() {
  // The layout lets go of the store before the store closes.
  Unbind();
  m_store.reset();
}

bool vrkProject_C::Open(const char16_t* path) {
  // An open project keeps its store: the layout of its lines refers to the store's records.
  if (!path || IsOpen()) return false;
  Unbind();
  m_store = std::make_unique<vrkObjStore_C>();
  m_globalMap = nullptr;
  if (m_store->Open(kVrkObjectTypes, path, this) && Bind(m_store.get())) {
    m_state = kOpen;
    m_globalMap = FindGlobalMap();
    if (!m_globalMap) m_globalMap = CreateGlobalMap();
    if (m_globalMap) {
      ComputeLayout();
      return true;
    }
  }
  m_state = kOpenFailed;
  return false;
}

bool vrkProject_C::Save() { return IsOpen() && m_store->Commit(); }

vrkObjStore_C* vrkProject_C::GetStore() const {
  return IsOpen() && m_store->IsOpen() ? m_store.get() : nullptr;
}

vrkObj_C* vrkProject_C::FindObject(uint8_t typeCode, int32_t id) const {
  vrkObjStore_C* store = GetStore();
  // A deleted record keeps its slot until its identifier is used again; it is not handed out.
  return store && id != 0 ? LiveRecord(store->Find(typeCode, id), typeCode) : nullptr;
}

int32_t vrkProject_C::GetMaps(utListBase_C& list, const vrkMap_C* parent, bool calibratedOnly,
                              bool globalOnly) {
  vrkObjStore_C* store = GetStore();
  if (!store) return 0;
  return store->QueryMaps(list, kVrkMap, FlagFilter(globalOnly), calibratedOnly ? 2 : 0, nullptr,
                          parent ? parent->id : 0);
}

int32_t vrkProject_C::GetMapsInRect(utListBase_C& list, const duGeoRect_C& rect) {
  return GetStore() && m_globalMap ? vrkMap::GetOverlappingMaps(m_globalMap, list, rect) : 0;
}

int32_t vrkProject_C::GetChildTypes(utListBase_C& list, const vrkType_C* parent) {
  vrkObjStore_C* store = GetStore();
  return store ? store->GetByParent(list, kVrkTypeD, kVrkTypeD, parent ? parent->id : 0) : 0;
}

int32_t vrkProject_C::GetTagDefs(utListBase_C& list) {
  vrkObjStore_C* store = GetStore();
  return store ? store->GetAll(kVrkTagD, list) : 0;
}

int32_t vrkProject_C::GetFileRecords(utListBase_C& list, uint8_t kind) {
  vrkObjStore_C* store = GetStore();
  if (!store) return 0;
  int32_t count = 0;
  for (vrkObj_C* r = store->GetFirst(kVrkFileD); r; r = store->GetNext(r)) {
    const auto* file = static_cast<const vrkFile_C*>(r);
    if ((kind == 0 || vrkFile::GetKind(file) == kind) && list.AddTail(file)) ++count;
  }
  return count;
}

int32_t vrkProject_C::GetStyles(utListBase_C& list) {
  vrkObjStore_C* store = GetStore();
  return store ? store->GetAll(kVrkVStyle, list) : 0;
}

int32_t vrkProject_C::GetPOIsInPixelRect(utListBase_C& list, const vrkMap_C* map, const duRect_C& rect) {
  vrkObjStore_C* store = GetStore();
  if (!store) return 0;
  return store->QueryPOIs(list, kVrkPOI, rect.HasArea() ? rect : duRect_C(), duGeoRect_C(), map ? map->id : 0,
                          nullptr);
}

int32_t vrkProject_C::GetPOIs(utListBase_C& list, const vrkMap_C* map, const duGeoRect_C& rect) {
  vrkObjStore_C* store = GetStore();
  if (!store) return 0;
  return store->QueryPOIs(list, kVrkPOI, duRect_C(), rect.HasArea() ? rect : duGeoRect_C(), map ? map->id : 0,
                          nullptr);
}

int32_t vrkProject_C::GetFlaggedPOIs(utListBase_C& list) {
  vrkObjStore_C* store = GetStore();
  if (!store) return 0;
  int32_t count = 0;
  for (vrkObj_C* r = store->GetFirst(kVrkPOI); r; r = store->GetNext(r))
    if (r->GetUserFlag() == 128 && list.AddTail(r)) ++count;
  return count;
}

int32_t vrkProject_C::QueryObjectsInPixelRect(utListBase_C& list, const vrkMap_C* map, const duRect_C& rect,
                                              const vrkTypeFilter_S& types, const char16_t* name) {
  return QueryKinds(
      GetStore(), list, map, rect, duGeoRect_C(), types, name, kNoDisplayLevel, [&](vrkLine_C* line) {
        duRect_C bounds;
        return !rect.HasArea() || (vrkLine::GetPixelBounds(line, bounds) && bounds.Intersects(rect));
      });
}

int32_t vrkProject_C::QueryObjects(utListBase_C& list, const vrkMap_C* map, const duGeoRect_C& rect,
                                   const vrkTypeFilter_S& types, const char16_t* name, int32_t level) {
  return QueryKinds(GetStore(), list, map, duRect_C(), rect, types, name, level, [&](vrkLine_C* line) {
    duGeoRect_C box;
    return !rect.HasArea() || (vrkLine::GetBoundingBox(line, box) && box.Intersects(rect));
  });
}

int32_t vrkProject_C::GetLines(utListBase_C& list, const char16_t* name, bool includePlainLines) {
  vrkObjStore_C* store = GetStore();
  return store ? store->QueryLines(list, kVrkLine, 0, 0, !includePlainLines, 0, name) : 0;
}

vrkMap_C* vrkProject_C::FindGlobalMap() {
  vrkObjStore_C* store = GetStore();
  if (!store) return nullptr;
  utList_C<vrkMap_C*> maps;
  store->QueryMaps(maps, kVrkMap, FlagFilter(true), 0, nullptr, 0);
  return maps.GetHeadOrNull();
}

vrkMap_C* vrkProject_C::CreateGlobalMap() {
  vrkObjStore_C* store = GetStore();
  return store ? store->CreateMap(kVrkMap, u"GLOBAL", nullptr, nullptr, 1) : nullptr;
}

void vrkProject_C::ComputeLayout() {
  vrkObjStore_C* store = GetStore();
  if (!store) return;
  for (vrkObj_C* r = store->GetFirst(kVrkLine); r; r = store->GetNext(r)) {
    auto* line = static_cast<vrkLine_C*>(r);
    // The segments of a long line are made on a thread of their own while the importance of its
    // points is computed here; the span of its end identifiers tells a long track as imported.
    std::future<void> segments;
    if (std::abs(int64_t{line->lastWpId} - line->firstWpId) >= kPointsLaidOutAside) {
      try {
        segments = std::async(std::launch::async, vrkLine::ComputeSegments, line);
      } catch (const std::system_error&) {
        // Without a thread they are made after the importance.
      }
    }
    const vrkLine::ChainImportance_S importance = vrkLine::ComputeChainImportance(line);
    if (segments.valid()) {
      segments.get();
    } else {
      vrkLine::ComputeSegments(line);
    }
    vrkLine::SetDisplayLevels(line, importance, 0);
  }
  ComputeBoundingBox();
}

void vrkProject_C::ComputeBoundingBox() {
  vrkObjStore_C* store = GetStore();
  if (!store || !m_globalMap) return;
  duGeoRect_C box;
  for (vrkObj_C* r = store->GetFirst(kVrkMap); r; r = store->GetNext(r)) {
    const auto* map = static_cast<const vrkMap_C*>(r);
    if (vrkMap::IsGlobal(map)) continue;
    duGeoRect_C mapBox;
    vrkMap::GetGeoRect(map, mapBox);
    box.Union(mapBox);
  }
  for (vrkObj_C* r = store->GetFirst(kVrkLine); r; r = store->GetNext(r)) {
    duGeoRect_C lineBox;
    if (!vrkLine::GetBoundingBox(static_cast<vrkLine_C*>(r), lineBox)) continue;
    // A line along one latitude or longitude still widens the box by its two corners.
    box.AddPoint(lineBox.GetMin().GetLon(), lineBox.GetMin().GetLat());
    box.AddPoint(lineBox.GetMax().GetLon(), lineBox.GetMax().GetLat());
  }
  // A POI on the equator or the prime meridian is a real position; only unset ones stay out.
  for (vrkObj_C* r = store->GetFirst(kVrkPOI); r; r = store->GetNext(r)) {
    const auto* poi = static_cast<const vrkPOI_C*>(r);
    if (IsValidLonLat(poi->lon, poi->lat)) box.AddPoint(poi->lon, poi->lat);
  }
  SetProjectBox(box);
  SetBoxStale(false);
  GetContainer().RecomputeContainerBoxes();
  m_globalMap->calibrated = 1;
}

bool vrkProject_C::GetBoundingBox(duGeoRect_C& out) {
  if (!GetStore() || !m_globalMap) return false;
  if (IsBoxStale() || !GetContainer().IsBoxValid()) ComputeBoundingBox();
  out = GetProjectBox();
  return true;
}

const double* vrkProject_C::GetZoomTable(int32_t mapType) {
  if (g_zoomTable[0] == 0.0) {
    const std::vector<double> table = MakeZoomTable(mapType);
    for (int32_t i = 0; i < kZoomLevels && i < static_cast<int32_t>(table.size()); ++i)
      g_zoomTable[i] = table[i];
  }
  return g_zoomTable;
}

vrkTimeKey_S LineTimeKey(const vrkLine_C* line) {
  vrkTimeKey_S key;
  key.has = LiveRecord(line, kVrkLine) && vrkLine::PeekStartTime(line, key.high, key.low);
  return key;
}

vrkTimeKey_S WayPointTimeKey(const vrkWayPoint_C* w) {
  vrkTimeKey_S key;
  double speed = 0;
  key.has = LiveRecord(w, kVrkWP) && vrkWayPoint::GetLogTimeSpeed(w, key.high, key.low, speed);
  return key;
}

vrkTimeKey_S POITimeKey(const vrkPOI_C* poi) {
  vrkTimeKey_S key;
  key.has = LiveRecord(poi, kVrkPOI) && vrkPOI::GetTime(poi, key.high, key.low) && (key.high | key.low) != 0;
  return key;
}

int32_t CompareTimeKeys(const vrkTimeKey_S& a, const vrkTimeKey_S& b) {
  if (a.has != b.has) return a.has ? -1 : 1;
  return a.has ? CompareTimes(a.high, a.low, b.high, b.low) : 0;
}

int32_t CompareByTime(const vrkLine_C* a, const vrkLine_C* b) {
  return CompareTimeKeys(LineTimeKey(a), LineTimeKey(b));
}

int32_t CompareWayPointsByTime(const vrkWayPoint_C* a, const vrkWayPoint_C* b) {
  return CompareTimeKeys(WayPointTimeKey(a), WayPointTimeKey(b));
}

int32_t ComparePOIsByTime(const vrkPOI_C* a, const vrkPOI_C* b) {
  return CompareTimeKeys(POITimeKey(a), POITimeKey(b));
}

bool DefaultLineColor(int32_t index, uint8_t& red, uint8_t& green, uint8_t& blue, uint8_t& alpha) {
  if (index < 0) return false;
  const Colour_S& c = kLineColours[index % 10];
  red = c.red;
  green = c.green;
  blue = c.blue;
  alpha = c.alpha;
  return true;
}
