#pragma once

#include <ctime>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

// What the track builder tests share: the local zone the track names are given in, the project's
// line type, and readers of the lines, way points and POIs the builders left.

// The local time zone pinned to a POSIX TZ value while the object lives; the one before comes back
// when it goes.
class PinnedTimeZone {
 public:
  explicit PinnedTimeZone(const char* zone) : env_("TZ", std::string(zone)) { tzset(); }

 private:
  // Destroyed after env_ has restored TZ, so the library reads the restored value.
  struct Reread {
    ~Reread() { tzset(); }
  } reread_;
  testsupport::ScopedEnv env_;
};

// The project's first line type, made when it has none.
inline vrkType_C* TrackLineType(vrkProject_C& project) {
  if (vrkObj_C* r = project.GetStore()->GetFirst(kVrkTypeD)) return static_cast<vrkType_C*>(r);
  return project.GetStore()->CreateType(kVrkTypeD, u"track", u"i", nullptr, 0);
}

// The lines as "name:waypoints", separated by spaces.
inline std::string TrackSummary(utList_C<vrkLine_C*>& lines) {
  std::string out;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(pos);
    utList_C<vrkWayPoint_C*> points;
    vrkLine::ListWayPoints(line, points, -1);
    if (!out.empty()) out += ' ';
    out += utToUtf8(vrkLine::GetName(line)) + ":" + std::to_string(points.GetCount());
  }
  return out;
}

inline std::vector<vrkWayPoint_C*> WayPoints(const vrkLine_C* line) {
  std::vector<vrkWayPoint_C*> points;
  for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(line); w; w = vrkWayPoint::GetNext(w, -1))
    points.push_back(w);
  return points;
}

inline std::vector<vrkLine_C*> Lines(utList_C<vrkLine_C*>& list) {
  std::vector<vrkLine_C*> lines;
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) lines.push_back(utList_C<vrkLine_C*>::GetNext(pos));
  return lines;
}

inline std::vector<vrkPOI_C*> StorePOIs(vrkObjStore_C* store) {
  std::vector<vrkPOI_C*> pois;
  for (vrkObj_C* r = store->GetFirst(kVrkPOI); r; r = store->GetNext(r))
    pois.push_back(static_cast<vrkPOI_C*>(r));
  return pois;
}

// A stored track point as the line keeps and shows it: position, log time and speed, display level.
struct StoredTrackPoint {
  double lon, lat, alt;
  uint32_t high, low;
  double speed;
  int32_t level;
  bool operator==(const StoredTrackPoint&) const = default;
};

inline std::vector<StoredTrackPoint> StoredTrackPoints(const vrkLine_C* line) {
  std::vector<StoredTrackPoint> out;
  for (vrkWayPoint_C* w : WayPoints(line)) {
    StoredTrackPoint p{w->lon, w->lat, w->alt, 0, 0, 0.0, GetDisplayLevel(w)};
    vrkWayPoint::GetLogTimeSpeed(w, p.high, p.low, p.speed);
    out.push_back(p);
  }
  return out;
}
