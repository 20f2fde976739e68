#include "owXML.h"

#include <algorithm>

#include "utUnicode.h"

namespace {

constexpr uint64_t kHighBits = 0x8080808080808080ull;

// Bytes in the UTF-8 sequence that starts with lead (1 for a stray byte, which becomes U+FFFD).
size_t SequenceBytes(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

size_t owUtf8ToUtf16(const char* utf8, size_t bytes, char16_t* out) {
  const auto* src = reinterpret_cast<const unsigned char*>(utf8);
  const unsigned char* end = src + bytes;
  char16_t* dst = out;
  while (src < end) {
    // Runs of ASCII, most of any XML file, go eight bytes at a time.
    while (end - src >= 8) {
      uint64_t word;
      std::memcpy(&word, src, sizeof word);
      if (word & kHighBits) break;
      for (int i = 0; i < 8; ++i) dst[i] = src[i];
      src += 8;
      dst += 8;
    }
    if (src == end) break;
    if (*src < 0x80) {
      *dst++ = *src++;
      continue;
    }
    const unsigned char* sequenceEnd = src + std::min(SequenceBytes(*src), static_cast<size_t>(end - src));
    char16_t* target = dst;
    const utConvResult_E result =
        utUtf8ToUtf16(&src, sequenceEnd, &target, dst + (sequenceEnd - src), utConvLenient);
    dst = target;
    if (result != utConvResult_E::kOk && src < sequenceEnd) {
      *dst++ = 0xFFFD;
      ++src;
    }
  }
  return static_cast<size_t>(dst - out);
}

char16_t* owXmlUtf16_C::Reserve(size_t units) {
  if (m_units.size() < units) m_units.resize(units);
  return m_units.data();
}

const char16_t* owXmlUtf16_C::Text(const char* utf8) {
  const size_t bytes = std::strlen(utf8);
  char16_t* out = Reserve(bytes + 1);
  out[owUtf8ToUtf16(utf8, bytes, out)] = 0;
  return out;
}

const char16_t* owXmlUtf16_C::Data(const char* utf8, int bytes, int* count) {
  const size_t n = bytes > 0 ? static_cast<size_t>(bytes) : 0;
  char16_t* out = Reserve(n + 1);
  const size_t units = owUtf8ToUtf16(utf8, n, out);
  out[units] = 0;
  *count = static_cast<int>(units);
  return out;
}

const char16_t** owXmlUtf16_C::Element(const char* name, const char** attrs, const char16_t** nameOut) {
  // Size everything first, so that the pointers handed out stay put; each text is measured once.
  size_t texts = 0;
  while (attrs[texts]) ++texts;
  m_lengths.resize(texts + 1);
  m_lengths[0] = std::strlen(name);
  size_t total = m_lengths[0] + 1;
  for (size_t i = 0; i < texts; ++i) total += (m_lengths[i + 1] = std::strlen(attrs[i])) + 1;
  char16_t* out = Reserve(total);

  auto put = [&out](const char* utf8, size_t bytes) {
    const char16_t* start = out;
    out += owUtf8ToUtf16(utf8, bytes, out);
    *out++ = 0;
    return start;
  };
  *nameOut = put(name, m_lengths[0]);
  m_attrs.resize(texts + 2);
  for (size_t i = 0; i < texts; ++i) m_attrs[i] = put(attrs[i], m_lengths[i + 1]);
  m_attrs[texts] = nullptr;
  m_attrs[texts + 1] = nullptr;
  return m_attrs.data();
}
