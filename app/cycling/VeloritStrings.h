#pragma once

#include <cstdint>

#include "utLangString.h"

// Numbers of Velorit's string table. The texts of the shared logger windows are shown under the
// numbers of VeloritStrings.cpp (LoggerTextNumbers.h).
enum VeloritStringId : uint32_t {
  IDS_CLEARING_LOG = 398,
  IDS_STORAGE_EMPTY = 406,
};

// Makes Velorit's table the program's string table (LoadLangString, utLangString.h), with the
// numbers of the logger's texts in it.
void InstallVeloritStrings();
// Chooses the language of the texts at start: the "DisplayLanguage" setting when it is not 0, else
// the desktop's language, with 0 written so that the value exists.
void ApplyVeloritDisplayLanguage(uint16_t desktopLanguage);
