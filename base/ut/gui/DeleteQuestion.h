#pragma once

#include <cstdint>
#include <vector>

#include "utWString.h"

class QWidget;

// The delete question of the program's string table, followed by the name of each thing that goes,
// quoted, one to a line.
utWString_C DeleteQuestionText(uint32_t questionId, const std::vector<utWString_C>& names);

// Asks a yes-or-no question under the program's caption with No the default (also for Escape and
// the close box); true when the answer is Yes.
bool AskDefaultNo(QWidget* owner, const char16_t* caption, const utWString_C& question);

// The delete question with the names, asked with No the default.
bool AskToDelete(QWidget* owner, const char16_t* caption, uint32_t questionId, const std::vector<utWString_C>& names);
