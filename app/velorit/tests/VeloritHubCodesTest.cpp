/*
 * Guards the numbers of the app hub and project hub notifications against duplicates. Each hub's
 * codes are put into a set, which drops repeats, so a set smaller than its array means two codes
 * share a number.
 */
#include "velorit/VeloritHubCodes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(VeloritHubCodes, EachCodeOfEachHubIsItsOwn) {
  // The list is kept by hand: a new code is checked only once it is added here.
  const int32_t app[] = {kAppHubUsersChanged,        kAppHubImportSaved,
                         kAppHubSportDataChanged,    kAppHubMapObjectChanged,
                         kAppHubEquipmentChanged,    kAppHubEquipmentSelected,
                         kAppHubActivitySelected,    kAppHubLanguageChanged,
                         kAppHubDistanceUnitChanged, kAppHubMapViewMoved,
                         kAppHubTrackPointChanged,   kAppHubTrackPositionChanged,
                         kAppHubChartMarksChanged,   kAppHubCalendarSelectionChanged,
                         kAppHubCalendarDayPicked,   kAppHubMapEngineChanged};
  EXPECT_EQ(std::set<int32_t>(std::begin(app), std::end(app)).size(), std::size(app));
  // Compared apart from the app hub, so the same number may occur in both.
  const int32_t project[] = {kPrjHubProjectOpened,   kPrjHubProjectClosed,       kPrjHubProjectReloaded,
                             kPrjHubPhotosChanged,   kPrjHubLineChosen,          kPrjHubTrackPointChanged,
                             kPrjHubObjectChanged,   kPrjHubDistanceUnitChanged, kPrjHubPositionChanged};
  EXPECT_EQ(std::set<int32_t>(std::begin(project), std::end(project)).size(), std::size(project));
}

}  // namespace
