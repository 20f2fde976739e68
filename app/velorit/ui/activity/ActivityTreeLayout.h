#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "velorit/CSportDate.h"

class CSportTrack;

// One activity as the tree files it: its sport type and local start date.
struct ActivityEntry_S {
  CSportTrack* track = nullptr;
  int32_t sportType = 0;
  CSportDate date;
};

struct ActivityMonthNode_S {
  int32_t year = 0;
  int32_t month = 0;
  std::vector<size_t> entries;  // indexes into the entries laid out, by day, then in given order
};

struct ActivitySportNode_S {
  int32_t sportType = 0;
  std::vector<ActivityMonthNode_S> months;  // ascending
};

// The levels of the activity tree for entries in the order of the user's activity query: sport
// types in the order they first occur, their months ascending, each month's activities by day
// ascending and within a day in the given order. One pass over the sorted entries.
std::vector<ActivitySportNode_S> LayOutActivities(const std::vector<ActivityEntry_S>& entries);

// "%d/%d/%d" of year, month and day without leading zeros: the key of a calendar day.
QString ActivityDayText(const CSportDate& date);
// "%d/%d" of year and month: the label of a month node.
QString ActivityMonthText(int32_t year, int32_t month);
