#pragma once

#include <cstdint>

// Base of every sport object. Code that holds a CSportObj pointer tells the classes apart by the
// kind number of GetObjType.
class CSportObj {
 public:
  enum Kind_E : int32_t {
    kStyle = 0,
    kTrack = 6,
    kUser = 7,
    kEquipment = 12,
    kMaintainRecord = 13,
    kLapAnalysis = 14,
    kLapPoint = 15,
    kLapValue = 16,
    kSplitValue = 17,
  };
  // Sport types 0 to 8; track filters use kAllSportTypes for every type.
  enum eSportType : int32_t {
    kCycling = 0,
    kRunning = 1,
    kHiking = 2,
    kMotorCycling = 3,
    kRowing = 4,
    kSkiing = 5,
    kMultiSport = 6,
    kCarRacing = 7,
    kOthers = 8,
    kAllSportTypes = 9,
  };

  virtual ~CSportObj() = default;
  virtual int GetObjType() const = 0;

  // The type whose stored name ("SportType") equals the text exactly; kOthers for any other text.
  static eSportType SportTypeFromName(const char16_t* name);
  // The stored name of a type; "Others" outside 0 .. 7.
  static const char16_t* GetSportTypeName(int32_t type);

 protected:
  CSportObj() = default;
  CSportObj(const CSportObj&) = default;
  CSportObj& operator=(const CSportObj&) = default;
};
