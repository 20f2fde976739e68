#pragma once

#include <cstdint>

#include "cmdMgr.h"

// The steps every command operation shares: an outcome record reset before anything else, a
// journal line, and the status with its "return" item at the end.

// Status 0 and an empty result.
cmdResult_S& ResetOutcome(cmdResult_S& outcome);
// The status, and the result turned into an object whose "return" is "true" or "false".
cmdResult_S* FinishOutcome(cmdResult_S& outcome, int32_t status, bool ok);
// FinishOutcome, then the outcome handed to the command manager as its last one.
cmdResult_S* FinishAndHandOver(cmdResult_S& outcome, int32_t status, bool ok);
// The command's journal line with an empty argument value, or with the given one.
void JournalCall(const char16_t* name);
void JournalCall(const char16_t* name, const utJsonValue_C& args);
