#pragma once

#include <cstdint>

#include "cmdMgr.h"

// The outcome conventions of the command objects' work operations.
namespace cmdOutcome {

// Status 0 and an empty result: what every run starts with.
cmdResult_S* Reset(cmdResult_S& outcome);
// The status and an object whose "return" is "true" or "false".
cmdResult_S* Finish(cmdResult_S& outcome, int32_t status, bool ok);
// Status 1 "true" when ok, else 2 "false".
cmdResult_S* Done(cmdResult_S& outcome, bool ok);
// Copies the outcome into the command manager's last outcome and returns it.
cmdResult_S* Store(cmdResult_S& outcome);
// Journals a call without parameters, or with the given argument value.
void Journal(const char16_t* name);
void Journal(const char16_t* name, const utJsonValue_C& args);

}  // namespace cmdOutcome
