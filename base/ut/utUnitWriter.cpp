#include "utUnitWriter.h"

#include <algorithm>
#include <cstdint>

#include "utUnicode.h"

std::string_view utUnitWriter_C::Mark() const {
  if (m_encoding == kUtf16Le) return "\xFF\xFE";
  if (m_encoding == kUtf8) return "\xEF\xBB\xBF";
  return {};
}

bool utUnitWriter_C::WriteMark(std::FILE* stream) const {
  const std::string_view mark = Mark();
  return mark.empty() || std::fwrite(mark.data(), 1, mark.size(), stream) == mark.size();
}

bool utUnitWriter_C::Put(std::FILE* stream, char16_t unit) {
  std::string bytes;
  Append(bytes, unit);
  return bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), stream) == bytes.size();
}

void utUnitWriter_C::Append(std::string& bytes, char16_t unit) {
  if (m_encoding == kUtf16Le) {
    if (unit == u'\n') bytes.append("\r\0", 2);
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
    return;
  }
  if (unit < 0x80) {
    bytes += static_cast<char>(unit);
    m_high = 0;
    return;
  }
  if (unit >= 0xD800 && unit < 0xDC00) {
    m_high = unit;
    return;
  }
  // A waiting high half pairs only with a low half; alone it is dropped.
  const bool paired = m_high != 0 && unit >= 0xDC00 && unit < 0xE000;
  char16_t pair[2] = {m_high, unit};
  const char16_t* source = paired ? pair : pair + 1;
  m_high = 0;
  uint8_t encoded[4];
  uint8_t* target = encoded;
  // An unpaired surrogate is left out.
  if (utUtf16ToUtf8(&source, pair + 2, &target, encoded + sizeof(encoded), utConvStrict) != utConvResult_E::kOk) return;
  bytes.append(reinterpret_cast<const char*>(encoded), static_cast<size_t>(target - encoded));
}

void utUnitWriter_C::Append(std::string& bytes, std::u16string_view units) {
  size_t i = 0;
  while (i < units.size()) {
    if (m_encoding == kUtf16Le || units[i] >= 0x80) {
      Append(bytes, units[i++]);
      continue;
    }
    size_t end = i;
    while (end < units.size() && units[end] < 0x80) ++end;
    // As one unit at a time: ASCII drops a waiting high half.
    m_high = 0;
    const size_t at = bytes.size();
    bytes.resize(at + (end - i));
    std::transform(units.begin() + static_cast<std::ptrdiff_t>(i),
                   units.begin() + static_cast<std::ptrdiff_t>(end),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   [](char16_t unit) { return static_cast<char>(unit); });
    i = end;
  }
}
