/*
 * Checks the message codes of the project hub and the payload of an object change. The first test
 * guards against two messages sharing a number, the second sends two changes through the real hub
 * to a registered listener and looks at what arrived.
 */
#include "carvello/CarvelloHubCodes.h"

#include <gtest/gtest.h>

#include <set>

#include "vrkObj.h"

namespace {

TEST(CarvelloHubCodes, EachCodeOfTheHubIsItsOwn) {
  const int32_t codes[] = {kHubRefresh,           kPrjHubProjectClosed,    kHubPlaceMarkSelected,
                           kHubRouteSelected,     kHubGraphPointChanged,   kPrjHubObjectChanged,
                           kHubDistanceUnitChanged, kHubShowPosition,      kHubLanguageChanged,
                           kHubCurrentPlanChanged, kHubMapEngineChanged};
  // A set drops duplicates, so its size falls below the array's as soon as two codes are equal. A
  // new code is covered once it is added to the array.
  EXPECT_EQ(std::set<int32_t>(std::begin(codes), std::end(codes)).size(), std::size(codes));
}

// A route's sub-code 2 names a removed route by its line's id and a renamed one by its line.
TEST(CarvelloHubCodes, RouteRemovedOrRenamedCarriesTheIdOrTheLine) {
  struct Heard {
    int32_t removedId = 0;
    vrkObj_C* renamed = nullptr;
  } heard;
  const int32_t listener = GetPrjMsgHub().Register(
      [](int32_t, int32_t code, utHubParam_C param, void* user) -> int32_t {
        const utHubObjectChange_S change = param.Read(kPrjHubObjectChanged);
        auto* h = static_cast<Heard*>(user);
        if (code != kPrjHubObjectChanged || change.kind != kPlanRouteRemovedOrRenamed) return 0;
        // The object pointer decides which form was sent: null means the id counts, as with 42
        // below.
        if (change.object)
          h->renamed = change.object;
        else
          h->removedId = change.id;
        return 0;
      },
      &heard);
  vrkLine_C line;
  utHubObjectChange_S removed{kPlanRouteRemovedOrRenamed, nullptr, 42};
  utHubObjectChange_S renamed{kPlanRouteRemovedOrRenamed, &line, 0};
  GetPrjMsgHub().Broadcast(-1, kPrjHubObjectChanged, removed);
  GetPrjMsgHub().Broadcast(-1, kPrjHubObjectChanged, renamed);
  // The listener holds a pointer to the local `heard`, so it has to leave the hub before this
  // function returns.
  GetPrjMsgHub().Unregister(listener);
  EXPECT_EQ(heard.removedId, 42);
  EXPECT_EQ(heard.renamed, &line);
}

}  // namespace
