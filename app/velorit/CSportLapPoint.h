#pragma once

#include <cstdint>

#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportValueObj.h"
#include "utWString.h"

struct vrkPOI_C;

// A lap point the user placed on the map: a POI of the sport database with its lap type
// (SportLapMarker_S::Type_E), stored under "LapPointFieldLapType".
class CSportLapPoint : public CSportValueObj {
 public:
  static constexpr const char16_t* kTypeName = u"LapPointTypeName";
  static constexpr const char16_t* kLapTypeKey = u"LapPointFieldLapType";

  explicit CSportLapPoint(vrkPOI_C* record);
  int GetObjType() const override { return kLapPoint; }

  // The living lap point of the record, or null.
  static CSportLapPoint* FromPOI(const vrkPOI_C* record);

  int32_t GetLapType() const { return m_lapType; }
  void SetLapType(int32_t type);
  void GetLatLon(double& latitude, double& longitude) const;
  // The altitude becomes unset (-5000).
  void SetLatLon(double latitude, double longitude);
  utWString_C GetName() const;
  // Position and type as the lap engine reads them.
  SportLapMarker_S GetMarker();

 private:
  int32_t m_lapType = 0;
};
