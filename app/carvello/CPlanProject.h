#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "carvello/CPlaceMark.h"
#include "carvello/CPlanRoute.h"
#include "utWString.h"

struct vrkLine_C;
struct vrkPOI_C;
struct vrkType_C;

// A plan project: a POI of the user type "PlanProjectType" with its routes and placemarks. The
// project owns their records; every change of routes or placemarks marks the logger numbering
// stale, every change of placemarks their name order.
class CPlanProject {
 public:
  // Results of NumberDevicePoints.
  enum Numbering_E : int32_t { kNumberingOk = 0, kNumberingOverflow = 1 };
  // Numbered points the logger holds.
  static constexpr int32_t kDeviceNumberedPoints = 99;

  // The record of a stored project POI.
  explicit CPlanProject(vrkPOI_C* poi);
  // A new stored project "Plan Project".
  CPlanProject();
  ~CPlanProject();
  CPlanProject(const CPlanProject&) = delete;
  CPlanProject& operator=(const CPlanProject&) = delete;

  utWString_C GetName() const;
  void SetName(const utWString_C& name);
  const utWString_C& GetWebID() const { return m_strWebID; }
  void SetWebID(const utWString_C& id);
  // Seconds since 1970-01-01 UTC.
  void SetWebLastUpdateTime(int64_t seconds);
  int32_t GetPOIID() const;

  // Removes every route and every placemark, then deletes the project's POI.
  void DeleteContents();
  // A new route with a new own line "Route" and a new along-road line.
  CPlanRoute* CreateRoute(bool alongRoad);
  // A new route for an existing own line, with a new along-road line.
  CPlanRoute* CreateRouteForLine(bool alongRoad, vrkLine_C* ownLine);
  // Takes the route over, writes its project and thins its active line below 100 points.
  CPlanRoute* AddRoute(std::unique_ptr<CPlanRoute> route);
  // Takes over a route read from the store as it is: stored points are never dropped by a load.
  void AttachLoadedRoute(std::unique_ptr<CPlanRoute> route);
  // Deletes the route's lines and frees the record; placemarks on it become free placemarks.
  void RemoveRoute(CPlanRoute* route);
  CPlaceMark* AddPlaceMark(const utWString_C& name, CPlanRoute* route, double latitude, double longitude,
                           double altitude);
  void AttachPlaceMark(std::unique_ptr<CPlaceMark> placeMark);
  // Deletes the placemark's POI and frees the record (also when it is not in the list).
  void RemovePlaceMark(CPlaceMark* placeMark);
  void SortPlaceMarks();
  // Renumbers for the logger when stale (placemarks in name order). kNumberingOverflow, also on
  // later calls until the next renumbering, when a placemark gets no slot or a route point a
  // number above the logger's 99; the numbering is made all the same.
  int32_t NumberDevicePoints();

  std::vector<std::unique_ptr<CPlanRoute>> m_routes;
  std::vector<std::unique_ptr<CPlaceMark>> m_placeMarks;
  vrkPOI_C* m_pPOI = nullptr;
  int32_t m_nDevicePoints = 0;
  bool m_bRenumber = false;
  utWString_C m_strWebID;
  int64_t m_tWebLastUpdate = 0;
  bool m_bWebDirty = false;
  bool m_bSortPlaceMarks = false;

 private:
  void ThinActiveLine(CPlanRoute& route);
  vrkType_C* m_pType = nullptr;
  int32_t m_nNumbering = kNumberingOk;
};
