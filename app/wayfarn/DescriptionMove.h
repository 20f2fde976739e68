#pragma once

#include <cstdint>

#include "utWString.h"

class vrkProject_C;

// Moves the descriptions a trip keeps under the display language's word for "Description"
// (localName) into the value definition "Description" (text, kind 12) of each type: every POI's
// text is moved first, then the old definition goes, so no POI loses its text. Nothing happens
// when localName is empty or already "Description". Returns the number of texts moved.
int32_t MoveDescriptions(vrkProject_C* project, const utWString_C& localName);
