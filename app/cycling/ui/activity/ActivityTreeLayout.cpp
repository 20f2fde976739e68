/*
 * Groups a flat list of activities into sport types, months and entries for the tree. Sport types
 * keep the order of their first occurrence, and the dates rise within each; the nodes hold indexes
 * into the caller's list, so they are valid only while that list stays unchanged.
 */
#include "ActivityTreeLayout.h"

#include <algorithm>
#include <numeric>

std::vector<ActivitySportNode_S> LayOutActivities(const std::vector<ActivityEntry_S>& entries) {
  // Rank of each sport type by its first occurrence.
  std::vector<int32_t> types;
  std::vector<size_t> rank(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    const auto found = std::find(types.begin(), types.end(), entries[i].sportType);
    // Types 2, 1, 2 get the ranks 0, 1, 0.
    rank[i] = static_cast<size_t>(found - types.begin());
    if (found == types.end()) types.push_back(entries[i].sportType);
  }
  std::vector<size_t> order(entries.size());
  std::iota(order.begin(), order.end(), size_t{0});
  // Stable, so activities of the same date keep the order of the list.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    if (rank[a] != rank[b]) return rank[a] < rank[b];
    return entries[a].date < entries[b].date;
  });
  std::vector<ActivitySportNode_S> nodes;
  for (size_t index : order) {
    const ActivityEntry_S& entry = entries[index];
    // Comparing with the last node is enough because the sort put equal types, and equal months
    // within them, next to each other.
    if (nodes.empty() || nodes.back().sportType != entry.sportType) nodes.push_back({entry.sportType, {}});
    std::vector<ActivityMonthNode_S>& months = nodes.back().months;
    const int32_t year = entry.date.GetYear(), month = entry.date.GetMonth();
    if (months.empty() || months.back().year != year || months.back().month != month)
      months.push_back({year, month, {}});
    months.back().entries.push_back(index);
  }
  return nodes;
}

QString ActivityDayText(const CSportDate& date) {
  return ActivityMonthText(date.GetYear(), date.GetMonth()) + QLatin1Char('/') + QString::number(date.GetDay());
}

QString ActivityMonthText(int32_t year, int32_t month) {
  return QString::number(year) + QLatin1Char('/') + QString::number(month);
}
