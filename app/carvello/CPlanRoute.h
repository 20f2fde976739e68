#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "carvello/CPlanSection.h"
#include "duGeometry.h"
#include "utWString.h"

class CPlaceMark;
class CPlanProject;
struct vrkLine_C;
struct vrkType_C;

// A route of a plan: its own line (the points the user placed, of type "PlanRouteType") and its
// along-road line (the same route along roads, "PlanRouteAlongRoadType"). The along-road flag
// selects the active line for sections and exports; fields hang on the own line.
class CPlanRoute {
 public:
  // A stored route; its along-road line is looked up by identifier among the lines of that type.
  CPlanRoute(vrkLine_C* ownLine, const std::unordered_map<int32_t, vrkLine_C*>& alongRoadLines);
  // A new route of two existing lines; writes the flag and the along-road line's identifier.
  CPlanRoute(bool alongRoad, vrkLine_C* ownLine, vrkLine_C* alongRoadLine);
  ~CPlanRoute();
  CPlanRoute(const CPlanRoute&) = delete;
  CPlanRoute& operator=(const CPlanRoute&) = delete;

  utWString_C GetName() const;
  void SetName(const utWString_C& name);
  utWString_C GetDescription() const;
  void SetDescription(const utWString_C& text);
  // Six zeros when not stored.
  void GetStartDateTime(int32_t& year, int32_t& month, int32_t& day, int32_t& hour, int32_t& minute,
                        int32_t& second) const;
  void SetStartDateTime(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                        int32_t second);
  // Minutes after midnight of the start day at which the route starts.
  int32_t GetStartMinute() const;
  // Fixed arrival at the end, minutes after the start; 0 = not fixed.
  int32_t GetArriveTime() const;
  void SetArriveTime(int32_t minutes);
  void SetSectionTimes(int32_t index, int32_t travel, int32_t rest);
  bool GetAlongRoadLine(vrkLine_C*& line) const;
  vrkLine_C* GetActiveLine() const;
  void SetProject(CPlanProject* project);
  void SetLineWidth(int32_t width);

  // The route's placemarks in route order, each pinned to a point of the active line.
  std::vector<CPlaceMark*>& GetPlaceMarks();
  // Sections rebuilt from the active line and the placemarks on it, with their times.
  std::vector<std::unique_ptr<CPlanSection>>& BuildSections();
  // Departure, arrival, travel and rest of every section, in one pass over the sections.
  void ComputeSectionTimes();
  // The positions of the active line's points in line order, a copy for looking up their elevations
  // off this thread.
  std::vector<duCoordinate_C> GetActiveLinePositions() const;
  // Gives the active line's points the elevations looked up for GetActiveLinePositions, one a point
  // in line order; a value at or below -300 m (none found) leaves its point as it is. False, and
  // the line is left alone, when its points are no longer as many.
  bool FillElevations(const std::vector<int32_t>& metres);
  // Gives the active line, when it is the along-road line, the colour and width that the route's
  // properties set on its own line, so that the line written out looks as the route does.
  void MatchActiveLineStyle();

  vrkLine_C* m_pLine = nullptr;
  bool m_bAlongRoad = false;
  vrkLine_C* m_pAlongRoadLine = nullptr;
  std::vector<CPlaceMark*> m_placeMarks;
  CPlanProject* m_pProject = nullptr;
  std::vector<std::unique_ptr<CPlanSection>> m_sections;
  int32_t m_nFirstDeviceNo = 0;
  int32_t m_nLastDeviceNo = 0;
  // The active line's points before the plan thinned it when it joined the plan; 0 when it kept
  // them all.
  int32_t m_nPointsBeforeThinning = 0;

 private:
  struct Row;
  std::vector<Row> PointRows() const;
  // The project's placemarks associated with this route, in name order.
  void CollectPlaceMarks();
  void PinPlaceMarks(std::vector<Row>& rows);
  void FindVisits(std::vector<Row>& rows) const;
  void MakeSections(const std::vector<Row>& rows);
  // Arrival of a section left at `elapsed` minutes after the start from `distance` km: its own
  // fixed arrival when later, else at the speed that reaches the target's fixed arrival (the
  // default speed without one). A computed arrival is stored and so fixed from then on.
  void ComputeArrive(CPlanSection& section, int64_t elapsed, double distance, int32_t startMinute,
                     const CPlanSection& target, int64_t targetArrival);

  vrkType_C* m_pType = nullptr;
};

// Elevation in whole metres at a position from the elevation tiles; kNoElevation where no tile
// exists (also without a source). Sections count such a place as 0 m.
inline constexpr int32_t kNoElevation = -32768;
using PlanElevation_F = int32_t (*)(double longitude, double latitude);
void SetPlanElevationSource(PlanElevation_F source);
int32_t PlanElevationAt(double longitude, double latitude);
// The ground elevation in metres at a position from the elevation tiles themselves; where no tile
// answers, the point's own altitude (from the file it came from) when it has one, else `unknown`.
double PlanGroundElevation(double latitude, double longitude, double ownAltitude, double unknown);
