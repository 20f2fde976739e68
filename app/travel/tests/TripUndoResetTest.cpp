/*
 * Checks that ClearUndoStacksWithTrip ties the undo history to the trip: a broadcast of a changed
 * or closed trip empties both stacks, another code does not.
 */
#include "TripUndoReset.h"

#include <gtest/gtest.h>

#include <memory>

#include "UndoStacks.h"
#include "WayfarnHubCodes.h"
#include "utMsgHub.h"

namespace {

class Edit : public UndoObj_V {
 public:
  void Undo() override {}
  void Redo() override {}
};

TEST(TripUndoResetTest, ClosingOrChangingTheTripEmptiesBothStacks) {
  ClearUndoStacksWithTrip();
  ClearUndoStacksWithTrip();
  for (const int32_t code : {kHubTripChanged, kPrjHubProjectClosed}) {
    SCOPED_TRACE(code);
    PushUndo(std::make_unique<Edit>());
    PushUndo(std::make_unique<Edit>());
    // Undoing one of the two edits leaves a record on each stack, so both checks below have
    // something to see emptied.
    UndoCmd();
    GetPrjMsgHub().Broadcast(0, code, nullptr);
    EXPECT_FALSE(CanUndo());
    EXPECT_FALSE(CanRedo());
  }
  // Other codes leave the history alone.
  PushUndo(std::make_unique<Edit>());
  int32_t zero = 0;
  GetPrjMsgHub().Broadcast(0, kHubContentChanged, &zero);
  EXPECT_TRUE(CanUndo());
  ClearUndoStacks();
}

}  // namespace
