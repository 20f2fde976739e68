/*
 * Splits, merges, creates, deletes and measures lines, whose waypoints and VPs form two chains of
 * records joined by ids. A waypoint or VP belongs to a line in two ways, through its own line id
 * and through the chain between the line's first and last ids, and the edits keep both in step.
 * Edits drop the layout before relinking waypoints and build it again afterwards, because its
 * leaves point straight at waypoint records. Distance and box queries then read that layout, while
 * list queries walk the chain. Walks carry a step limit, so a chain that loops still ends.
 */
#include "vrkLineOps.h"

#include <algorithm>
#include <string>
#include <unordered_set>
#include <vector>

#include "vrkLineLayout.h"
#include "vrkLinkOps.h"
#include "vrkObjOps.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

namespace {

// Null for a null, deleted or wrongly typed line, which makes this the validity test at the head
// of most operations here.
vrkObjStore_C* StoreOf(const vrkLine_C* line) {
  return LiveRecord(line, kVrkLine) ? line->GetStore() : nullptr;
}

template <typename R>
R* FindAs(vrkObjStore_C* store, uint8_t typeCode, int32_t id) {
  // Id 0 means no link. The cast is unchecked, so the type code must be the one that belongs to R.
  return store && id != 0 ? static_cast<R*>(store->Find(typeCode, id)) : nullptr;
}

// Calls visit with each waypoint of the line's chain, first to last, with the waypoint table looked
// up once; a broken chain ends the walk, and so does a step limit taken from the table.
template <typename Visit>
void WalkChain(const vrkLine_C* line, Visit visit) {
  vrkObjStore_C* store = StoreOf(line);
  const vrkObjTable_C* table = store ? store->GetDB()->GetTable(kVrkWP) : nullptr;
  if (!table) return;
  auto* w = static_cast<vrkWayPoint_C*>(table->Find(line->firstWpId));
  // The limit is one more than the table's highest id, enough steps to meet every record once.
  for (int32_t i = table->GetHighest() + 1; w && i > 0; --i) {
    visit(w);
    if (w->id == line->lastWpId) break;
    // The link is read after visit has run, so a visitor must neither delete the waypoint nor
    // change its nextId. The link of the line's last waypoint is never followed.
    w = static_cast<vrkWayPoint_C*>(table->Find(w->nextId));
  }
}

// Ends of a chain written together with one save when any changed.
void SetEnds(vrkLine_C* line, int32_t& field1, int32_t value1, int32_t& field2, int32_t value2) {
  // Passing a field's current value as its new value leaves that end alone, which is how callers
  // change only one of the two.
  if (field1 == value1 && field2 == value2) return;
  field1 = value1;
  field2 = value2;
  line->Save();
}

void CopyStyle(vrkLayoutHost_C* host, const vrkVStyle_C* from, const vrkLine_C* to) {
  vrkVStyle_C* style = CreateObjectStyle(host, to);
  if (!style) return;
  uint8_t r, g, b, a;
  if (from->iconName) vrkVStyle::SetIconName(style, from->iconName);
  vrkVStyle::GetFillColor(from, r, g, b, a);
  vrkVStyle::SetFillColor(style, r, g, b, a);
  vrkVStyle::GetBackColor(from, r, g, b, a);
  vrkVStyle::SetBackColor(style, r, g, b, a);
  vrkVStyle::SetWidth(style, from->width);
  vrkVStyle::SetHeight(style, from->height);
  vrkVStyle::SetPattern(style, from->pattern);
  if (from->patternName) vrkVStyle::SetPatternName(style, from->patternName);
  vrkVStyle::SetFontSize(style, from->fontSize);
  if (from->fontName) vrkVStyle::SetFontName(style, from->fontName);
}

// Gives the layout records back to the pool and takes the root out of the project container.
void FreeLayout(vrkLine_C* line, bool markContainer) {
  vrkLayoutHost_C* host = GetLayoutHost(line);
  vrkLineSegment_C* root = vrkLine::GetLayout(line);
  if (!host || !root) return;
  // The line's root must still be attached here. It is then unlinked from the container before its
  // record goes back to the pool, or the container would keep a child that the pool may hand out
  // again.
  vrkLine::ResetLayout(line);
  vrkLineSegment_C& container = host->GetContainer();
  container.RemoveChild(root);
  if (markContainer) container.MarkBoxStale();
  host->FreeSegment(root);
  vrkLine::SetLayout(line, nullptr);
}

// Deletes the line record with its time, style link, VPs and child lines; the waypoints and POIs
// are the caller's.
void DeleteLineRecord(vrkLine_C* line, bool deletePOIs, bool deleteWayPoints) {
  vrkObjStore_C* store = line->GetStore();
  if (vrkVStyle_C* style = vrkLine::GetStyle(line)) vrkVStyle::Unlink(style, line);
  utList_C<vrkVP_C*> vps;
  vrkLine::GetVPList(line, vps);
  std::vector<int32_t> pois;
  for (utListNode_S* pos = vps.GetHeadPosition(); pos;) {
    vrkVP_C* vp = utList_C<vrkVP_C*>::GetNext(pos);
    // The POI ids are noted before DeleteVP, since the VP is the only place here that tells which
    // POI belongs to the line.
    if (vp->poiId != 0) pois.push_back(vp->poiId);
    DeleteVP(vp);
  }
  if (deletePOIs) {
    for (int32_t id : pois) DeletePOI(FindAs<vrkPOI_C>(store, kVrkPOI, id));
  }
  // The layout goes before the waypoints its leaves point to. The container's box becomes stale
  // only when the waypoints go too; in a merge they live on in another line.
  FreeLayout(line, deleteWayPoints);
  if (deleteWayPoints) {
    vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line);
    for (int32_t i = ChainLimit(store, kVrkWP); w && i > 0; --i) {
      // The link and the end test are taken before the delete, after which the record can no
      // longer be read. A waypoint whose line id names another line is left in place, but the walk
      // goes on past it.
      vrkWayPoint_C* next = NextWayPoint(w);
      const bool end = w->id == line->lastWpId;
      if (w->lineId == line->id) vrkWayPoint::DeleteWithLog(w);
      if (end) break;
      w = next;
    }
  }
  if (vrkLine::IsGroup(line)) {
    utList_C<vrkLine_C*> children;
    vrkLine::GetChildLines(line, children);
    for (utListNode_S* pos = children.GetHeadPosition(); pos;) {
      vrkLine_C* child = utList_C<vrkLine_C*>::GetNext(pos);
      // Child lines lose their waypoints but keep their POIs, whatever was asked for the group.
      // The comparison stops a group listed as its own child from recursing without end.
      if (child != line) DeleteLine(child, false);
    }
  }
  vrkObj::DeleteTimes(line);
  // The record goes last because the steps above look up dependents by its id.
  store->Delete(line, false);
}

// Moves the VPs from first (inclusive) along the chain to the line; returns the last moved.
vrkVP_C* MoveVPs(vrkVP_C* first, const vrkLine_C* to, int32_t limit) {
  vrkVP_C* last = nullptr;
  // Only the owner changes; the links between the VPs stay, so the moved run is still one chain.
  // Null comes back when there was nothing to move.
  for (vrkVP_C* vp = first; vp && limit > 0; --limit, vp = vrkVP::GetNextVP(vp)) {
    vp->SetField(vp->lineId, to->id, true);
    last = vp;
  }
  return last;
}

void Rebuild(vrkLine_C* line) {
  // Segments come before levels, because the first waypoint of each leaf is shown at every level
  // and so the levels depend on where the leaves begin.
  vrkLine::ComputeSegments(line);
  vrkLine::ComputeDisplayLevels(line, 0);
}

}  // namespace

vrkLine_C* CreateLine(vrkLayoutHost_C* project, const char16_t* name, const vrkType_C* type,
                      const vrkMap_C* map, const vrkLine_C* parent) {
  vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  if (!store || !LiveRecord(type, kVrkTypeD)) return nullptr;
  // A map or parent that is given but not live refuses the call; only a null map falls back to the
  // global one.
  if ((map && !LiveRecord(map, kVrkMap)) || (parent && !LiveRecord(parent, kVrkLine))) return nullptr;
  if (!map) map = project->GetGlobalMap();
  vrkLine_C* line = store->CreateLine(kVrkLine, name, type, parent, nullptr, map, 0);
  // A line without a layout root is not handed out: its new record is deleted again and the caller
  // gets null.
  if (line && !vrkLine::EnsureLayout(line)) {
    store->Delete(line, false);
    return nullptr;
  }
  return line;
}

// Cuts the line after w, which stays as its last waypoint. With waypoints 1 to 5 and w = 3, the
// line keeps 1 to 3 and the new line gets 4 and 5; the stretch from 3 to 4 then belongs to
// neither.
bool SplitLine(vrkWayPoint_C* w, vrkLine_C*& second) {
  second = nullptr;
  if (!LiveRecord(w, kVrkWP)) return false;
  vrkObjStore_C* store = w->GetStore();
  auto* line = LiveRecord(FindAs<vrkLine_C>(store, kVrkLine, w->lineId), kVrkLine);
  vrkWayPoint_C* next = NextWayPoint(w);
  vrkLayoutHost_C* host = GetLayoutHost(w);
  if (!line || !host || w->id == line->lastWpId || !next) return false;
  // The last VP on a waypoint up to and including w. It must be found now, while w still links to
  // next and the waypoints all carry the old line id.
  vrkVP_C* keepLast = vrkLine::FindVPBefore(line, next);

  // The new line first, so that a refusal leaves the line and its layout as they were.
  const std::u16string name = std::u16string(line->name ? line->name : u"") + u"-2";
  vrkLine_C* fresh = CreateLine(host, name.c_str(), vrkLine::GetType(line), vrkLine::GetMap(line), nullptr);
  if (!fresh) return false;
  if (const vrkVStyle_C* style = vrkLine::GetStyle(line)) CopyStyle(host, style, fresh);
  vrkLine::ResetLayout(line);

  vrkWayPoint_C* lastMoved = nullptr;
  vrkWayPoint_C* p = next;
  for (int32_t i = ChainLimit(store, kVrkWP); p && i > 0; --i) {
    p->SetField(p->lineId, fresh->id, true);
    lastMoved = p;
    // The line's lastWpId still names the old end here. It is set to w only after this walk, which
    // needs it to know where to stop.
    if (p->id == line->lastWpId) break;
    p = NextWayPoint(p);
  }
  // With no VP to keep, the whole VP chain moves. Otherwise the moved part starts behind keepLast,
  // whose link must be read before it is cleared below.
  vrkVP_C* firstMovedVP = keepLast ? vrkVP::GetNextVP(keepLast) : vrkLine::GetFirstVP(line);
  vrkVP_C* lastMovedVP = MoveVPs(firstMovedVP, fresh, ChainLimit(store, kVrkVP));
  uint32_t high = 0, low = 0;
  double speed = 0.0;
  // The new line starts at the log time of its first waypoint; without one it keeps the time it
  // was created with.
  if (vrkWayPoint::GetLogTimeSpeed(next, high, low, speed)) vrkObj::SetTimes(fresh, high, low);

  if (keepLast) {
    keepLast->SetField(keepLast->nextVpId, 0, true);
    // The first VP is passed as its own value, so only the last one changes.
    SetEnds(line, line->firstVpId, line->firstVpId, line->lastVpId, keepLast->id);
  } else {
    SetEnds(line, line->firstVpId, 0, line->lastVpId, 0);
  }
  w->SetField(w->nextId, 0, true);
  line->SetField(line->lastWpId, w->id, true);
  fresh->firstVpId = lastMovedVP ? firstMovedVP->id : 0;
  fresh->lastVpId = lastMovedVP ? lastMovedVP->id : 0;
  fresh->firstWpId = next->id;
  // lastMoved is set because the walk began at next, which was checked to exist.
  fresh->lastWpId = lastMoved->id;
  fresh->Save();

  Rebuild(line);
  Rebuild(fresh);
  second = fresh;
  return true;
}

// Joins the lines into the first one in time order and deletes the other records. On success the
// list holds just the result; when no usable line is found, null is returned and the list is left
// as it was.
vrkLine_C* MergeLines(utList_C<vrkLine_C*>& lines) {
  struct Entry {
    vrkLine_C* line;
    bool timed;
    uint32_t high, low;
  };
  std::vector<Entry> entries;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    // A line listed twice, or not a live line with waypoints of its own, is left out.
    if (!StoreOf(line) || vrkLine::IsGroup(line)) continue;
    // A line taken twice would be linked behind itself and turn the chain into a loop.
    if (std::any_of(entries.begin(), entries.end(), [&](const Entry& e) { return e.line == line; })) continue;
    Entry e{line, false, 0, 0};
    e.timed = vrkLine::PeekStartTime(line, e.high, e.low);
    entries.push_back(e);
  }
  if (entries.empty()) return nullptr;
  lines.RemoveAll();
  if (entries.size() == 1) {
    lines.AddTail(entries[0].line);
    return entries[0].line;
  }
  // Timed lines first, earlier first; untimed lines are equal to each other.
  std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    // The sort is stable, so ties keep their list order. Untimed A, B at 10:00 and C at 9:00
    // become C, B, A, and C is the line that survives with its name and style.
    if (a.timed != b.timed) return a.timed;
    return a.timed && CompareTimes(a.high, a.low, b.high, b.low) < 0;
  });

  vrkLine_C* result = entries[0].line;
  vrkObjStore_C* store = result->GetStore();
  vrkLine::ResetLayout(result);
  // q and r are the tails of the waypoint and VP chains built so far. Either is null while the
  // result has none, and then the next line's first record becomes the result's first.
  vrkWayPoint_C* q = vrkLine::GetLastWayPoint(result);
  vrkVP_C* r = vrkLine::GetLastVP(result);
  const int32_t wpLimit = ChainLimit(store, kVrkWP), vpLimit = ChainLimit(store, kVrkVP);
  for (size_t i = 1; i < entries.size(); ++i) {
    vrkLine_C* line = entries[i].line;
    vrkLine::ResetLayout(line);
    vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line);
    if (w) {
      if (q) {
        q->SetField(q->nextId, w->id, true);
      } else {
        result->SetField(result->firstWpId, w->id, true);
      }
    }
    for (int32_t k = wpLimit; w && k > 0; --k) {
      w->SetField(w->lineId, result->id, true);
      q = w;
      // The absorbed line's own last id ends the walk, so it has to stay untouched until its
      // waypoints have moved.
      if (w->id == line->lastWpId) break;
      w = NextWayPoint(w);
    }
    // Closes the chain at the new tail. The next line with waypoints overwrites this link, and if
    // none follows the chain already ends properly.
    if (q) q->SetField(q->nextId, 0, true);
    vrkVP_C* firstVP = vrkLine::GetFirstVP(line);
    if (firstVP) {
      if (r) {
        r->SetField(r->nextVpId, firstVP->id, true);
      } else {
        result->SetField(result->firstVpId, firstVP->id, true);
      }
      // A line without VPs leaves the chain built so far as it is.
      r = MoveVPs(firstVP, result, vpLimit);
    }
    // Clears the record's hold on the chains it gave away. The moved VPs already carry the
    // result's id, so the lookup by line id in DeleteLineRecord does not pick them up for
    // deletion.
    line->firstWpId = line->lastWpId = line->firstVpId = line->lastVpId = 0;
    DeleteLineRecord(line, false, false);
  }
  // Without any VP the stored last id is kept; without any waypoint the last id becomes 0.
  SetEnds(result, result->lastVpId, r ? r->id : result->lastVpId, result->lastWpId, q ? q->id : 0);
  Rebuild(result);
  lines.AddTail(result);
  return result;
}

bool DeleteLine(vrkLine_C* line, bool deletePOIs) {
  if (!StoreOf(line)) return false;
  DeleteLineRecord(line, deletePOIs, true);
  return true;
}

namespace vrkLine {

bool SetName(vrkLine_C* line, const char16_t* name) {
  return StoreOf(line) && line->SetText(line->name, name, true);
}
const char16_t* GetName(const vrkLine_C* line) { return line ? line->name : nullptr; }
vrkType_C* GetType(const vrkLine_C* line) {
  return line ? FindAs<vrkType_C>(line->GetStore(), kVrkTypeD, line->typeId) : nullptr;
}
vrkMap_C* GetMap(const vrkLine_C* line) {
  return line ? FindAs<vrkMap_C>(line->GetStore(), kVrkMap, line->mapId) : nullptr;
}
bool IsGroup(const vrkLine_C* line) { return line && line->isGroup == 1; }

int32_t GetChildLines(const vrkLine_C* line, utListBase_C& list) {
  vrkObjStore_C* store = StoreOf(line);
  if (!store || !IsGroup(line)) return 0;
  return store->QueryLines(list, kVrkLine, line->id, 0, false, 0, nullptr);
}

vrkVStyle_C* GetStyle(const vrkLine_C* line) { return StoreOf(line) ? GetObjectStyle(line) : nullptr; }

int32_t GetValues(const vrkLine_C* line, utListBase_C& list, const vrkType_C* type) {
  return StoreOf(line) ? vrkObj::GetValues(line, list, type) : 0;
}

void DeleteValues(const vrkLine_C* line, const vrkType_C* type) {
  if (StoreOf(line)) vrkObj::DeleteValues(line, type);
}

int32_t GetVPList(const vrkLine_C* line, utListBase_C& list) {
  vrkObjStore_C* store = StoreOf(line);
  // Asks by line id instead of following the chain, so a break in the VP links hides nothing.
  return store ? store->QueryVPs(list, kVrkVP, line->id, 0, 0, nullptr) : 0;
}

vrkVP_C* GetFirstVP(const vrkLine_C* line) {
  return line ? FindAs<vrkVP_C>(line->GetStore(), kVrkVP, line->firstVpId) : nullptr;
}
vrkVP_C* GetLastVP(const vrkLine_C* line) {
  return line ? FindAs<vrkVP_C>(line->GetStore(), kVrkVP, line->lastVpId) : nullptr;
}

// The last VP on a waypoint strictly before w. With VPs on waypoints 2 and 4, w = 4 gives the VP
// on 2, and w = 2 gives null.
vrkVP_C* FindVPBefore(const vrkLine_C* line, const vrkWayPoint_C* w) {
  vrkObjStore_C* store = StoreOf(line);
  if (!store || !w || w->lineId != line->id || line->firstVpId == 0) return nullptr;
  // The VP chain follows the waypoint order, so its last VP on a waypoint before w is the answer.
  std::unordered_set<int32_t> before;
  const vrkWayPoint_C* p = GetFirstWayPoint(line);
  for (int32_t i = ChainLimit(store, kVrkWP); p && p != w && i > 0; --i) {
    before.insert(p->id);
    p = NextWayPoint(p);
  }
  // The walk ended without meeting w, so which waypoints lie before it is unknown.
  if (p != w) return nullptr;
  vrkVP_C* found = nullptr;
  vrkVP_C* vp = GetFirstVP(line);
  for (int32_t i = ChainLimit(store, kVrkVP); vp && i > 0; --i, vp = vrkVP::GetNextVP(vp)) {
    if (before.count(vp->wpId)) found = vp;
  }
  return found;
}

vrkWayPoint_C* GetFirstWayPoint(const vrkLine_C* line) {
  return line ? FindAs<vrkWayPoint_C>(line->GetStore(), kVrkWP, line->firstWpId) : nullptr;
}
vrkWayPoint_C* GetLastWayPoint(const vrkLine_C* line) {
  return line ? FindAs<vrkWayPoint_C>(line->GetStore(), kVrkWP, line->lastWpId) : nullptr;
}

int32_t GetWayPoints(const vrkLine_C* line, utListBase_C& list, bool sameMap, int32_t level) {
  // A level outside 0 to 17 asks for every waypoint.
  if (level < 0 || level >= kZoomLevels) level = kNoDisplayLevel;
  int32_t added = 0;
  WalkChain(line, [&](vrkWayPoint_C* w) {
    const bool mapOk = !sameMap || w->mapId == line->mapId;
    // The line's ends are listed at any level, so a coarse drawing still starts and stops in the
    // right place. At level 5 an inner waypoint of level 3 is listed, while one of level 7 or -1
    // is not. The map test applies to the ends as well.
    const bool end = w->id == line->firstWpId || w->id == line->lastWpId;
    const int32_t l = GetDisplayLevel(w);
    if (mapOk && (end || level == kNoDisplayLevel || (l != kNoDisplayLevel && l <= level)) && list.AddTail(w))
      ++added;
  });
  return added;
}

void VisitWayPoints(const vrkLine_C* line, const std::function<void(vrkWayPoint_C*)>& visit) {
  WalkChain(line, visit);
}

void VisitWayPointLogs(const vrkLine_C* line,
                       const std::function<void(vrkWayPoint_C*, const vrkGPSLog_C*)>& visit) {
  vrkObjStore_C* store = StoreOf(line);
  const vrkObjTable_C* logs = store ? store->GetDB()->GetTable(kVrkGPSLog) : nullptr;
  WalkChain(line, [&](vrkWayPoint_C* w) {
    const auto* log = logs ? static_cast<const vrkGPSLog_C*>(logs->Find(w->gpsLogId)) : nullptr;
    // Each waypoint is visited, with null as its log when it has none or the log is deleted.
    visit(w, log && !log->IsDeleted() ? log : nullptr);
  });
}

int32_t ListWayPoints(const vrkLine_C* line, utListBase_C& list, int32_t level) {
  return GetWayPoints(line, list, false, level);
}

double GetTotalDistance(const vrkLine_C* line) {
  double total = 0.0;
  // Neighbouring leaves share their boundary waypoint, so the leaf lengths add up with no stretch
  // missing or counted twice. A line without leaves gives 0.
  for (vrkLineSegment_C* s = GetFirstSegment(line); s; s = s->GetNext()) total += s->GetLength();
  return total;
}

double GetDistanceTo(const vrkLine_C* line, const vrkWayPoint_C* w) {
  if (!StoreOf(line) || !w || w->lineId != line->id || w->id == line->firstWpId) return 0.0;
  if (w->id == line->lastWpId) return GetTotalDistance(line);
  vrkLineSegment_C* leaf = nullptr;
  vrkLineSegment_C* prev = nullptr;
  double sum = 0.0;
  const vrkWayPoint_C* p = GetFirstWayPoint(line);
  // Whole leaves before w count with their cached lengths, and only the stretch inside its own
  // leaf is measured. If the first leaf holds 512 waypoints, the 600th needs that leaf's length
  // plus the steps from the 512th on. A waypoint in no leaf is measured from the start of the
  // line.
  if (FindSegment(line, w, leaf, prev) != 0) {
    for (vrkLineSegment_C* s = GetFirstSegment(line); s && s != leaf; s = s->GetNext()) sum += s->GetLength();
    p = leaf->GetFirstPoint();
  }
  for (int32_t i = ChainLimit(line->GetStore(), kVrkWP); p && p != w && i > 0; --i) {
    const vrkWayPoint_C* n = NextWayPoint(p);
    if (n) {
      sum += CoordinateDistanceKm(duCoordinate_C(p->lon, p->lat, p->alt),
                                  duCoordinate_C(n->lon, n->lat, n->alt));
    }
    p = n;
  }
  return sum;
}

bool PeekStartTime(const vrkLine_C* line, uint32_t& high, uint32_t& low) {
  // A stored time is required even though the first waypoint's log time, when there is one, takes
  // its place.
  if (!StoreOf(line) || !vrkObj::GetStoredTime(line, high, low)) return false;
  uint32_t h = 0, l = 0;
  double speed = 0.0;
  // Read into separate variables, so that a failed lookup leaves the stored time in the result.
  if (vrkWayPoint::GetLogTimeSpeed(GetFirstWayPoint(line), h, l, speed)) {
    high = h;
    low = l;
  }
  return true;
}

bool GetStartTime(vrkLine_C* line, uint32_t& high, uint32_t& low) {
  uint32_t storedHigh = 0, storedLow = 0;
  if (!StoreOf(line) || !vrkObj::GetStoredTime(line, storedHigh, storedLow)) return false;
  PeekStartTime(line, high, low);
  // Stores the log's time on the line once they differ; later calls find them equal and write
  // nothing.
  if (high != storedHigh || low != storedLow) vrkObj::SetTimes(line, high, low);
  return true;
}

bool GetEndTime(const vrkLine_C* line, uint32_t& high, uint32_t& low) {
  double speed = 0.0;
  // Unlike the start, the end has no stored time to fall back on, so this fails when the last
  // waypoint has no log time.
  return StoreOf(line) && vrkWayPoint::GetLogTimeSpeed(GetLastWayPoint(line), high, low, speed);
}

bool GetBoundingBox(vrkLine_C* line, duGeoRect_C& out) {
  vrkLineSegment_C* root = GetLayout(line);
  out = duGeoRect_C();
  if (!StoreOf(line) || !root) return false;
  // Boxes are computed on demand: edits only mark them stale, and the first query afterwards pays
  // for the work.
  if (!root->IsBoxValid()) ComputeLayout(line);
  return root->GetGeoRect(out);
}

bool GetPixelBounds(vrkLine_C* line, duRect_C& out) {
  vrkLineSegment_C* root = GetLayout(line);
  out = duRect_C();
  if (!StoreOf(line) || !root) return false;
  if (!root->IsBoxValid()) ComputeLayout(line);
  return root->GetPixelRect(out);
}

int32_t GetSegmentsInRect(const vrkLine_C* line, utListBase_C& list, const duGeoRect_C& rect) {
  if (!StoreOf(line)) return 0;
  // A rectangle without area selects every leaf, even one whose box is not set.
  const bool all = !rect.HasArea();
  int32_t added = 0;
  for (vrkLineSegment_C* s = GetFirstSegment(line); s; s = s->GetNext()) {
    duGeoRect_C box;
    // Closed boxes, so that a leaf along one latitude is found too.
    const bool hit = s->GetGeoRect(box) && box.GetMin().GetLon() <= rect.GetMax().GetLon() &&
                     box.GetMax().GetLon() >= rect.GetMin().GetLon() &&
                     box.GetMin().GetLat() <= rect.GetMax().GetLat() &&
                     box.GetMax().GetLat() >= rect.GetMin().GetLat();
    if ((all || hit) && list.AddTail(s)) ++added;
  }
  return added;
}

int32_t CountLayoutPoints(const vrkLine_C* line) {
  int32_t count = 0, leaves = 0;
  for (const vrkLineSegment_C* s = GetFirstSegment(line); s; s = s->GetNext()) {
    count += s->GetCount();
    ++leaves;
  }
  // Each boundary waypoint is counted in both of its leaves, so one is taken off per join. 1000
  // appended waypoints fill leaves of 512 and 489, and 1001 - 1 gives 1000.
  return leaves > 0 ? count - (leaves - 1) : 0;
}

}  // namespace vrkLine
