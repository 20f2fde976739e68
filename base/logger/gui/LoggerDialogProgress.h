#pragma once

#include <cstdarg>

#include "utWString.h"

// The line shown for a progress stage, filled with the arguments the stage comes with (stage 110
// shows its text as it stands); false for a stage outside 101..114.
bool LoggerStageLine(int stage, va_list args, utWString_C& line);

// Progress callback of the logger dialogs; the user data is the dialog's CPDlgThread. Answers
// false once Cancel was pressed and for a stage outside 101..114; otherwise shows the stage's text
// as the second line and moves the bar to the percent.
bool LoggerDialogProgress(int percent, void* userData, int stage, ...);
