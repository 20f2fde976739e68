#include "MtkHex.h"

namespace {

uint32_t Digit(char c) {
  if (c >= '0' && c <= '9') return static_cast<uint32_t>(c - '0');
  if (c >= 'A' && c <= 'F') return static_cast<uint32_t>(c - 'A' + 10);
  if (c >= 'a' && c <= 'f') return static_cast<uint32_t>(c - 'a' + 10);
  return 0;
}

}  // namespace

uint32_t MtkHexValue(const char* text, size_t length) {
  uint32_t value = 0;
  for (size_t i = 0; i < length; ++i) value = value * 16 + Digit(text[i]);
  return value;
}

size_t MtkHexDecode(const char* text, size_t length, uint8_t* bytes, size_t capacity) {
  const size_t count = length / 2;
  if (count > capacity) return 0;
  for (size_t i = 0; i < count; ++i)
    bytes[i] = static_cast<uint8_t>(Digit(text[2 * i]) << 4 | Digit(text[2 * i + 1]));
  return count;
}
