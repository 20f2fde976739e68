/*
 * Backs a placemark with a stored POI: the name lives in the POI itself, the other values in user
 * fields of its type that PlanFields reads and writes on each call. Both constructors set m_pType
 * and then run Init, which looks up value definitions through that type and registers the record.
 * The destructor undoes the registration. Numbered fields keep separate times for repeated visits
 * of one placemark.
 */
#include "carvello/CPlaceMark.h"

#include <string_view>

#include "carvello/CPlanRoute.h"
#include "carvello/PlanFields.h"
#include "carvello/PlanList.h"
#include "WorkspaceMgr.h"
#include "utText.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkValueDef.h"

namespace {

constexpr const char16_t* kPlaceMarkType = u"PlaceMarkType";

// A definition of "PlaceMarkType" by exact name, created plain (not hidden) when missing.
vrkValD_C* PlainDef(vrkType_C* type, const char16_t* name) {
  if (vrkValD_C* def = PlanFields::FindValueDef(type, name)) return def;
  // Without a type a definition has nothing to belong to, so the result is null.
  return type ? CreateValueDef(WorkspaceMgr::Instance().GetActiveProject(), name, type, PlanFields::kTextKind,
                               nullptr, false)
              : nullptr;
}

}  // namespace

vrkType_C* GetPlaceMarkType() { return PlanFields::FindOrCreateType(kVrkPOI, kPlaceMarkType); }
vrkValD_C* GetPlaceMarkDescriptionDef() { return PlainDef(GetPlaceMarkType(), u"Description"); }
vrkValD_C* GetPlaceMarkTypeFieldDef() { return PlainDef(GetPlaceMarkType(), u"PlacemarkTypeField"); }

CPlaceMark::CPlaceMark(const utWString_C& name, double latitude, double longitude, double altitude) {
  m_pType = GetPlaceMarkType();
  // duCoordinate_C takes longitude first, the reverse of this constructor's parameters.
  const duCoordinate_C coordinate(longitude, latitude, altitude);
  m_pPOI = CreatePOI(WorkspaceMgr::Instance().GetActiveProject(), name.GetStr(), m_pType, duPoint_C(-1, -1),
                     coordinate, nullptr, 0);
  Init();
}

CPlaceMark::CPlaceMark(vrkPOI_C* poi) : m_pPOI(poi) {
  m_pType = GetPlaceMarkType();
  Init();
}

// The stored POI outlives the record; CPlanProject::RemovePlaceMark deletes it separately.
CPlaceMark::~CPlaceMark() { ForgetPlaceMark(this); }

// Needs m_pType to be set already, since the definitions are looked up in it.
void CPlaceMark::Init() {
  m_pDescriptionDef = PlainDef(m_pType, u"Description");
  m_pIsRestDef = PlainDef(m_pType, u"IsRest");
  m_pRestTimeDef = PlainDef(m_pType, u"RestTime");
  RegisterPlaceMark(this);
}

utWString_C CPlaceMark::GetName() const {
  const char16_t* name = m_pPOI ? vrkPOI::GetName(m_pPOI) : nullptr;
  return name ? utWString_C(name) : utWString_C();
}

void CPlaceMark::SetName(const utWString_C& name) {
  if (m_pPOI) vrkPOI::SetName(m_pPOI, name.GetStr());
}

utWString_C CPlaceMark::GetDescription() const { return PlanFields::ReadText(m_pPOI, m_pDescriptionDef); }
void CPlaceMark::SetDescription(const utWString_C& text) {
  PlanFields::WriteText(m_pPOI, m_pDescriptionDef, text);
}

int32_t CPlaceMark::GetTypeCode() const {
  return PlanFields::ReadInt(m_pPOI, m_pType, u"PlacemarkTypeField");
}
void CPlaceMark::SetTypeCode(int32_t code) {
  PlanFields::WriteInt(m_pPOI, m_pType, u"PlacemarkTypeField", code);
}

int32_t CPlaceMark::GetArriveTime(int32_t visit) const {
  // The visit number is part of the field name, so a route that passes the placemark twice keeps
  // two arrivals.
  return PlanFields::ReadInt(m_pPOI, m_pType, PlanFields::NumberedName(u"ArriveTimeField", visit).GetStr());
}
void CPlaceMark::SetArriveTime(int32_t visit, int32_t minutes) {
  PlanFields::WriteInt(m_pPOI, m_pType, PlanFields::NumberedName(u"ArriveTimeField", visit).GetStr(),
                       minutes);
}
int32_t CPlaceMark::GetRestTime(int32_t visit) const {
  return PlanFields::ReadInt(m_pPOI, m_pType, PlanFields::NumberedName(u"RestTimeField", visit).GetStr());
}
void CPlaceMark::SetRestTime(int32_t visit, int32_t minutes) {
  PlanFields::WriteInt(m_pPOI, m_pType, PlanFields::NumberedName(u"RestTimeField", visit).GetStr(), minutes);
}

// Stores the ID of the route's own line, or 0 without a route or line. The pinned route point and
// distance stay as they are; CPlanProject::RemoveRoute resets them itself.
void CPlaceMark::SetRoute(CPlanRoute* route) {
  m_pRoute = route;
  const vrkLine_C* line = route ? route->m_pLine : nullptr;
  PlanFields::WriteInt(m_pPOI, m_pType, u"PLACEMARK_ASSOCATED_ROUTE_ID", line ? line->GetID() : 0);
}

void CPlaceMark::SetProjectID(int32_t projectId) {
  PlanFields::WriteInt(m_pPOI, m_pType, u"PMPlanProjectID", projectId);
}

// The order is by code unit, not by language or number: "Z" comes before "a", and "Point 10"
// before "Point 2". CPlanProject::SortPlaceMarks uses it, so it decides which placemarks get the
// first logger slots.
int32_t ComparePlaceMarkNames(const CPlaceMark& a, const CPlaceMark& b) {
  const utWString_C na = a.GetName();
  const utWString_C nb = b.GetName();
  // char16_t compares as unsigned 16-bit units.
  return std::u16string_view(na.GetStr(), na.GetLength())
      .compare(std::u16string_view(nb.GetStr(), nb.GetLength()));
}
