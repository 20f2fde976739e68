#pragma once

#include <cstdint>

#include "velorit/CSportObj.h"
#include "velorit/SportAttributes.h"
#include "utWString.h"

struct vrkPOI_C;

// Base of the sport objects that are single POIs of the sport database with attributes
// (equipment, maintenance records, lap points). Every value object is found by its POI's
// identifier while it lives (FromPOI).
//
// The keys of all value-object families live under one type, "VrkTypeNameEquipment", whatever
// object is touched first in a run. Databases written by older runs may keep a family's keys
// under the type named after the family that was touched first; values found only there are
// still read.
class CSportValueObj : public CSportObj, public SportAttrAccess_T<CSportValueObj> {
 public:
  static constexpr const char16_t* kKeyTypeName = u"VrkTypeNameEquipment";

  // typeName: the family's own type name ("VrkTypeNameEquipment", "MAINTAIN_RECORD_TYPE_NAME",
  // "LapPointTypeName").
  CSportValueObj(vrkPOI_C* record, const char16_t* typeName);
  ~CSportValueObj() override;
  CSportValueObj(const CSportValueObj&) = delete;
  CSportValueObj& operator=(const CSportValueObj&) = delete;

  // Empty when the record's sport database is closed, there is no record or no value.
  utWString_C GetText(const char16_t* key) const;
  // Does nothing when the record's sport database is closed or there is no record.
  void SetText(const char16_t* key, const utWString_C& text);

  int32_t GetID() const;
  vrkPOI_C* GetRecord() const { return m_record; }
  const utWString_C& GetTypeName() const { return m_typeName; }

  // Leaves the lookup by POI, deletes the POI with its values (while its database is open) and
  // forgets it.
  virtual void DeleteFromDB();

  // The living value object built on the POI of that identifier, or null.
  static CSportValueObj* FromPOI(int32_t poiId);

 private:
  void Unregister();

  utWString_C m_typeName;
  vrkPOI_C* m_record;
  // The record's identifier, kept apart: the record goes with its project's store.
  int32_t m_id;
  uint32_t m_serial;  // of the project the record belongs to
};
