/*
 * Fills the result record that a command owns: Reset clears it before the work, Finish or Done
 * sets the outcome, and Store copies that to the command manager.
 */
#include "cmdOutcome.h"

#include <memory>

namespace cmdOutcome {

cmdResult_S* Reset(cmdResult_S& outcome) {
  outcome.status = 0;
  outcome.result.Clear();
  return &outcome;
}

cmdResult_S* Finish(cmdResult_S& outcome, int32_t status, bool ok) {
  outcome.status = status;
  outcome.result.SetObject();
  outcome.result.ObjectSet(u"return", std::make_unique<utJsonValue_C>(ok ? u"true" : u"false"));
  return &outcome;
}

// Failure gives status 2, so it differs from the 0 that Reset leaves.
cmdResult_S* Done(cmdResult_S& outcome, bool ok) { return Finish(outcome, ok ? 1 : 2, ok); }

cmdResult_S* Store(cmdResult_S& outcome) {
  cmdMgr_C::Instance().SetResult(outcome.status, outcome.result);
  return &outcome;
}

void Journal(const char16_t* name) { Journal(name, utJsonValue_C()); }

void Journal(const char16_t* name, const utJsonValue_C& args) { cmdMgr_C::Instance().LogCall(name, &args); }

}  // namespace cmdOutcome
