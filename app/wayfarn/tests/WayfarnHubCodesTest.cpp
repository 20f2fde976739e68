/*
 * Checks that the numbers by which hub messages are told apart do not collide. Each test puts its
 * constants into a std::set, which drops duplicates, and compares the set's size with the array's.
 * The arrays are written by hand, so a new constant is covered once it is added here.
 */
#include "wayfarn/WayfarnHubCodes.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(WayfarnHubCodes, EachCodeOfTheHubIsItsOwn) {
  const int32_t codes[] = {kHubTripChanged,        kPrjHubProjectClosed,     kHubContentChanged,
                           kHubPhotosChanged,      kHubPhotoPicked,          kHubMediaChanged,
                           kHubMediaPicked,        kHubPlaceMarkSelected,    kHubTrackSelected,
                           kHubTrackPointChanged,  kPrjHubObjectChanged,     kHubDistanceUnitChanged,
                           kHubPositionChanged,    kHubLanguageChanged,      kHubTimeZoneChanged,
                           kHubPhotoBalloon,       kHubDestinationsImported, kHubDestinationsReloaded,
                           kHubMapViewChanged,     kHubMapEngineChanged};
  // If two of the 20 codes had the same value, the set would hold 19 and the check would fail.
  EXPECT_EQ(std::set<int32_t>(std::begin(codes), std::end(codes)).size(), std::size(codes));
}

TEST(WayfarnHubCodes, ObjectChangeKindsAreTheirOwn) {
  const int32_t kinds[] = {kTripObjectEdited,   kTripLineAdded,     kTripLineRemoved,
                           kTripPlaceMarkAdded, kTripPlaceMarkRemoved, kTripLineCleaned,
                           kTripWayPointMoved,  kTripPhotoTimesChanged};
  EXPECT_EQ(std::set<int32_t>(std::begin(kinds), std::end(kinds)).size(), std::size(kinds));
}

}  // namespace
