/*
 * Checks that a trip change or a project close, broadcast on the project hub, empties undo and
 * redo.
 */
#include "wayfarn/TripUndoReset.h"

#include <gtest/gtest.h>

#include <memory>

#include "UndoStacks.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "utMsgHub.h"

namespace {

class Edit : public UndoObj_V {
 public:
  void Undo() override {}
  void Redo() override {}
};

TEST(TripUndoResetTest, ClosingOrChangingTheTripEmptiesBothStacks) {
  // The second call covers repeated registration.
  ClearUndoStacksWithTrip();
  ClearUndoStacksWithTrip();
  for (const utHubCode_T<void> code : {kHubTripChanged, kPrjHubProjectClosed}) {
    SCOPED_TRACE(code);
    PushUndo(std::make_unique<Edit>());
    PushUndo(std::make_unique<Edit>());
    // Two pushes and one undo leave an edit on each stack, so neither check below can pass on a
    // stack that was empty anyway.
    UndoCmd();
    GetPrjMsgHub().Broadcast(0, code);
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
  }
  // Other codes leave the history alone.
  PushUndo(std::make_unique<Edit>());
  GetPrjMsgHub().Broadcast(0, kHubContentChanged, 0);
  EXPECT_TRUE(CanUndo());
  ClearUndoStacks();
}

}  // namespace
