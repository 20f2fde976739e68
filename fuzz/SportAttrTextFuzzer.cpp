// The sport database's stored attribute texts (numbers, pairs, dates, times, durations, lists of
// identifiers) on any text, and the calendar and time reckoning that the stored values reach.
#include <vector>

#include "velorit/CSportDate.h"
#include "FuzzInput.h"
#include "velorit/SportAttributes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const utWString_C text(fuzz::Units(data, size).c_str());
  int32_t number = 0;
  double real = 0;
  bool flag = false;
  int32_t a = 0;
  int32_t b = 0;
  CSportDate date;
  SportTime time = 0;
  SportDuration span = 0;
  SportAttrText::ToInt(text, number);
  SportAttrText::ToDouble(text, real);
  SportAttrText::ToBool(text, flag);
  SportAttrText::ToPair(text, a, b);
  SportAttrText::ToDate(text, date);
  SportAttrText::ToTime(text, time);
  SportAttrText::ToDuration(text, span);
  const std::vector<int32_t> ids = SportAttrText::ToIdList(text);
  SportAttrText::FromIdList(ids);
  SportAttrText::FromDuration(span);

  date.IsValid();
  date.GetDayNumber();
  date.GetWeekNumber();
  CSportDateSpan month;
  month.SetMonthIndex(date.GetMonthIndex());
  CSportDateSpan week;
  week.SetWeek(number);
  CSportDateSpan day;
  DateFromDayNumber(day, b);
  CSportDateSpan::FromPeriod(date, a);
  WeekSpanOf(date);
  MonthSpanOf(date);
  std::vector<CSportDateSpan> weeks;
  WeeksOfMonth(weeks, date.GetYear(), date.GetMonth());
  FileTimeToDate(DateToFileTime(date));
  FileTimeToLocalParts(time, a, (b & 1) != 0);
  FileTimeToDate(SubtractSpan(time, span));
  SplitDuration(span);
  RangeHours(time, SubtractSpan(time, span));
  return 0;
}
