/*
 * Converts a plan into the two point lists a logger takes, and back. For a write,
 * BuildPlanDeviceLists flattens the project and SyncPlanToDevice sends the lists without touching
 * it. For a read, ImportPlanFromDevice gets lists already filled, splits the numbered one into
 * runs at the points off the globe, and builds placemarks and routes from them, removing them
 * again if a part cannot be stored. The message functions turn either result into text for the
 * user.
 */
#include "carvello/PlanDeviceSync.h"

#include <vector>

#include "carvello/CPlanProject.h"
#include "carvello/CarvelloStrings.h"
#include "LoggerResult.h"
#include "LoggerTextNumbers.h"
#include "WorkspaceMgr.h"
#include "utLonLat.h"
#include "utText.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObj.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// The logger layer's text of a result: a port refused for lack of rights is named.
utWString_C LoggerMessage(int32_t code) { return utWString_C(LoggerErrorText(code).c_str()); }

constexpr const char16_t* kSlotNames[] = {u"A", u"B", u"C", u"D"};
// Only the position of a logger point is used; the placemarks and waypoints made from it get this
// altitude.
constexpr double kNoAltitude = -5000.0;
constexpr int32_t kReadRouteWidth = 2;

void AddPoint(LogPointList& list, double latitude, double longitude, bool marker) {
  LogPoint point;
  point.latitude = latitude;
  point.longitude = longitude;
  list.AddMarked(point, !marker, marker, false);
}

// PlanFillPoint has latitude 99 and longitude 199, beyond 90 and 180, so separators and unused
// slots fail this test.
bool OnGlobe(const LogPoint& point) { return IsValidLonLat(point.longitude, point.latitude); }

// The runs of points on the globe between the points off it (separators and fill points).
std::vector<std::vector<const LogPoint*>> RouteRuns(const LogPointList& numbered) {
  // One run is open from the start, and a point off the globe closes it only if it holds
  // something, so neighbouring separators make no empty runs. With P for a route point and x for a
  // separator, P P x x P x gives runs of 2 and 1; the empty run opened by the last x is dropped
  // after the loop.
  std::vector<std::vector<const LogPoint*>> runs(1);
  for (int32_t i = 0; i < numbered.GetCount(); ++i) {
    // The runs keep pointers into the list, so it must stay unchanged while they are in use.
    const LogPoint* point = numbered.GetAt(i);
    if (OnGlobe(*point))
      runs.back().push_back(point);
    else if (!runs.back().empty())
      runs.emplace_back();
  }
  if (runs.back().empty()) runs.pop_back();
  return runs;
}

// A new route of the points, as read from the logger; false when the store refused a part of it.
bool AddReadRoute(CPlanProject& project, const utWString_C& name, const std::vector<const LogPoint*>& run,
                  std::vector<CPlanRoute*>& made) {
  CPlanRoute* route = project.CreateRoute(false);
  if (!route) return false;
  // Noted before the remaining steps, so that a route that fails halfway is among those the caller
  // removes.
  made.push_back(route);
  if (!route->m_pLine) return false;
  route->SetName(name);
  if (vrkVStyle_C* style = vrkLine::GetStyle(route->m_pLine)) {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    vrkVStyle::GetFillColor(style, red, green, blue, alpha);
    // The colour is written only when it is not opaque blue already. A refused write fails the
    // route, while a line without a style is let through.
    if ((red != 0 || green != 0 || blue != 255 || alpha != 255) &&
        !vrkVStyle::SetFillColor(style, 0, 0, 255, 255))
      return false;
  }
  route->SetLineWidth(kReadRouteWidth);
  route->SetDescription(utWString_C());
  vrkProject_C* store = WorkspaceMgr::Instance().GetActiveProject();
  vrkWayPoint_C* last = nullptr;
  for (const LogPoint* point : run) {
    const duCoordinate_C coordinate(point->longitude, point->latitude, kNoAltitude);
    // Each waypoint is inserted after the one before it, which keeps the logger's order; the first
    // has no predecessor and goes to the head of the new line.
    last = last ? InsertWayPointAfter(store, route->m_pLine, duPoint_C(-1, -1), coordinate, nullptr, last, 0,
                                      false, vrkMeasures_S())
                : PrependWayPoint(store, route->m_pLine, duPoint_C(-1, -1), coordinate, nullptr, 0, false,
                                  vrkMeasures_S());
    if (!last) return false;
  }
  return true;
}

}  // namespace

void BuildPlanDeviceLists(CPlanProject& project, LogPointList& fixed, LogPointList& numbered) {
  project.NumberDevicePoints();
  int32_t k = 0;
  for (const auto& placeMark : project.m_placeMarks) {
    // A skipped placemark does not advance k, so the slots fill without gaps: if the second of
    // five has no POI, the fifth takes the fourth slot.
    if (!placeMark->m_pPOI) continue;
    AddPoint(k < CPlanLoggerLink::kPlacemarkSlots ? fixed : numbered, placeMark->m_pPOI->lat,
             placeMark->m_pPOI->lon, k < CPlanLoggerLink::kPlacemarkSlots);
    ++k;
  }
  const LogPoint separator = PlanFillPoint();
  // Up to four placemarks leave the numbered list empty here, and the first route starts it. With
  // six, the list holds two placemarks and this separator, and the first route begins at the
  // fourth point.
  if (k > CPlanLoggerLink::kPlacemarkSlots) AddPoint(numbered, separator.latitude, separator.longitude, true);
  for (size_t r = 0; r < project.m_routes.size(); ++r) {
    // The along-road line is never sent.
    if (vrkLine_C* line = project.m_routes[r]->m_pLine) {
      utList_C<vrkWayPoint_C*> points;
      vrkLine::GetWayPoints(line, points, false, -1);
      for (utListNode_S* pos = points.GetHeadPosition(); pos;) {
        const vrkWayPoint_C* point = utList_C<vrkWayPoint_C*>::GetNext(pos);
        AddPoint(numbered, point->lat, point->lon, false);
      }
    }
    // A route without a line still brings its separator. RouteRuns takes several in a row as one
    // split, so such a route does not come back on a read.
    if (r + 1 < project.m_routes.size()) AddPoint(numbered, separator.latitude, separator.longitude, true);
  }
}

PlanSyncResult SyncPlanToDevice(PlanLinkSession& session, LogPointList& fixed, LogPointList& numbered) {
  PlanSyncResult result;
  // Must be counted before the write, which fills the list up to all its slots: a plan of 12
  // points would then count as 99.
  result.numberedPoints = numbered.GetCount();
  result.code = WritePlanToDevice(session, fixed, numbered);
  // WritePlanToDevice zeroes writesSent first, so a plan refused for its size or a logger that was
  // not reached does not count as partly written.
  result.partlyWritten = result.code != LoggerResult::kOk && session.writesSent > 0;
  return result;
}

PlanImportResult ImportPlanFromDevice(CPlanProject& project, int32_t readResult, const LogPointList& fixed,
                                      const LogPointList& numbered) {
  PlanImportResult result;
  // Tested before the read's own code, so without an active project the result is
  // kProjectWriteFailed even if the read failed too.
  if (!WorkspaceMgr::Instance().GetActiveProject()) {
    result.code = LoggerResult::kProjectWriteFailed;
    return result;
  }
  result.code = readResult;
  if (result.code != LoggerResult::kOk) return result;

  std::vector<CPlaceMark*> placeMarks;
  std::vector<CPlanRoute*> routes;
  bool stored = true;
  int32_t filledSlots = 0;
  for (int32_t i = 0; i < CPlanLoggerLink::kPlacemarkSlots && i < fixed.GetCount() && stored; ++i) {
    const LogPoint* point = fixed.GetAt(i);
    // An empty slot is passed over but keeps its letter: with the first and third filled, the
    // placemarks are "A" and "C".
    if (!OnGlobe(*point)) continue;
    ++filledSlots;
    CPlaceMark* placeMark = project.AddPlaceMark(utWString_C(kSlotNames[i]), nullptr, point->latitude,
                                                 point->longitude, kNoAltitude);
    placeMarks.push_back(placeMark);
    stored = placeMark && placeMark->m_pPOI;
  }
  const auto runs = RouteRuns(numbered);
  // Each run between separators is a route of its own: one route of them all would join the end of
  // one route to the start of the next and lose where the plan's routes split.
  for (size_t r = 0; r < runs.size() && stored; ++r) {
    utWString_C name(u"Line");
    if (runs.size() > 1) Format(name, u"Line %d", static_cast<int32_t>(r + 1));
    stored = AddReadRoute(project, name, runs[r], routes);
  }
  // Both vectors name only what this call made, so the removal leaves the project's earlier
  // placemarks and routes alone.
  if (!stored) {
    // A plan read in part is not kept.
    for (CPlanRoute* route : routes) project.RemoveRoute(route);
    for (CPlaceMark* placeMark : placeMarks) project.RemovePlaceMark(placeMark);
    return PlanImportResult{LoggerResult::kProjectWriteFailed, 0, 0, false};
  }
  result.placeMarks = static_cast<int32_t>(placeMarks.size());
  result.routes = static_cast<int32_t>(routes.size());
  // BuildPlanDeviceLists puts placemarks into the numbered list only once the four slots are
  // taken, so with a slot empty the first run of such a plan is a route.
  result.firstRouteUncertain = filledSlots == CPlanLoggerLink::kPlacemarkSlots && !runs.empty();
  return result;
}

utWString_C PlanSyncMessage(const PlanSyncResult& result) {
  utWString_C text;
  if (result.code == PlanLinkResult::kPlanTooLarge) {
    return FormatLangString(LoadLangString(IDS_PLAN_TOO_LARGE).GetStr(),
                            {result.numberedPoints, CPlanLoggerLink::kRoutePointSlots});
  }
  if (result.code == PlanLinkResult::kPlacemarkSetNotFour) {
    text = LoadLangString(IDS_PLACEMARK_SET_NOT_FOUR);
  } else {
    text = LoggerMessage(result.code);
  }
  // The text before the note can be empty, as after a cancel; the blank is added only when there
  // is something to separate.
  if (result.partlyWritten) {
    if (text.GetLength() > 0) text.Append(u" ");
    text.Append(LoadLangString(IDS_PARTLY_WRITTEN));
  }
  return text;
}

utWString_C PlanImportMessage(const PlanImportResult& result) {
  // The logger's text of a broken-off answer speaks of writing; this was a read.
  if (result.code == LoggerResult::kNoValidAnswer) return LoadLangString(IDS_READ_BROKEN_OFF);
  if (result.code != LoggerResult::kOk) {
    return LoggerMessage(result.code);
  }
  if (result.firstRouteUncertain)
    return LoadLangString(IDS_FIRST_ROUTE_UNCERTAIN);
  return utWString_C();
}
