/*
 * Turns a flat list of activities into the levels of the tree: sport type, month, activity.
 * Entries are first grouped by type, then each group is put in date order and cut into months. The
 * nodes hold indexes into the caller's list, so they are valid only as long as that list keeps its
 * order.
 */
#include "velorit/ui/activity/ActivityTreeLayout.h"

#include <algorithm>

std::vector<ActivitySportNode_S> LayOutActivities(const std::vector<ActivityEntry_S>& entries) {
  // The entries of each sport type in the given order, the types as they first occur.
  std::vector<ActivitySportNode_S> nodes;
  // Runs parallel to nodes: ofType[k] lists the entries of nodes[k].
  std::vector<std::vector<size_t>> ofType;
  for (size_t i = 0; i < entries.size(); ++i) {
    const int32_t type = entries[i].sportType;
    const auto found = std::find_if(nodes.begin(), nodes.end(), [type](const ActivitySportNode_S& node) {
      return node.sportType == type;
    });
    // Taken before the push, which may invalidate the iterator. For a new type it equals the old
    // size, the very place the new node gets.
    const auto at = static_cast<size_t>(found - nodes.begin());
    if (found == nodes.end()) {
      nodes.push_back({type, {}});
      ofType.emplace_back();
    }
    ofType[at].push_back(i);
  }
  const auto byDate = [&entries](size_t a, size_t b) { return entries[a].date < entries[b].date; };
  for (size_t at = 0; at < nodes.size(); ++at) {
    std::vector<size_t>& order = ofType[at];
    // The user's query gives the entries by start time: mostly in date order already.
    if (!std::is_sorted(order.begin(), order.end(), byDate))
      std::stable_sort(order.begin(), order.end(), byDate);
    std::vector<ActivityMonthNode_S>& months = nodes[at].months;
    // In date order a month's entries are adjacent, so comparing with the last node is enough:
    // 2024/1/7, 2024/1/9, 2024/2/1 give two nodes.
    for (size_t index : order) {
      const int32_t year = entries[index].date.GetYear(), month = entries[index].date.GetMonth();
      if (months.empty() || months.back().year != year || months.back().month != month)
        months.push_back({year, month, {}});
      months.back().entries.push_back(index);
    }
  }
  return nodes;
}

QString ActivityDayText(const CSportDate& date) {
  return ActivityMonthText(date.GetYear(), date.GetMonth()) + QLatin1Char('/') + QString::number(date.GetDay());
}

QString ActivityMonthText(int32_t year, int32_t month) {
  return QString::number(year) + QLatin1Char('/') + QString::number(month);
}
