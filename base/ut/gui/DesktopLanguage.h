#pragma once

#include <cstdint>

// The desktop's language as far as the string tables carry it: Chinese (Taiwan) for a Traditional
// Chinese desktop, English (United States) for every other.
uint16_t DesktopLanguage();
