/*
 * Works out which placemarks lie on a route, in which order and when they are reached.
 * BuildSections runs the whole chain: PointRows lists the active line's points, CollectPlaceMarks
 * and PinPlaceMarks tie the project's placemarks to them, FindVisits marks each pass, MakeSections
 * cuts the line there and ComputeSectionTimes sets the times. GetPlaceMarks stops after the
 * pinning. The steps hand on their results in m_placeMarks, the rows' slots and m_sections, so
 * their order is fixed. Settings are stored in fields of the own line, also while the along-road
 * line is active.
 */
#include "carvello/CPlanRoute.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>

#include "carvello/CPlaceMark.h"
#include "DtedTileCache.h"
#include "carvello/CPlanProject.h"
#include "carvello/PlanFields.h"
#include "carvello/PlanList.h"
#include "SportPointTable.h"
#include "WorkspaceMgr.h"
#include "duGeometry.h"
#include "utFileTime.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"

namespace {

constexpr const char16_t* kRouteType = u"PlanRouteType";
constexpr double kWindowDegrees = 0.01;
// Upper limit of the nearest-point search; a placemark at least this far from all points is not
// pinned.
constexpr double kFarKm = 10000.0;
// A pass lasts while the line stays within this distance of the placemark, and counts as a visit
// if some point comes closer than kNearKm.
constexpr double kPassKm = 1.0;
constexpr double kNearKm = 0.2;
constexpr double kVisitBestKm = 10.0;
constexpr double kDefaultSpeedKmh = 15.0;
constexpr int32_t kShortTravelMinutes = 10;
// Heights at or below this count as unknown.
constexpr int32_t kLowestElevation = -300;

PlanElevation_F g_elevationSource = nullptr;

// Limits the value instead of letting it wrap, so an absurd stored time cannot change its sign.
int32_t Clamp32(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Elevation for sections: the ground's, else the point's own height from its file; none where
// there is neither.
std::optional<int32_t> KnownElevation(double longitude, double latitude, double ownAltitude) {
  const int32_t elevation = PlanElevationAt(longitude, latitude);
  if (elevation > kLowestElevation) return elevation;
  // The finite test has to come before the rounding, which has no meaningful result for NaN or
  // infinity.
  if (ownAltitude != kUnsetCoordinate && std::isfinite(ownAltitude) && ownAltitude > kLowestElevation)
    return static_cast<int32_t>(std::lround(ownAltitude));
  return std::nullopt;
}

// A placemark without a height of its own where the ground is unknown takes the route's height
// at its place (routeElevation).
int32_t PlaceMarkElevation(const CPlaceMark* placeMark, int32_t routeElevation) {
  // Falling back to the route's height avoids a false climb or drop where the placemark's own is
  // unknown.
  if (!placeMark || !placeMark->m_pPOI) return routeElevation;
  const duCoordinate_C c = vrkPOI::GetCoordinate(placeMark->m_pPOI);
  return KnownElevation(c.GetLon(), c.GetLat(), c.GetAlt()).value_or(routeElevation);
}

}  // namespace

void SetPlanElevationSource(PlanElevation_F source) { g_elevationSource = source; }

int32_t PlanElevationAt(double longitude, double latitude) {
  return g_elevationSource ? g_elevationSource(longitude, latitude) : kNoElevation;
}

// Asks the tile cache directly, not the source set by SetPlanElevationSource, and leaves the value
// for unknown ground to the caller. Note that latitude comes first here, but longitude in
// PlanElevationAt.
double PlanGroundElevation(double latitude, double longitude, double ownAltitude, double unknown) {
  int32_t metres = 0;
  if (DtedTileCache::Instance().FindElevation(latitude, longitude, metres)) return metres;
  return ownAltitude != kUnsetCoordinate && std::isfinite(ownAltitude) ? ownAltitude : unknown;
}

// One point of the active line, its distance along the line and the placemark pinned to it.
struct CPlanRoute::Row {
  vrkWayPoint_C* point = nullptr;
  double lon = 0.0;
  double lat = 0.0;
  double distance = 0.0;
  CPlaceMark* slot = nullptr;
};

CPlanRoute::CPlanRoute(vrkLine_C* ownLine, const std::unordered_map<int32_t, vrkLine_C*>& alongRoadLines)
    : m_pLine(ownLine) {
  m_pType = PlanFields::FindOrCreateType(kVrkLine, kRouteType);
  RegisterRoute(this);
  m_bAlongRoad = PlanFields::ReadInt(m_pLine, m_pType, u"RouteIsAlongRoadField") != 0;
  // The field holds the ID of the along-road line, which is the key of the map.
  const auto found = alongRoadLines.find(PlanFields::ReadInt(m_pLine, m_pType, u"AlongRoadLineID"));
  if (found != alongRoadLines.end()) m_pAlongRoadLine = found->second;
  // The stored flag stays; only the record falls back to the own line.
  if (!m_pAlongRoadLine) m_bAlongRoad = false;
  if (m_pAlongRoadLine) vrkLine::SetName(m_pAlongRoadLine, vrkLine::GetName(m_pLine));
}

CPlanRoute::CPlanRoute(bool alongRoad, vrkLine_C* ownLine, vrkLine_C* alongRoadLine)
    : m_pLine(ownLine), m_bAlongRoad(alongRoad && alongRoadLine), m_pAlongRoadLine(alongRoadLine) {
  m_pType = PlanFields::FindOrCreateType(kVrkLine, kRouteType);
  // Stores the choice as given, even if there is no along-road line and the record itself uses the
  // own line.
  PlanFields::WriteInt(m_pLine, m_pType, u"RouteIsAlongRoadField", alongRoad ? 1 : 0);
  if (m_pLine && m_pAlongRoadLine) {
    vrkLine::SetName(m_pAlongRoadLine, vrkLine::GetName(m_pLine));
    PlanFields::WriteInt(m_pLine, m_pType, u"AlongRoadLineID", m_pAlongRoadLine->GetID());
  }
  RegisterRoute(this);
}

CPlanRoute::~CPlanRoute() { ForgetRoute(this); }

utWString_C CPlanRoute::GetName() const {
  const char16_t* name = m_pLine ? vrkLine::GetName(m_pLine) : nullptr;
  return name ? utWString_C(name) : utWString_C();
}

void CPlanRoute::SetName(const utWString_C& name) {
  if (m_pLine) vrkLine::SetName(m_pLine, name.GetStr());
  if (m_pAlongRoadLine) vrkLine::SetName(m_pAlongRoadLine, name.GetStr());
}

utWString_C CPlanRoute::GetDescription() const {
  return PlanFields::ReadText(m_pLine, m_pType, u"Description");
}
void CPlanRoute::SetDescription(const utWString_C& text) {
  PlanFields::WriteText(m_pLine, m_pType, u"Description", text);
}

void CPlanRoute::GetStartDateTime(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                                  int32_t& second) const {
  year = month = day = hour = minute = second = 0;
  const std::string text = utToUtf8(PlanFields::ReadText(m_pLine, m_pType, u"StartDateTime").GetStr());
  // Parsed into a local array first, so a text with fewer than six numbers, such as "2024 5 1",
  // leaves all results at 0 instead of some of them set.
  int parts[6] = {};
  if (std::sscanf(text.c_str(), "%d %d %d %d %d %d", &parts[0], &parts[1], &parts[2], &parts[3], &parts[4],
                  &parts[5]) != 6)
    return;
  year = parts[0];
  month = parts[1];
  day = parts[2];
  hour = parts[3];
  minute = parts[4];
  second = parts[5];
}

void CPlanRoute::SetStartDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                                  int32_t second) {
  utWString_C text;
  // Must stay six integers separated by blanks, the form GetStartDateTime reads back.
  Format(text, u"%d %d %d %d %d %d", year, month, day, hour, minute, second);
  PlanFields::WriteText(m_pLine, m_pType, u"StartDateTime", text);
}

int32_t CPlanRoute::GetStartMinute() const {
  int32_t year, month, day, hour, minute, second;
  GetStartDateTime(year, month, day, hour, minute, second);
  // Minutes after midnight: 9:30 gives 570. The 64-bit product keeps an extreme stored hour from
  // overflowing.
  return Clamp32(static_cast<int64_t>(hour) * 60 + minute);
}

int32_t CPlanRoute::GetArriveTime() const {
  return PlanFields::ReadInt(m_pLine, m_pType, u"ArriveTimeField");
}
void CPlanRoute::SetArriveTime(int32_t minutes) {
  PlanFields::WriteInt(m_pLine, m_pType, u"ArriveTimeField", minutes);
}

void CPlanRoute::SetSectionTimes(int32_t index, int32_t travel, int32_t rest) {
  utWString_C text;
  Format(text, u"%d %d", travel, rest);
  PlanFields::WriteText(m_pLine, m_pType, PlanFields::NumberedName(u"Session", index).GetStr(), text);
}

// The line is handed out even when the route does not follow it; the return value tells whether it
// does.
bool CPlanRoute::GetAlongRoadLine(vrkLine_C*& line) const {
  line = m_pAlongRoadLine;
  return m_bAlongRoad;
}

vrkLine_C* CPlanRoute::GetActiveLine() const {
  return m_bAlongRoad && m_pAlongRoadLine ? m_pAlongRoadLine : m_pLine;
}

void CPlanRoute::SetProject(CPlanProject* project) {
  m_pProject = project;
  const vrkPOI_C* poi = project ? project->m_pPOI : nullptr;
  PlanFields::WriteInt(m_pLine, m_pType, u"PlanProjectID", poi ? poi->GetID() : 0);
}

void CPlanRoute::SetLineWidth(int32_t width) {
  vrkVStyle_C* style = m_pLine ? vrkLine::GetStyle(m_pLine) : nullptr;
  if (style && style->width != width) vrkVStyle::SetWidth(style, width);
}

void CPlanRoute::MatchActiveLineStyle() {
  vrkLine_C* active = GetActiveLine();
  // When the active line differs from the own line it is the along-road line, which then takes
  // over the own line's colour and width.
  if (!active || active == m_pLine) return;
  const vrkVStyle_C* own = vrkLine::GetStyle(m_pLine);
  vrkVStyle_C* style = vrkLine::GetStyle(active);
  if (!own || !style) return;
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  vrkVStyle::GetFillColor(own, red, green, blue, alpha);
  vrkVStyle::SetFillColor(style, red, green, blue, alpha);
  if (style->width != own->width) vrkVStyle::SetWidth(style, own->width);
}

// Gives each placemark a row, its nearest one if free, and then rebuilds m_placeMarks in row
// order. Placemarks that hold no row at the end are missing from the rebuilt list.
void CPlanRoute::PinPlaceMarks(std::vector<Row>& rows) {
  const auto nearest = [&rows](double lon, double lat, bool window) {
    size_t best = rows.size();
    double bestKm = kFarKm;
    for (size_t i = 0; i < rows.size(); ++i) {
      // Spares the great-circle distance for points 0.01 degrees or more away on either axis. The
      // full search follows only if this window holds no point.
      if (window &&
          (std::abs(rows[i].lon - lon) >= kWindowDegrees || std::abs(rows[i].lat - lat) >= kWindowDegrees))
        continue;
      const double km = GreatCircleDistanceKm(lon, lat, rows[i].lon, rows[i].lat);
      // The strict comparison keeps the first of equally near points, so on a closed loop the
      // start wins over the end.
      if (km < bestKm) {
        bestKm = km;
        best = i;
      }
    }
    return best;
  };
  std::vector<CPlaceMark*> pinned;
  for (CPlaceMark* placeMark : m_placeMarks) {
    const duCoordinate_C c = placeMark->m_pPOI ? vrkPOI::GetCoordinate(placeMark->m_pPOI) : duCoordinate_C();
    size_t row = nearest(c.GetLon(), c.GetLat(), true);
    if (row == rows.size()) row = nearest(c.GetLon(), c.GetLat(), false);
    if (row == rows.size()) continue;
    // A taken row sends the placemark to the next free one after it, else to the closest free one
    // before it. With rows 5 and 6 taken, a placemark nearest to 5 goes to 7, or to 4 if nothing
    // later is free.
    if (rows[row].slot) {
      size_t free = rows.size();
      for (size_t i = row + 1; i < rows.size() && free == rows.size(); ++i)
        if (!rows[i].slot) free = i;
      for (size_t i = row; i-- > 0 && free == rows.size();)
        if (!rows[i].slot) free = i;
      if (free != rows.size()) row = free;
    }
    rows[row].slot = placeMark;
    // Distance and point are those of the row finally given, not of the nearest one.
    placeMark->m_dRouteDistance = rows[row].distance;
    placeMark->m_pRouteWayPoint = rows[row].point;
  }
  m_placeMarks.clear();
  for (const Row& row : rows)
    if (row.slot) m_placeMarks.push_back(row.slot);
}

// Both callers make sure first that there is an active line.
std::vector<CPlanRoute::Row> CPlanRoute::PointRows() const {
  std::vector<Row> rows;
  for (const SportPointRow_S& point : BuildPointTable(GetActiveLine())) {
    const duCoordinate_C c = vrkWayPoint::GetCoordinate(point.waypoint);
    rows.push_back({point.waypoint, c.GetLon(), c.GetLat(), point.distance, nullptr});
  }
  return rows;
}

void CPlanRoute::CollectPlaceMarks() {
  m_placeMarks.clear();
  if (!m_pProject) return;
  // Name order decides who keeps a contested row in PinPlaceMarks: the earlier name gets it and
  // the later one moves on.
  m_pProject->SortPlaceMarks();
  for (const auto& placeMark : m_pProject->m_placeMarks)
    if (placeMark->m_pRoute == this) m_placeMarks.push_back(placeMark.get());
}

// The reference is to the member list, which the next call or BuildSections fills anew.
std::vector<CPlaceMark*>& CPlanRoute::GetPlaceMarks() {
  CollectPlaceMarks();
  if (!GetActiveLine()) return m_placeMarks;
  std::vector<Row> rows = PointRows();
  PinPlaceMarks(rows);
  return m_placeMarks;
}

// Marks the closest row of each pass, so a placemark the line returns to gets several rows. At
// distances of 2.0, 0.5, 0.1, 0.15, 0.6 and 1.3 km the third row is marked once the sixth ends the
// pass.
void CPlanRoute::FindVisits(std::vector<Row>& rows) const {
  for (CPlaceMark* placeMark : m_placeMarks) {
    // Measures from the pinned route point where there is one. A placemark well off the line
    // therefore still gets a visit, as its own row lies at distance 0.
    const duCoordinate_C c = placeMark->m_pRouteWayPoint
                                 ? vrkWayPoint::GetCoordinate(placeMark->m_pRouteWayPoint)
                             : placeMark->m_pPOI ? vrkPOI::GetCoordinate(placeMark->m_pPOI)
                                                 : duCoordinate_C();
    size_t best = rows.size();
    bool near = false;
    double bestKm = kVisitBestKm;
    for (size_t i = 0; i < rows.size(); ++i) {
      const double km = GreatCircleDistanceKm(c.GetLon(), c.GetLat(), rows[i].lon, rows[i].lat);
      if (km < kPassKm) {
        if (km < kNearKm) {
          near = true;
          if (km < bestKm) {
            best = i;
            bestKm = km;
          }
        }
        // A pass still running at the last row has no farther point to end it, so it is closed
        // here.
        if (i + 1 == rows.size() && near && best != rows.size()) rows[best].slot = placeMark;
      } else {
        // A pass ends: the closest row of it takes the placemark.
        if (near && best != rows.size()) rows[best].slot = placeMark;
        // Starts afresh for the next pass. Distances between 0.2 and 1 km do not get here, so
        // weaving about near a placemark stays one visit.
        best = rows.size();
        near = false;
        bestKm = kVisitBestKm;
      }
    }
  }
}

// Cuts the line at each row with a placemark. With rows at 0, 3 and 7 km and a placemark at 3, the
// sections are 3 and 4 km long. The first section has no start placemark, and a placemark on the
// first row gives a section of length 0.
void CPlanRoute::MakeSections(const std::vector<Row>& rows) {
  const CPlaceMark* previous = nullptr;
  double startDistance = 0.0;
  const auto rowElevation = [](const Row& row) {
    return KnownElevation(row.lon, row.lat, row.point ? row.point->alt : kUnsetCoordinate).value_or(0);
  };
  int32_t startElevation = rows.empty() ? 0 : rowElevation(rows.front());
  std::unordered_map<const CPlaceMark*, int32_t> visits;
  const auto append = [this](std::unique_ptr<CPlanSection> section) {
    section->m_nIndex = static_cast<int32_t>(m_sections.size());
    section->m_pRoute = this;
    // The link stays valid while the vector grows, because the sections themselves are allocated
    // separately.
    if (!m_sections.empty()) m_sections.back()->m_pNext = section.get();
    m_sections.push_back(std::move(section));
  };
  for (size_t i = 0; i < rows.size(); ++i) {
    const Row& row = rows[i];
    auto section = std::make_unique<CPlanSection>();
    section->m_pStart = const_cast<CPlaceMark*>(previous);
    section->m_dStartDistance = startDistance;
    section->m_dDistance = row.distance - startDistance;
    if (row.slot) {
      const int32_t elevation = PlaceMarkElevation(row.slot, rowElevation(row));
      section->m_pEnd = row.slot;
      section->m_nClimb = elevation - startElevation;
      // Counts a placemark's visits from 0 along the line, the same number that selects its
      // arrival and rest fields.
      section->m_nVisit = visits[row.slot]++;
      append(std::move(section));
      previous = row.slot;
      startDistance = row.distance;
      // The next section starts from the height used here, so the climbs add up to the net height
      // difference over the route.
      startElevation = elevation;
    } else if (i + 1 == rows.size()) {
      // The rest of the line after the last visit, without an end placemark. There is no such
      // section when the last row holds a placemark.
      section->m_nClimb = rowElevation(row) - startElevation;
      section->m_nVisit = 1;
      append(std::move(section));
    }
  }
}

std::vector<std::unique_ptr<CPlanSection>>& CPlanRoute::BuildSections() {
  // Frees the earlier sections, so pointers to them must not be kept across calls.
  m_sections.clear();
  if (!GetActiveLine()) return m_sections;
  // One point table serves the pinning and, with its slots emptied, the visits.
  std::vector<Row> rows = PointRows();
  CollectPlaceMarks();
  PinPlaceMarks(rows);
  // Pinning marked one row per placemark, whereas a visit is wanted for each pass. FindVisits has
  // to come after it all the same, since it measures from the pinned points.
  for (Row& row : rows) row.slot = nullptr;
  FindVisits(rows);
  MakeSections(rows);
  ComputeSectionTimes();
  return m_sections;
}

void CPlanRoute::ComputeSectionTimes() {
  int32_t year, month, day, hour, minute, second;
  GetStartDateTime(year, month, day, hour, minute, second);
  // A missing or unreadable start reads as year 0 and lands here as well. Today at 9:00 is then
  // stored, so later calls find a fixed start.
  if (year < 2000) {
    utFileTime_C now;
    now.SetNow();
    now.ToLocalParts(year, month, day, hour, minute, second);
    hour = 9;
    minute = 0;
    SetStartDateTime(year, month, day, hour, minute, 0);
  }
  const int32_t start = Clamp32(static_cast<int64_t>(hour) * 60 + minute);
  // The fixed arrivals and rests as stored before this pass, read once.
  std::vector<int64_t> fixed(m_sections.size());
  for (size_t i = 0; i < m_sections.size(); ++i) {
    CPlanSection& section = *m_sections[i];
    // A negative stored rest counts as 0, since it would turn the clock back.
    section.m_nRestMin = section.m_pEnd ? std::max(0, section.m_pEnd->GetRestTime(section.m_nVisit)) : 0;
    // Has to be complete before the second loop, in which ComputeArrive stores newly computed
    // arrivals.
    fixed[i] = section.GetFixedArrival();
  }
  // The clock runs on in minutes after midnight of the start day, however many days it spans. It
  // never goes back, so the section whose fixed arrival a departure aims at only moves forward.
  int64_t clock = start;
  size_t target = 0;
  for (size_t i = 0; i < m_sections.size(); ++i) {
    CPlanSection& section = *m_sections[i];
    section.m_nStartMin = Clamp32(clock);
    const int64_t elapsed = static_cast<int64_t>(section.m_nStartMin) - start;
    // Looks ahead for the first section with a fixed arrival later than the time elapsed, or stops
    // at the last one. With three sections of 10 km, a start at 540 and only the third fixed, at
    // 90 minutes, all aim at the third: 30 km in 90 minutes is 20 km/h, and without rests the
    // arrivals are 570, 600 and 630.
    target = std::max(target, i);
    while (target + 1 < m_sections.size() && !(fixed[target] != 0 && fixed[target] > elapsed)) ++target;
    ComputeArrive(section, elapsed, section.m_dStartDistance, start, *m_sections[target], fixed[target]);
    clock = static_cast<int64_t>(section.m_nArriveMin) + section.m_nRestMin;
  }
}

// Times one section. Elapsed and target times count from the route's start, the section's own
// start and arrival from midnight, and startMinute converts between them.
void CPlanRoute::ComputeArrive(CPlanSection& section, int64_t elapsed, double distance, int32_t startMinute,
                               const CPlanSection& target, int64_t targetArrival) {
  const bool targetFixed = targetArrival != 0 && targetArrival > elapsed;
  int64_t result;
  if (&target == &section && targetFixed) {
    result = targetArrival;
  } else {
    // The speed that reaches the target's fixed arrival, else the default speed.
    double speed = kDefaultSpeedKmh;
    if (targetFixed)
      speed = (target.EndDistance() - distance) * 60.0 / static_cast<double>(targetArrival - elapsed);
    // Written as a negation so that NaN is caught along with 0 and negative speeds, which arise
    // when the target lies no farther along the line.
    if (!(speed > 0.0)) speed = kDefaultSpeedKmh;
    const double minutes = (section.EndDistance() - distance) / speed * 60.0;
    // The limits keep the cast within the range of int64_t, and the cast drops part minutes. At
    // the default speed 7.5 km take 30 minutes, while 100 m take 0.4 and so add 0.
    result = elapsed + static_cast<int64_t>(std::clamp(minutes, -1e9, 1e9));
  }
  if (result > elapsed) {
    section.m_nArriveMin = Clamp32(startMinute + result);
    section.m_nTravelMin = Clamp32(static_cast<int64_t>(section.m_nArriveMin) - section.m_nStartMin);
    // Stores minutes after the route's start, not the time of day: a start at 540 and a result of
    // 30 give an arrival at 570 but store 30.
    section.StoreArrival(Clamp32(result));
  } else {
    // Less than a minute of travel counts as ten, and nothing is stored.
    section.m_nArriveMin = Clamp32(static_cast<int64_t>(section.m_nStartMin) + kShortTravelMinutes);
    section.m_nTravelMin = kShortTravelMinutes;
  }
}

// The positions come in the point order in which FillElevations expects its heights.
std::vector<duCoordinate_C> CPlanRoute::GetActiveLinePositions() const {
  std::vector<duCoordinate_C> positions;
  const vrkLine_C* line = GetActiveLine();
  if (!line) return positions;
  utList_C<vrkWayPoint_C*> points;
  vrkLine::GetWayPoints(line, points, false, -1);
  for (utListNode_S* pos = points.GetHeadPosition(); pos;)
    positions.push_back(vrkWayPoint::GetCoordinate(utList_C<vrkWayPoint_C*>::GetNext(pos)));
  return positions;
}

bool CPlanRoute::FillElevations(const std::vector<int32_t>& metres) {
  vrkLine_C* line = GetActiveLine();
  if (!line) return metres.empty();
  utList_C<vrkWayPoint_C*> points;
  // A list of another length means that the heights do not belong to these points, so nothing is
  // changed. A negative count becomes a huge size_t and fails in the same way.
  if (static_cast<size_t>(vrkLine::GetWayPoints(line, points, false, -1)) != metres.size()) return false;
  size_t i = 0;
  for (utListNode_S* pos = points.GetHeadPosition(); pos; ++i) {
    vrkWayPoint_C* point = utList_C<vrkWayPoint_C*>::GetNext(pos);
    const duCoordinate_C c = vrkWayPoint::GetCoordinate(point);
    // Changes only the height; a point whose new height counts as unknown keeps the one it has.
    if (metres[i] > kLowestElevation) MoveWayPoint(point, duCoordinate_C(c.GetLon(), c.GetLat(), metres[i]));
  }
  return true;
}
