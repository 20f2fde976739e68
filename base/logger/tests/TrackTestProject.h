#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "ScopedEnv.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkProject.h"

// What the track builder tests share: the local zone the track names are given in, the project's
// line type and the lines as text.

// The local zone set to "JST-9" while the object lives; the one before comes back when it goes.
class TrackTestZone {
 public:
  TrackTestZone() { tzset(); }
  ~TrackTestZone() {
    m_zone.reset();
    tzset();
  }
  TrackTestZone(const TrackTestZone&) = delete;
  TrackTestZone& operator=(const TrackTestZone&) = delete;

 private:
  std::optional<testsupport::ScopedEnv> m_zone{std::in_place, "TZ", std::string("JST-9")};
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
