#include "CmdOutcome.h"

#include <memory>

cmdResult_S& ResetOutcome(cmdResult_S& outcome) {
  outcome.status = 0;
  outcome.result.Clear();
  return outcome;
}

cmdResult_S* FinishOutcome(cmdResult_S& outcome, int32_t status, bool ok) {
  outcome.status = status;
  outcome.result.SetObject();
  outcome.result.ObjectSet(u"return", std::make_unique<utJsonValue_C>(ok ? u"true" : u"false"));
  return &outcome;
}

cmdResult_S* FinishAndHandOver(cmdResult_S& outcome, int32_t status, bool ok) {
  FinishOutcome(outcome, status, ok);
  cmdMgr_C::Instance().SetResult(outcome.status, outcome.result);
  return &outcome;
}

void JournalCall(const char16_t* name) { JournalCall(name, utJsonValue_C()); }

void JournalCall(const char16_t* name, const utJsonValue_C& args) { cmdMgr_C::Instance().LogCall(name, &args); }
