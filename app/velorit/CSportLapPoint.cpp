/*
 * Wraps a stored POI record as a lap point. The lap type is read once into a member and written
 * through on change, while position and name are fetched from the record on each call. GetMarker
 * copies position and type into the plain struct that the lap engine works on.
 */
#include "velorit/CSportLapPoint.h"

#include "duGeometry.h"
#include "vrkPOIOps.h"

CSportLapPoint::CSportLapPoint(vrkPOI_C* record) : CSportValueObj(record, kTypeName) {
  GetInt(kLapTypeKey, m_lapType);
}

CSportLapPoint* CSportLapPoint::FromPOI(const vrkPOI_C* record) {
  if (!record) return nullptr;
  CSportValueObj* obj = CSportValueObj::FromPOI(record->GetID());
  // The kind check must come before the cast, as the lookup by ID yields the common base class.
  return obj && obj->GetObjType() == kLapPoint ? static_cast<CSportLapPoint*>(obj) : nullptr;
}

void CSportLapPoint::SetLapType(int32_t type) {
  m_lapType = type;
  SetInt(kLapTypeKey, type);
}

void CSportLapPoint::GetLatLon(double& latitude, double& longitude) const {
  const duCoordinate_C c = vrkPOI::GetCoordinate(GetRecord());
  latitude = c.GetLat();
  longitude = c.GetLon();
}

void CSportLapPoint::SetLatLon(double latitude, double longitude) {
  // The coordinate takes longitude first, the reverse of this method's parameters.
  vrkPOI::SetCoordinate(GetRecord(), duCoordinate_C(longitude, latitude, kUnsetCoordinate));
}

utWString_C CSportLapPoint::GetName() const {
  const char16_t* name = vrkPOI::GetName(GetRecord());
  return utWString_C(name ? name : u"");
}

SportLapMarker_S CSportLapPoint::GetMarker() {
  SportLapMarker_S m;
  GetLatLon(m.lat, m.lon);
  m.type = m_lapType;
  m.point = this;
  return m;
}
