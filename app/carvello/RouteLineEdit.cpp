#include "carvello/RouteLineEdit.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "DtedTileCache.h"
#include "duChinaOffset.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkPageTexts.h"
#include "vrkWayPointOps.h"

namespace {

// The page gets positions in millionths of a degree: one that comes back within this of what it
// was sent has not been moved.
constexpr double kSamePlace = 1e-6;

duCoordinate_C Shown(const duCoordinate_C& c, bool chinaOffset) { return chinaOffset ? ApplyChinaOffset(c) : c; }

bool SamePlace(const duCoordinate_C& a, const duCoordinate_C& b) {
  return std::fabs(a.GetLat() - b.GetLat()) <= kSamePlace && std::fabs(a.GetLon() - b.GetLon()) <= kSamePlace;
}

// The plan's coordinate of a page position, with the ground's height where a tile is held.
duCoordinate_C Grounded(const duCoordinate_C& page, bool chinaOffset) {
  const duCoordinate_C at = chinaOffset ? RemoveChinaOffset(page) : page;
  int32_t metres = 0;
  const bool found = DtedTileCache::Instance().FindElevation(at.GetLat(), at.GetLon(), metres);
  return duCoordinate_C(at.GetLon(), at.GetLat(), found ? metres : kUnsetCoordinate);
}

// A point of the line as the page was sent it.
struct OldPoint {
  vrkWayPoint_C* point;
  bool onPath;
  duCoordinate_C shown;
  // The index in `shown` of the point that is this one unmoved; -1 when none is.
  ptrdiff_t kept = -1;
};

}  // namespace

void ApplyLineEdit(vrkLayoutHost_C* project, vrkLine_C* line, const std::vector<duCoordinate_C>& shown,
                   bool chinaOffset) {
  if (!line) return;
  std::vector<OldPoint> old;
  vrkLine::VisitWayPoints(line, [&](vrkWayPoint_C* w) {
    const bool onPath = vrkPageText::IsPathPoint(line, w);
    old.push_back({w, onPath, onPath ? Shown(vrkWayPoint::GetCoordinate(w), chinaOffset) : duCoordinate_C()});
  });

  // Each page point takes the next path point, in line order, that it lies on.
  size_t cursor = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    for (size_t j = cursor; j < old.size(); ++j) {
      if (!old[j].onPath || !SamePlace(old[j].shown, shown[i])) continue;
      old[j].kept = static_cast<ptrdiff_t>(i);
      cursor = j + 1;
      break;
    }
  }

  // Stretch by stretch between kept points (and the line's ends): page points [from, to) and old
  // points [first, j).
  vrkWayPoint_C* last = nullptr;
  const auto place = [&](const duCoordinate_C& page) {
    const duCoordinate_C c = Grounded(page, chinaOffset);
    last = last ? InsertWayPointAfter(project, line, duPoint_C(), c, nullptr, last, 0, false, vrkMeasures_S())
                : PrependWayPoint(project, line, duPoint_C(), c, nullptr, 0, false, vrkMeasures_S());
  };
  size_t from = 0, first = 0;
  for (size_t j = 0; j <= old.size(); ++j) {
    if (j < old.size() && old[j].kept < 0) continue;
    const size_t to = j < old.size() ? static_cast<size_t>(old[j].kept) : shown.size();
    std::vector<vrkWayPoint_C*> paths, hidden;
    for (size_t k = first; k < j; ++k) (old[k].onPath ? paths : hidden).push_back(old[k].point);
    if (paths.size() == to - from) {
      for (size_t k = 0; k < paths.size(); ++k) {
        const duCoordinate_C c = Grounded(shown[from + k], chinaOffset);
        MoveWayPoint(paths[k], c);
        // MoveWayPoint keeps the old height unless the new one is above 0: the old place's is not it.
        if (vrkWayPoint::GetCoordinate(paths[k]).GetAlt() != c.GetAlt()) paths[k]->SetCoordinate(c, true);
      }
      if (!paths.empty())
        for (vrkWayPoint_C* w : hidden) RemoveWayPoint(w);
    } else {
      for (size_t k = first; k < j; ++k) RemoveWayPoint(old[k].point);
      for (size_t i = from; i < to; ++i) place(shown[i]);
    }
    if (j < old.size()) last = old[j].point;
    from = to + 1;
    first = j + 1;
  }
}
