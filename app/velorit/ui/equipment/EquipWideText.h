#pragma once

#include <QString>

#include "utWString.h"

// A widget's text as the model's string.
inline utWString_C EquipWideText(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }
