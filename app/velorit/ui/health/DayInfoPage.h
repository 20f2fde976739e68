#pragma once

#include <cstdint>
#include <string>

#include "velorit/CSportDate.h"

class CSportDateRecord;
class CSportUser;
class duUnits_C;

// The settings a day page is written with.
struct DayInfoPageUnits_S {
  int32_t weightUnit = 0;  // 1 pounds, else kilograms
  int32_t heightUnit = 0;  // 1 inches, else centimetres
  const duUnits_C* units = nullptr;
  std::u16string imageFolder;  // address of the button pictures' folder, ending in "/"
};

// The page of one day of the health calendar: the workout totals, the health record with its
// diary button, the diet record with its button and the user's tracks of that day. Every text
// of the record and the tracks is written as text. The record and the user may be null.
std::u16string DayInfoPageText(const CSportDate& date, const CSportDateRecord* record, CSportUser* user,
                               const DayInfoPageUnits_S& settings);
