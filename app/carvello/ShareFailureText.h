#pragma once

#include <cstdint>

#include "utWString.h"

// The message of a failed sharing call: the string `id` of the program's table (a text with a
// "%d" for the code and "\n" for its line breaks), the code filled in and the line breaks made,
// then a line that says in words what the code means (no connection, refused, server error, not
// logged in, an empty field; for a request that could not be signed, the crypto module's path and
// the loader's reason). Where the words say it, the text's first line is followed by them alone;
// other codes keep the whole text with the code.
utWString_C ShareFailureText(uint32_t id, int32_t code);
