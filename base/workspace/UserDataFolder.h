#pragma once

#include "utWString.h"

// Velorit's folder in the user's data folder ($XDG_DATA_HOME, by default ~/.local/share), with a
// trailing separator. The install folder is read-only, so working copies live here.
utWString_C UserDataFolder();
// The same folder of another program of the suite ("Wayfarn").
utWString_C UserDataFolder(const char16_t* program);
