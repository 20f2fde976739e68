#pragma once

#include <cstdarg>
#include <cstdint>

#include "utLangString.h"

// The English text that the logger dialogs show for a progress stage of LoggerProgress.h; null for
// stage 110, which shows the text it comes with, and for a number outside 101..114.
const char16_t* LoggerStageText(int stage);

// Fills the text of a stage other than 110 (FormatLangString) with the integer arguments that the stage comes
// with (one for 102..105, two for 112, none for the others); nothing else is read from the list. A
// "%dth" takes the number's English suffix ("Scan 2nd comport ... ").
utWString_C FormatLoggerStage(const char16_t* text, int stage, va_list args);
