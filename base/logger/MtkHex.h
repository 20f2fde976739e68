#pragma once

#include <cstddef>
#include <cstdint>

// Hexadecimal texts of the MTK logger replies. A character that is not a hexadecimal digit counts
// as 0, as the loggers' own readers take it.
uint32_t MtkHexValue(const char* text, size_t length);
// Decodes pairs of digits (high nibble first) of the text, cut to an even length, into bytes; the
// number of bytes written. Nothing is decoded when the bytes would not fit the buffer.
size_t MtkHexDecode(const char* text, size_t length, uint8_t* bytes, size_t capacity);
