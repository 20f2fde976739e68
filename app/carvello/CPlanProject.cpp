/*
 * Owns a plan's routes and placemarks and gives them the numbers they have on the logger. Changes
 * to the lists only set the flags m_bSortPlaceMarks and m_bRenumber; SortPlaceMarks and
 * NumberDevicePoints do the work when they are next called. New routes and placemarks write their
 * project's ID to the store, while the Attach methods take loaded records over without writing.
 * Removal deletes the stored objects along with the record and clears the pointers that routes and
 * placemarks hold to each other.
 */
#include "carvello/CPlanProject.h"

#include <algorithm>
#include <vector>

#include "carvello/PlanFields.h"
#include "carvello/PlanKeptPoints.h"
#include "carvello/PlanList.h"
#include "WorkspaceMgr.h"
#include "utFileTime.h"
#include "utList.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

constexpr const char16_t* kProjectType = u"PlanProjectType";
constexpr const char16_t* kAlongRoadType = u"PlanRouteAlongRoadType";

vrkLine_C* NewLine(const utWString_C& name, const char16_t* typeName) {
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  vrkLine_C* line =
      CreateLine(project, name.GetStr(), PlanFields::FindOrCreateType(kVrkLine, typeName), nullptr, nullptr);
  if (line) CreateObjectStyle(project, line);
  return line;
}

int32_t CountPoints(vrkLine_C* line) {
  utList_C<vrkWayPoint_C*> points;
  // A negative result counts as no points, so callers can add the count without a check.
  return std::max(0, vrkLine::GetWayPoints(line, points, false, -1));
}

// Compares addresses without reading the record; the end iterator means that the list does not own
// it.
template <typename T>
auto FindOwned(std::vector<std::unique_ptr<T>>& list, const T* record) {
  return std::find_if(list.begin(), list.end(),
                      [record](const std::unique_ptr<T>& item) { return item.get() == record; });
}

}  // namespace

CPlanProject::CPlanProject(vrkPOI_C* poi) : m_pPOI(poi) {
  m_pType = PlanFields::FindOrCreateType(kVrkPOI, kProjectType);
  m_bWebDirty = PlanFields::ReadInt(m_pPOI, m_pType, u"WebDirty") != 0;
  utFileTime_C time;
  // The 64-bit time is split over two 32-bit fields. A low half above 2147483647 is stored as a
  // negative number, and the cast to unsigned brings back the same bits.
  time.high = static_cast<uint32_t>(PlanFields::ReadInt(m_pPOI, m_pType, u"WebLastUpdateTime1"));
  time.low = static_cast<uint32_t>(PlanFields::ReadInt(m_pPOI, m_pType, u"WebLastUpdateTime2"));
  int32_t milliseconds = 0;
  if (!time.ToUnix(m_tWebLastUpdate, milliseconds)) m_tWebLastUpdate = 0;
  m_strWebID = PlanFields::ReadText(m_pPOI, m_pType, u"WebID");
}

CPlanProject::CPlanProject() {
  m_pType = PlanFields::FindOrCreateType(kVrkPOI, kProjectType);
  m_pPOI = CreatePOI(WorkspaceMgr::Instance().GetActiveProject(), u"Plan Project", m_pType, duPoint_C(-1, -1),
                     duCoordinate_C(), nullptr, 0);
}

CPlanProject::~CPlanProject() = default;

utWString_C CPlanProject::GetName() const {
  const char16_t* name = m_pPOI ? vrkPOI::GetName(m_pPOI) : nullptr;
  return name ? utWString_C(name) : utWString_C();
}

void CPlanProject::SetName(const utWString_C& name) {
  if (m_pPOI) vrkPOI::SetName(m_pPOI, name.GetStr());
}

void CPlanProject::SetWebID(const utWString_C& id) {
  m_strWebID = id;
  PlanFields::WriteText(m_pPOI, m_pType, u"WebID", id);
}

void CPlanProject::SetWebLastUpdateTime(int64_t seconds) {
  m_tWebLastUpdate = seconds;
  utFileTime_C time;
  time.SetFromUnix(seconds, 0);
  PlanFields::WriteInt(m_pPOI, m_pType, u"WebLastUpdateTime1", static_cast<int32_t>(time.high));
  PlanFields::WriteInt(m_pPOI, m_pType, u"WebLastUpdateTime2", static_cast<int32_t>(time.low));
}

int32_t CPlanProject::GetPOIID() const { return m_pPOI ? m_pPOI->GetID() : 0; }

// Each removal takes the front entry out of its list, which is what ends the loops. The POI goes
// last, and from then on GetPOIID returns 0.
void CPlanProject::DeleteContents() {
  while (!m_routes.empty()) RemoveRoute(m_routes.front().get());
  while (!m_placeMarks.empty()) RemovePlaceMark(m_placeMarks.front().get());
  if (m_pPOI) DeletePOI(m_pPOI);
  m_pPOI = nullptr;
}

CPlanRoute* CPlanProject::CreateRoute(bool alongRoad) {
  vrkLine_C* line = NewLine(utWString_C(u"Route"), u"PlanRouteType");
  return line ? CreateRouteForLine(alongRoad, line) : nullptr;
}

CPlanRoute* CPlanProject::CreateRouteForLine(bool alongRoad, vrkLine_C* ownLine) {
  if (!ownLine) return nullptr;
  // The ID serves as a name only until the CPlanRoute constructor gives the line the own line's
  // name. The line is created even when alongRoad is false. If that fails, the route works on its
  // own line.
  vrkLine_C* alongRoadLine = NewLine(PlanFields::IntText(ownLine->GetID()), kAlongRoadType);
  CPlanRoute* route = AddRoute(std::make_unique<CPlanRoute>(alongRoad, ownLine, alongRoadLine));
  m_bRenumber = true;
  return route;
}

CPlanRoute* CPlanProject::AddRoute(std::unique_ptr<CPlanRoute> route) {
  CPlanRoute* added = route.get();
  m_routes.push_back(std::move(route));
  added->SetProject(this);
  // Thinning belongs to new routes; AttachLoadedRoute leaves it out.
  ThinActiveLine(*added);
  m_bRenumber = true;
  return added;
}

void CPlanProject::AttachLoadedRoute(std::unique_ptr<CPlanRoute> route) {
  // Set directly rather than through SetProject, which would write the ID to the store again.
  route->m_pProject = this;
  m_routes.push_back(std::move(route));
  m_bRenumber = true;
}

void CPlanProject::ThinActiveLine(CPlanRoute& route) {
  vrkLine_C* line = route.GetActiveLine();
  if (!line) return;
  utList_C<vrkWayPoint_C*> list;
  vrkLine::GetWayPoints(line, list, false, -1);
  std::vector<vrkWayPoint_C*> points;
  std::vector<duCoordinate_C> positions;
  std::vector<int32_t> levels;
  // The points are copied out first, so that removing some later does not disturb the walk through
  // the list.
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) {
    vrkWayPoint_C* point = utList_C<vrkWayPoint_C*>::GetNext(pos);
    points.push_back(point);
    positions.push_back(vrkWayPoint::GetCoordinate(point));
    levels.push_back(GetDisplayLevel(point));
  }
  const std::vector<size_t> kept = PlanKeptPoints(positions, levels);
  // Walks both sequences side by side, which needs the kept indices in ascending order. Of five
  // points with 0, 2 and 4 kept, points 1 and 3 are removed.
  size_t next = 0;
  for (size_t i = 0; i < points.size(); ++i) {
    if (next < kept.size() && kept[next] == i)
      ++next;
    else
      RemoveWayPoint(points[i]);
  }
  // Counted again from the line, so the former size is noted only if the line really shrank: 250
  // points cut to 99 give 250, an untouched line gives 0.
  const int32_t count = CountPoints(line);
  route.m_nPointsBeforeThinning =
      count < static_cast<int32_t>(points.size()) ? static_cast<int32_t>(points.size()) : 0;
}

void CPlanProject::RemoveRoute(CPlanRoute* route) {
  m_bRenumber = true;
  const auto found = FindOwned(m_routes, route);
  if (found == m_routes.end()) return;
  // Holding the record here keeps it alive after the erase, as its lines are still needed below;
  // it is freed on return.
  std::unique_ptr<CPlanRoute> owned = std::move(*found);
  m_routes.erase(found);
  // No placemark keeps a route that is gone.
  for (const auto& placeMark : m_placeMarks)
    if (placeMark->m_pRoute == route) {
      placeMark->SetRoute(nullptr);
      placeMark->m_pRouteWayPoint = nullptr;
      placeMark->m_dRouteDistance = 0.0;
    }
  if (owned->m_pLine) DeleteLine(owned->m_pLine, false);
  if (owned->m_pAlongRoadLine) DeleteLine(owned->m_pAlongRoadLine, false);
  // Cleared so that the record's destructor runs without pointers to deleted lines.
  owned->m_pLine = nullptr;
  owned->m_pAlongRoadLine = nullptr;
}

CPlaceMark* CPlanProject::AddPlaceMark(const utWString_C& name, CPlanRoute* route, double latitude,
                                       double longitude, double altitude) {
  auto placeMark = std::make_unique<CPlaceMark>(name, latitude, longitude, altitude);
  CPlaceMark* added = placeMark.get();
  added->m_pProject = this;
  m_placeMarks.push_back(std::move(placeMark));
  m_bSortPlaceMarks = true;
  added->SetProjectID(GetPOIID());
  added->SetRoute(route);
  m_bRenumber = true;
  return added;
}

void CPlanProject::AttachPlaceMark(std::unique_ptr<CPlaceMark> placeMark) {
  placeMark->m_pProject = this;
  m_placeMarks.push_back(std::move(placeMark));
  m_bSortPlaceMarks = true;
  m_bRenumber = true;
}

void CPlanProject::RemovePlaceMark(CPlaceMark* placeMark) {
  if (!placeMark) return;
  // Keeps the record alive to the end of the method, since its POI is still read after it has left
  // the list.
  std::unique_ptr<CPlaceMark> owned;
  const auto found = FindOwned(m_placeMarks, placeMark);
  if (found != m_placeMarks.end()) {
    owned = std::move(*found);
    m_placeMarks.erase(found);
  } else {
    owned = TakeUnownedPlaceMark(placeMark);
  }
  if (placeMark->m_pPOI) DeletePOI(placeMark->m_pPOI);
  // Routes hold plain pointers to placemarks, so these must go before the record is freed.
  for (const auto& route : m_routes) std::erase(route->m_placeMarks, placeMark);
  m_bSortPlaceMarks = true;
  m_bRenumber = true;
}

// The stable sort keeps placemarks of equal name in their present order, so their slots do not
// swap from one sort to the next.
void CPlanProject::SortPlaceMarks() {
  if (m_bSortPlaceMarks && !m_placeMarks.empty())
    std::stable_sort(m_placeMarks.begin(), m_placeMarks.end(),
                     [](const auto& a, const auto& b) { return ComparePlaceMarkNames(*a, *b) < 0; });
  m_bSortPlaceMarks = false;
}

int32_t CPlanProject::NumberDevicePoints() {
  if (!m_bRenumber) return m_nNumbering;
  m_bRenumber = false;
  m_nNumbering = kNumberingOk;
  SortPlaceMarks();
  int32_t k = 0;
  for (const auto& placeMark : m_placeMarks) {
    // The first four in name order get slots 1 to 4 and numbers -3 to 0, the fifth number 1. The
    // 103rd gets 99, the last that fits, and the 104th gets 100 and no slot.
    placeMark->m_nDeviceNo = k - 3;
    if (k < 4)
      placeMark->m_nDeviceSlot = k + 1;
    else
      placeMark->m_nDeviceSlot =
          placeMark->m_nDeviceNo <= kDeviceNumberedPoints ? CPlaceMark::kNumberedSlot : CPlaceMark::kNoSlot;
    if (placeMark->m_nDeviceSlot == CPlaceMark::kNoSlot) m_nNumbering = kNumberingOverflow;
    ++k;
  }
  // Leaves one number free after the placemarks. With six of them the last has number 2, so the
  // first route starts at 4.
  int32_t next = m_placeMarks.size() <= 4 ? 1 : m_placeMarks.back()->m_nDeviceNo + 2;
  for (const auto& route : m_routes) {
    if (!route->m_pLine) continue;
    // The own line is counted, even when the route is active along the road.
    const int32_t count = CountPoints(route->m_pLine);
    if (count > 0) {
      route->m_nFirstDeviceNo = next;
      route->m_nLastDeviceNo = next + count - 1;
      if (route->m_nLastDeviceNo > kDeviceNumberedPoints) m_nNumbering = kNumberingOverflow;
    }
    // Again one number stays free: ten points from 4 take 4 to 13, and the next route starts at
    // 15. A line without points still uses up its free number.
    next += count + 1;
  }
  // Includes the free numbers, also the one after the last route: a single route on 1 to 10 gives
  // 11.
  m_nDevicePoints = next - 1;
  return m_nNumbering;
}
