#pragma once

#include <cstdint>

#include "utWString.h"

class QWidget;

// Asks the delete question of the string table with the name of what goes under it, No the default
// (also for Escape and the close box); true when the answer is Yes.
bool AskToDelete(QWidget* owner, uint32_t questionId, const utWString_C& name);
