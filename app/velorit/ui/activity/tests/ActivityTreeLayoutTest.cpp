/*
 * Checks how a flat list of activities is grouped into sport types, months and days, and how days
 * and months are written. Describe turns the grouped result into one line of text, so each case
 * compares a single string.
 */
#include <gtest/gtest.h>

#include <string>

#include "velorit/ui/activity/ActivityTreeLayout.h"

namespace {

// "type:year/month(indexes)" per node, in the layout's order.
std::string Describe(const std::vector<ActivitySportNode_S>& nodes) {
  std::string text;
  for (const ActivitySportNode_S& sport : nodes) {
    text += std::to_string(sport.sportType) + ":";
    for (const ActivityMonthNode_S& month : sport.months) {
      text += std::to_string(month.year) + "/" + std::to_string(month.month) + "(";
      // Indexes are written without a separator, so \"20\" means entry 2, then entry 0. This stays
      // readable only with fewer than eleven entries.
      for (size_t i : month.entries) text += std::to_string(i);
      text += ")";
    }
    text += " ";
  }
  return text;
}

TEST(ActivityTreeLayoutTest, SportTypesByFirstOccurrenceMonthsAndDaysAscendingQueryOrderWithinADay) {
  struct Case {
    const char* name;
    std::vector<ActivityEntry_S> entries;
    std::string expected;
  };
  // In the second case January 2009 reads 20 because entry 2 is the 1st and entry 0 the 2nd. In
  // the last, entry 1 is the earlier day, and entries 0 and 2 share a day and keep their order,
  // giving 102.
  const Case cases[] = {
      {"empty", {}, ""},
      {"one type over two years",
       {{nullptr, 0, {2009, 1, 2}}, {nullptr, 0, {2008, 12, 30}}, {nullptr, 0, {2009, 1, 1}}},
       "0:2008/12(1)2009/1(20) "},
      {"types in first-occurrence order, not by number",
       {{nullptr, 7, {2008, 5, 1}}, {nullptr, 1, {2008, 5, 2}}, {nullptr, 7, {2008, 4, 9}}},
       "7:2008/4(2)2008/5(0) 1:2008/5(1) "},
      {"one day keeps the given order",
       {{nullptr, 3, {2008, 5, 3}}, {nullptr, 3, {2008, 5, 1}}, {nullptr, 3, {2008, 5, 3}}},
       "3:2008/5(102) "},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(LayOutActivities(c.entries)), c.expected) << c.name;
}

TEST(ActivityTreeLayoutTest, DayAndMonthTextsHaveNoLeadingZeros) {
  EXPECT_EQ(ActivityDayText(CSportDate(2008, 5, 3)).toStdString(), "2008/5/3");
  EXPECT_EQ(ActivityDayText(CSportDate(2010, 12, 31)).toStdString(), "2010/12/31");
  EXPECT_EQ(ActivityMonthText(2008, 5).toStdString(), "2008/5");
}

}  // namespace
