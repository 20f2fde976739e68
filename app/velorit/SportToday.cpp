/*
 * Supplies calendar dates without a time of day; when the clock cannot be split into local parts,
 * today is a default-constructed CSportDate.
 */
#include "velorit/SportToday.h"

#include "utFileTime.h"

CSportDate LocalToday() {
  utFileTime_C now;
  now.SetNow();
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  if (!now.ToLocalParts(year, month, day, hour, minute, second)) return CSportDate();
  return CSportDate(year, month, day);
}

CSportDate DateOfDayNumber(int32_t day) {
  CSportDateSpan span;
  DateFromDayNumber(span, day);
  return span.GetStart();
}
