#include "vrkWayPointOps.h"

#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"

namespace {

template <typename R>
R* FindAs(const vrkObj_C* from, uint8_t typeCode, int32_t id) {
  vrkObjStore_C* store = from && id != 0 ? from->GetStore() : nullptr;
  return store ? static_cast<R*>(store->Find(typeCode, id)) : nullptr;
}

vrkObjStore_C* StoreOf(const vrkWayPoint_C* w) { return LiveRecord(w, kVrkWP) ? w->GetStore() : nullptr; }

// The order word of a point value and mark: their sum, negated for a point put in front. Wide
// arithmetic, wrapped to 32 bits, so that no value overflows.
int32_t OrderWord(int32_t value, bool mark, bool negated) {
  const int64_t sum = int64_t{value} + (mark ? kPointMark : 0);
  return static_cast<int32_t>(negated ? -sum : sum);
}

bool IsLevel(int32_t level) { return level >= 0 && level < kZoomLevels; }

bool ShownAt(const vrkWayPoint_C* w, int32_t level) {
  const int32_t l = GetDisplayLevel(w);
  return l != kNoDisplayLevel && l <= level;
}

// Takes w out of its line's chain and layout; the line is saved when its ends changed.
void UnlinkFromLine(vrkLine_C* line, vrkWayPoint_C* w) {
  vrkWayPoint_C* prev = vrkWayPoint::GetPrev(w, kNoDisplayLevel);
  vrkWayPoint_C* next = vrkWayPoint::GetNext(w, kNoDisplayLevel);
  vrkLine::OnWayPointRemoved(line, w);
  int32_t first = line->firstWpId, last = line->lastWpId;
  if (prev) {
    prev->SetField(prev->nextId, next ? next->id : 0, true);
  } else {
    first = next ? next->id : 0;
    uint32_t high = 0, low = 0, h = 0, l = 0;
    double speed = 0.0;
    if (next && vrkLine::GetStartTime(line, high, low) && vrkWayPoint::GetLogTimeSpeed(next, h, l, speed)) {
      vrkObj::SetTimes(line, h, l);
    }
  }
  if (last == w->id) last = prev ? prev->id : 0;
  if (first != line->firstWpId || last != line->lastWpId) {
    line->firstWpId = first;
    line->lastWpId = last;
    line->Save();
  }
}

// Puts w into the chain after the given waypoint, or at the front for null, and into the layout.
void LinkIntoLine(vrkLine_C* line, vrkWayPoint_C* w, vrkWayPoint_C* after) {
  int32_t first = line->firstWpId, last = line->lastWpId;
  if (after) {
    w->SetField(w->nextId, after->nextId, true);
    after->SetField(after->nextId, w->id, true);
  } else {
    w->SetField(w->nextId, first, true);
    first = w->id;
  }
  if (w->nextId == 0) last = w->id;
  if (first != line->firstWpId || last != line->lastWpId) {
    line->firstWpId = first;
    line->lastWpId = last;
    line->Save();
  }
  vrkLine::OnWayPointInserted(line, w, after);
}

vrkWayPoint_C* AddLog(vrkWayPoint_C* w, const vrkLogValues_S& log) {
  if (!w) return nullptr;
  vrkObjStore_C* store = w->GetStore();
  vrkGPSLog_C* record = store->CreateGPSLog(kVrkGPSLog, log.timeHigh, log.timeLow, log.speed, log.accelX,
                                            log.accelY, log.accelZ);
  if (record) w->SetField(w->gpsLogId, record->id, true);
  return w;
}

// Moves a leaf's boxes out to the waypoint's new place, or marks them stale when the old place
// was on a side; true when the project box must be computed again.
bool UpdateBoxes(vrkLineSegment_C* leaf, const vrkWayPoint_C* w, const duCoordinate_C& old) {
  if (!leaf) return false;
  if (leaf->OnBoxEdge(old.GetLon(), old.GetLat(), w->x, w->y)) {
    leaf->MarkBoxStaleUp();
    return true;
  }
  for (vrkLineSegment_C* s = leaf; s && s->IsBoxValid(); s = s->GetParent()) {
    if (!s->GrowBoxes(w)) return false;
    if (!s->IsLeaf() && s->GetParent()) {
      // The line root grew: the project container and box follow.
      s->GetParent()->MarkBoxStaleUp();
      return true;
    }
  }
  return false;
}

// Creates the waypoint before next (null at the end) and links it in after the given one (null
// at the front); the map defaults to the global map.
vrkWayPoint_C* CreateInLine(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                            const duCoordinate_C& coordinate, const vrkMap_C* map, vrkWayPoint_C* after,
                            vrkWayPoint_C* next, int32_t order, const vrkMeasures_S& m) {
  if (map && !LiveRecord(map, kVrkMap)) return nullptr;
  if (!map) map = project->GetGlobalMap();
  vrkWayPoint_C* w =
      project->GetStore()->CreateWayPoint(kVrkWP, line, pos, coordinate, map, next, nullptr, order,
                                          m.temperature, m.mbar, m.bpm, m.rpm, m.mbarAlti, m.rpmSpeed);
  if (!w) return nullptr;
  SetDisplayLevel(w, 0);
  LinkIntoLine(line, w, after);
  project->MarkBoxStale();
  return w;
}

bool CanAddTo(const vrkLayoutHost_C* project, const vrkLine_C* line) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  return store && LiveRecord(line, kVrkLine) && line->GetStore() == store;
}

// A new waypoint with the given order word: in front of the line's first one when front is set
// and the line has one, else after `after` (after the last for null).
vrkWayPoint_C* AddWithOrder(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                            const duCoordinate_C& coordinate, const vrkMap_C* map, vrkWayPoint_C* after,
                            bool front, int32_t order, const vrkMeasures_S& m) {
  if (!CanAddTo(project, line)) return nullptr;
  if (vrkWayPoint_C* first = front ? vrkLine::GetFirstWayPoint(line) : nullptr)
    return CreateInLine(project, line, pos, coordinate, map, nullptr, first, order, m);
  if (!map && !coordinate.IsValid()) return nullptr;
  if (after && (!LiveRecord(after, kVrkWP) || after->lineId != line->id)) return nullptr;
  if (!after) after = vrkLine::GetLastWayPoint(line);
  vrkWayPoint_C* next = after ? vrkWayPoint::GetNext(after, kNoDisplayLevel) : nullptr;
  return CreateInLine(project, line, pos, coordinate, map, after, next, order, m);
}

}  // namespace

vrkWayPoint_C* InsertWayPointAfter(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                                   const duCoordinate_C& coordinate, const vrkMap_C* map,
                                   vrkWayPoint_C* after, int32_t value, bool mark, const vrkMeasures_S& m) {
  return AddWithOrder(project, line, pos, coordinate, map, after, false, OrderWord(value, mark, false), m);
}

vrkWayPoint_C* PrependWayPoint(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                               const duCoordinate_C& coordinate, const vrkMap_C* map, int32_t value,
                               bool mark, const vrkMeasures_S& m) {
  // On an empty line the point is inserted, with the sum itself as its order word.
  const bool inFront = CanAddTo(project, line) && vrkLine::GetFirstWayPoint(line);
  return AddWithOrder(project, line, pos, coordinate, map, nullptr, true, OrderWord(value, mark, inFront), m);
}

vrkWayPoint_C* PrependWayPointWithLog(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                                      const duCoordinate_C& coordinate, const vrkMap_C* map, int32_t value,
                                      bool mark, const vrkMeasures_S& measures, const vrkLogValues_S& log) {
  return AddLog(PrependWayPoint(project, line, pos, coordinate, map, value, mark, measures), log);
}

vrkWayPoint_C* InsertWayPointWithLogAfter(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                                          const duCoordinate_C& coordinate, const vrkMap_C* map,
                                          vrkWayPoint_C* after, int32_t value, bool mark,
                                          const vrkMeasures_S& measures, const vrkLogValues_S& log) {
  return AddLog(InsertWayPointAfter(project, line, pos, coordinate, map, after, value, mark, measures), log);
}

vrkWayPoint_C* InsertOrPrependWayPoint(vrkLayoutHost_C* project, vrkLine_C* line, const duPoint_C& pos,
                                       const duCoordinate_C& coordinate, const vrkMap_C* map,
                                       vrkWayPoint_C* after, int32_t order, const vrkMeasures_S& measures,
                                       const vrkLogValues_S* log) {
  vrkWayPoint_C* w = AddWithOrder(project, line, pos, coordinate, map, after, !after, order, measures);
  return log ? AddLog(w, *log) : w;
}

bool RemoveWayPoint(vrkWayPoint_C* w) {
  vrkObjStore_C* store = StoreOf(w);
  if (!store) return false;
  if (vrkLine_C* line = LiveRecord(vrkWayPoint::GetLine(w), kVrkLine)) {
    UnlinkFromLine(line, w);
    if (vrkLayoutHost_C* host = GetLayoutHost(w)) host->MarkBoxStale();
  }
  vrkWayPoint::DeleteWithLog(w);
  return true;
}

bool MoveWayPoint(vrkWayPoint_C* w, const duCoordinate_C& coordinate) {
  if (!StoreOf(w)) return false;
  SetDisplayLevel(w, 0);
  const duCoordinate_C old = vrkWayPoint::GetCoordinate(w);
  const duCoordinate_C target(coordinate.GetLon(), coordinate.GetLat(),
                              coordinate.GetAlt() > 0.0 ? coordinate.GetAlt() : w->alt);
  vrkLineSegment_C* leaf = nullptr;
  vrkLineSegment_C* prev = nullptr;
  vrkLine_C* line = vrkWayPoint::GetLine(w);
  const bool inLayout = line && vrkLine::FindSegment(line, w, leaf, prev) != 0;
  if (!w->SetCoordinate(target, true)) return false;
  bool boxDue = !inLayout;
  if (inLayout) {
    leaf->MarkLengthStale();
    if (prev) prev->MarkLengthStale();
    const bool a = UpdateBoxes(leaf, w, old);
    const bool b = UpdateBoxes(prev, w, old);
    boxDue = a || b;
  }
  if (boxDue) {
    if (vrkLayoutHost_C* host = GetLayoutHost(w)) host->MarkBoxStale();
  }
  return true;
}

namespace vrkWayPoint {

void DeleteWithLog(vrkWayPoint_C* w) {
  vrkObjStore_C* store = StoreOf(w);
  if (!store) return;
  if (vrkObj_C* log = w->gpsLogId ? store->Find(kVrkGPSLog, w->gpsLogId) : nullptr) store->Delete(log, false);
  w->segment = nullptr;
  store->Delete(w, false);
}

bool MoveAfter(vrkWayPoint_C* w, vrkWayPoint_C* after) {
  if (!StoreOf(w) || w == after) return false;
  vrkLine_C* line = LiveRecord(GetLine(w), kVrkLine);
  if (!line || line->firstWpId == line->lastWpId) return false;
  if (after && (!LiveRecord(after, kVrkWP) || after->lineId != line->id)) return false;
  UnlinkFromLine(line, w);
  w->SetField(w->nextId, 0, true);
  LinkIntoLine(line, w, after);
  return true;
}

bool SetPixelPos(vrkWayPoint_C* w, const duPoint_C& pos) { return StoreOf(w) && w->SetPixel(pos, true); }

bool SetNextID(vrkWayPoint_C* w, int32_t id, bool save) {
  return StoreOf(w) && w->SetField(w->nextId, id, save);
}

vrkLine_C* GetLine(const vrkWayPoint_C* w) { return w ? FindAs<vrkLine_C>(w, kVrkLine, w->lineId) : nullptr; }

vrkMap_C* GetMapFolder(const vrkWayPoint_C* w) {
  return w ? FindAs<vrkMap_C>(w, kVrkMap, w->mapId) : nullptr;
}

vrkWayPoint_C* GetNext(const vrkWayPoint_C* w, int32_t level) {
  vrkObjStore_C* store = w ? w->GetStore() : nullptr;
  if (!store) return nullptr;
  vrkWayPoint_C* n = NextWayPoint(w);
  if (!IsLevel(level)) return n;
  for (int32_t i = ChainLimit(store, kVrkWP); n && i > 0 && !ShownAt(n, level); --i) n = NextWayPoint(n);
  return n && ShownAt(n, level) ? n : nullptr;
}

vrkWayPoint_C* GetPrev(const vrkWayPoint_C* w, int32_t level) {
  vrkObjStore_C* store = w ? w->GetStore() : nullptr;
  const vrkLine_C* line = w ? GetLine(w) : nullptr;
  if (!store || !line || w->id == line->firstWpId) return nullptr;
  if (!IsLevel(level)) {
    vrkLineSegment_C* leaf = nullptr;
    vrkLineSegment_C* prevLeaf = nullptr;
    const int32_t found = vrkLine::FindSegment(line, w, leaf, prevLeaf);
    if (found == 1) return leaf->GetPrevInSegment(w);
    if (found == 2) return prevLeaf->GetPrevInSegment(w);
  }
  vrkWayPoint_C* first = vrkLine::GetFirstWayPoint(line);
  vrkWayPoint_C* result = IsLevel(level) ? first : nullptr;
  vrkWayPoint_C* p = first;
  for (int32_t i = ChainLimit(store, kVrkWP); p && p != w && i > 0; --i) {
    if (!IsLevel(level) || ShownAt(p, level)) result = p;
    p = NextWayPoint(p);
  }
  return p == w ? result : nullptr;
}

int32_t GetVPs(const vrkWayPoint_C* w, utListBase_C& list) {
  const vrkLine_C* line = StoreOf(w) ? GetLine(w) : nullptr;
  if (!line) return 0;
  int32_t added = 0;
  bool inRun = false;
  vrkVP_C* vp = vrkLine::GetFirstVP(line);
  for (int32_t i = ChainLimit(w->GetStore(), kVrkVP); vp && i > 0; --i) {
    if (vp->wpId == w->id) {
      inRun = true;
      if (list.AddTail(vp)) ++added;
    } else if (inRun) {
      break;
    }
    vp = vp->nextVpId ? static_cast<vrkVP_C*>(w->GetStore()->Find(kVrkVP, vp->nextVpId)) : nullptr;
  }
  return added;
}

vrkVP_C* GetVP(const vrkWayPoint_C* w) {
  utList_C<vrkVP_C*> vps;
  return GetVPs(w, vps) > 0 ? vps.GetHead() : nullptr;
}

std::unordered_map<int32_t, vrkVP_C*> GetFirstVPs(const vrkLine_C* line) {
  std::unordered_map<int32_t, vrkVP_C*> first;
  vrkObjStore_C* store = line ? line->GetStore() : nullptr;
  if (!store) return first;
  vrkVP_C* vp = vrkLine::GetFirstVP(line);
  for (int32_t i = ChainLimit(store, kVrkVP); vp && i > 0; --i) {
    first.emplace(vp->wpId, vp);
    vp = vp->nextVpId ? static_cast<vrkVP_C*>(store->Find(kVrkVP, vp->nextVpId)) : nullptr;
  }
  return first;
}

duPoint_C GetPos(const vrkWayPoint_C* w) { return w ? duPoint_C(w->x, w->y) : duPoint_C(); }

duCoordinate_C GetCoordinate(const vrkWayPoint_C* w) {
  return w ? duCoordinate_C(w->lon, w->lat, w->alt) : duCoordinate_C();
}

bool GetLogTimeSpeed(const vrkWayPoint_C* w, uint32_t& high, uint32_t& low, double& speed) {
  const auto* log = w ? FindAs<vrkGPSLog_C>(w, kVrkGPSLog, w->gpsLogId) : nullptr;
  if (!log || log->IsDeleted()) return false;
  high = log->timeHigh;
  low = log->timeLow;
  speed = log->speed;
  return true;
}

bool GetLogTime(const vrkWayPoint_C* w, uint64_t& time) {
  uint32_t high = 0, low = 0;
  double speed = 0.0;
  if (!GetLogTimeSpeed(w, high, low, speed)) return false;
  time = (static_cast<uint64_t>(high) << 32) | low;
  return true;
}

bool GetGSensor(const vrkWayPoint_C* w, double& x, double& y, double& z) {
  const auto* log = w ? FindAs<vrkGPSLog_C>(w, kVrkGPSLog, w->gpsLogId) : nullptr;
  if (!log || log->IsDeleted()) return false;
  x = log->accelX;
  y = log->accelY;
  z = log->accelZ;
  return x != 0.0 || y != 0.0 || z != 0.0;
}

int32_t GetPointValue(const vrkWayPoint_C* w) {
  // Widened, so that the negation of the lowest order cannot overflow.
  const int64_t u = w ? -int64_t{w->order} : 0;
  if (u <= 0) return 0;
  return static_cast<int32_t>(u >= kPointMark ? u - kPointMark : u);
}

bool HasPointMark(const vrkWayPoint_C* w) { return w && -int64_t{w->order} >= kPointMark; }

}  // namespace vrkWayPoint

namespace vrkLine {

bool SetFirstWayPointID(vrkLine_C* line, int32_t id, bool save) {
  return LiveRecord(line, kVrkLine) && line->SetField(line->firstWpId, id, save);
}

}  // namespace vrkLine
