/*
 * Ties the undo stacks to the project hub: one static object registers a callback that empties
 * them on two hub codes, and unregisters it when the object is destroyed at process exit.
 */
#include "wayfarn/TripUndoReset.h"

#include "UndoStacks.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "utMsgHub.h"

namespace {

class TripUndoReset {
 public:
  TripUndoReset() { m_listener = GetPrjMsgHub().Register(&TripUndoReset::OnHub, nullptr); }
  ~TripUndoReset() { GetPrjMsgHub().Unregister(m_listener); }
  TripUndoReset(const TripUndoReset&) = delete;
  TripUndoReset& operator=(const TripUndoReset&) = delete;

 private:
  static int32_t OnHub(int32_t, int32_t code, utHubParam_C, void*) {
    if (code == kHubTripChanged || code == kPrjHubProjectClosed) ClearUndoStacks();
    return 0;
  }

  int32_t m_listener = 0;
};

}  // namespace

void ClearUndoStacksWithTrip() { static TripUndoReset reset; }
