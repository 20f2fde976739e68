#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "velorit/CSportDate.h"
#include "utWString.h"

struct vrkObj_C;
struct vrkVal_C;
struct vrkValD_C;

// Every property of a sport object is a text value under a named key (a value definition of the
// object's family type) on the object's record, a POI or a line of the sport database.

// Records belong to the project they were found in and go with it. A record is used only while
// that project is open: the serial is the workspace manager's at the time the record was taken.
uint32_t CurrentProjectSerial();
bool IsRecordInOpenProject(const vrkObj_C* record, uint32_t serial);

// The value record of key on record, or null; a POI's or a line's value by the record's type.
vrkVal_C* FindSportValue(const vrkValD_C* key, const vrkObj_C* record);
// The text of key's value on record; empty when there is none.
utWString_C ReadSportAttr(const vrkValD_C* key, const vrkObj_C* record);
// Replaces the text of key's value on record, or makes the value in the open sport database;
// false without key, record or open database, or when the store refuses.
bool WriteSportAttr(const vrkValD_C* key, const vrkObj_C* record, const utWString_C& text);

// The text forms of attribute values. Readers take an empty text as absent: they return false and
// leave their result at the value given for absent below.
namespace SportAttrText {
utWString_C FromInt(int32_t value);                       // "%d"
utWString_C FromDouble(double value);                     // "%f"
utWString_C FromBool(bool value);                         // "1" or "0"
utWString_C FromPair(int32_t a, int32_t b);               // "%d %d"
utWString_C FromDate(const CSportDate& date);             // "%d %d %d" of year, month, day
utWString_C FromTime(SportTime time);                     // "%d %d" of the high and low word, signed
utWString_C FromDuration(SportDuration span);             // "%d" of whole seconds
utWString_C FromIdList(const std::vector<int32_t>& ids);  // "%d" then ",%d" for each further one
// Key name made of a stem and a position from 1 ("%s%d").
utWString_C IndexedKey(const char16_t* stem, int32_t position);

bool ToInt(const utWString_C& text, int32_t& value);            // absent: 0
bool ToDouble(const utWString_C& text, double& value);          // absent: 0
bool ToBool(const utWString_C& text, bool& value);              // absent: unchanged
bool ToPair(const utWString_C& text, int32_t& a, int32_t& b);   // absent: 0 and 0
bool ToDate(const utWString_C& text, CSportDate& date);         // absent: unchanged
bool ToTime(const utWString_C& text, SportTime& time);          // absent: 0
bool ToDuration(const utWString_C& text, SportDuration& span);  // absent: 0
// Identifiers split at commas; empty pieces are skipped.
std::vector<int32_t> ToIdList(const utWString_C& text);
}  // namespace SportAttrText

// Typed attribute access for a sport object class (Owner) that reads and writes text values with
//   utWString_C GetText(const char16_t* key) const;
//   void SetText(const char16_t* key, const utWString_C& text);
template <class Owner>
class SportAttrAccess_T {
 public:
  void SetInt(const char16_t* key, int32_t value) { Set(key, SportAttrText::FromInt(value)); }
  void SetDouble(const char16_t* key, double value) { Set(key, SportAttrText::FromDouble(value)); }
  void SetBool(const char16_t* key, bool value) { Set(key, SportAttrText::FromBool(value)); }
  void SetPair(const char16_t* key, int32_t a, int32_t b) { Set(key, SportAttrText::FromPair(a, b)); }
  void SetDate(const char16_t* key, const CSportDate& date) { Set(key, SportAttrText::FromDate(date)); }
  void SetTime(const char16_t* key, SportTime time) { Set(key, SportAttrText::FromTime(time)); }
  void SetDuration(const char16_t* key, SportDuration span) { Set(key, SportAttrText::FromDuration(span)); }
  void SetIdList(const char16_t* key, const std::vector<int32_t>& ids) {
    Set(key, SportAttrText::FromIdList(ids));
  }

  bool GetInt(const char16_t* key, int32_t& value) const { return SportAttrText::ToInt(Get(key), value); }
  bool GetDouble(const char16_t* key, double& value) const {
    return SportAttrText::ToDouble(Get(key), value);
  }
  bool GetBool(const char16_t* key, bool& value) const { return SportAttrText::ToBool(Get(key), value); }
  bool GetPair(const char16_t* key, int32_t& a, int32_t& b) const {
    return SportAttrText::ToPair(Get(key), a, b);
  }
  bool GetDate(const char16_t* key, CSportDate& date) const { return SportAttrText::ToDate(Get(key), date); }
  bool GetTime(const char16_t* key, SportTime& time) const { return SportAttrText::ToTime(Get(key), time); }
  bool GetDuration(const char16_t* key, SportDuration& span) const {
    return SportAttrText::ToDuration(Get(key), span);
  }
  std::vector<int32_t> GetIdList(const char16_t* key) const { return SportAttrText::ToIdList(Get(key)); }

 private:
  utWString_C Get(const char16_t* key) const { return static_cast<const Owner*>(this)->GetText(key); }
  void Set(const char16_t* key, const utWString_C& text) { static_cast<Owner*>(this)->SetText(key, text); }
};

// Attributes kept on a sport object's own record (a track's index line, a user's or a daily
// record's POI) under its family's keys, found through a lookup such as GetTrackFieldDef.
class SportRecordAttrs_C : public SportAttrAccess_T<SportRecordAttrs_C> {
 public:
  using KeyLookup = vrkValD_C* (*)(const char16_t* name);
  SportRecordAttrs_C(KeyLookup keys, const vrkObj_C* record)
      : m_keys(keys), m_record(record), m_serial(CurrentProjectSerial()) {}

  // Empty when there is no record, no open sport database or no value.
  utWString_C GetText(const char16_t* key) const;
  // Does nothing without record or open sport database.
  void SetText(const char16_t* key, const utWString_C& text);
  // Deletes the value; false when there was none (or no record, no open sport database).
  bool Remove(const char16_t* key);

 private:
  KeyLookup m_keys;
  const vrkObj_C* m_record;
  uint32_t m_serial;
};

// A fixed list of one family's keys, each found by name once, for reading them from many records
// of the family: Text(record, i) is the text SportRecordAttrs_C gives for key i, read in place.
// Used only while the project it was made in is open.
class SportKeySet_C {
 public:
  SportKeySet_C(SportRecordAttrs_C::KeyLookup keys, std::initializer_list<const char16_t*> names);

  // Never null; empty when the record has no such value or no project is open.
  const char16_t* Text(const vrkObj_C* record, size_t key) const;
  // The text read as SportAttrText::ToDouble and ToDuration read it.
  double Double(const vrkObj_C* record, size_t key) const;
  SportDuration Duration(const vrkObj_C* record, size_t key) const;

 private:
  std::vector<const vrkValD_C*> m_keys;
};
