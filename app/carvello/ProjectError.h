#pragma once

#include <cstdint>

#include "utWString.h"

// Messages of the workspace result codes 1 to 24, from the program's string table (CarvelloStrings.h). Codes
// 9, 12, 14, 16, 23 and 24 have no place for the name; 0 and codes above 24 have no message.
utWString_C ProjectErrorText(const utWString_C& name, int32_t code);

// Shows the message of a code through the program's message sink (an OK box with the error icon);
// nothing for a code without a message or before a sink is set.
using ProjectErrorSink_F = void (*)(const utWString_C& text);
void SetProjectErrorSink(ProjectErrorSink_F sink);
void ShowProjectError(const utWString_C& name, int32_t code);
// The message of the code with the file and the reason on a line of its own (when known).
utWString_C ProjectErrorText(const utWString_C& name, int32_t code, const utWString_C& failure);
void ShowProjectError(const utWString_C& name, int32_t code, const utWString_C& failure);
