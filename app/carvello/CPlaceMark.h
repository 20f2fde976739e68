#pragma once

#include <cstdint>

#include "utWString.h"

class CPlanProject;
class CPlanRoute;
struct vrkPOI_C;
struct vrkType_C;
struct vrkValD_C;
struct vrkWayPoint_C;

// A placemark of a plan: a POI of the user type "PlaceMarkType" and what the planner derives for
// it (the route point it is pinned to, its logger slot). Fields are written the moment a setter
// runs.
class CPlaceMark {
 public:
  // Slot kinds: 1 to 4 the logger's fixed slots A to D, 5 a numbered point, 0 no room left.
  enum Slot_E : int32_t { kNoSlot = 0, kSlotA = 1, kSlotD = 4, kNumberedSlot = 5 };

  // A new POI of that name and position and its record.
  CPlaceMark(const utWString_C& name, double latitude, double longitude, double altitude);
  // The record of a stored POI.
  explicit CPlaceMark(vrkPOI_C* poi);
  ~CPlaceMark();
  CPlaceMark(const CPlaceMark&) = delete;
  CPlaceMark& operator=(const CPlaceMark&) = delete;

  utWString_C GetName() const;
  void SetName(const utWString_C& name);
  utWString_C GetDescription() const;
  void SetDescription(const utWString_C& text);
  int32_t GetTypeCode() const;
  void SetTypeCode(int32_t code);
  // Minutes after the route's start; 0 = not fixed. Visits count from 0.
  int32_t GetArriveTime(int32_t visit) const;
  void SetArriveTime(int32_t visit, int32_t minutes);
  int32_t GetRestTime(int32_t visit) const;
  void SetRestTime(int32_t visit, int32_t minutes);
  // Associates the placemark with a route (none for null) and stores the association.
  void SetRoute(CPlanRoute* route);
  // Writes the owning project's identifier.
  void SetProjectID(int32_t projectId);

  CPlanProject* m_pProject = nullptr;
  vrkPOI_C* m_pPOI = nullptr;
  vrkType_C* m_pType = nullptr;
  vrkValD_C* m_pDescriptionDef = nullptr;
  vrkValD_C* m_pIsRestDef = nullptr;
  vrkValD_C* m_pRestTimeDef = nullptr;
  CPlanRoute* m_pRoute = nullptr;
  double m_dRouteDistance = 0.0;
  vrkWayPoint_C* m_pRouteWayPoint = nullptr;
  int32_t m_nDeviceSlot = kNoSlot;
  int32_t m_nDeviceNo = 0;

 private:
  void Init();
};

// The type "PlaceMarkType", found or created.
vrkType_C* GetPlaceMarkType();
// "Description" and "PlacemarkTypeField" of "PlaceMarkType", found by exact name or created.
vrkValD_C* GetPlaceMarkDescriptionDef();
vrkValD_C* GetPlaceMarkTypeFieldDef();
// Names as sequences of unsigned 16-bit units, a shorter prefix first: negative, 0 or positive.
int32_t ComparePlaceMarkNames(const CPlaceMark& a, const CPlaceMark& b);
