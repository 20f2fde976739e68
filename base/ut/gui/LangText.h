#pragma once

#include <QString>
#include <cstdint>
#include <initializer_list>

#include "utLangString.h"

// A text of the string classes for a widget.
QString LangQString(const utWString_C& text);
// The program's string-table text of a number in the display language, for a widget.
QString LangText(uint32_t id);
// The same text with its %d and %s filled by FormatLangString.
QString LangText(uint32_t id, std::initializer_list<utLangArg_S> args);
