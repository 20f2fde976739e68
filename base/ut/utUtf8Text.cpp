#include "utUtf8Text.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "utUnicode.h"

namespace {

// Converts with the strict `convert`, putting `replacement` in place of each unit that does not
// convert and going on after it. `perUnit` is the most target units one source unit needs.
template <typename From, typename To, typename Convert>
std::vector<To> ConvertAll(const From* begin, const From* end, Convert convert, std::vector<To> replacement,
                           size_t perUnit) {
  std::vector<To> out(static_cast<size_t>(end - begin) * perUnit + 1);
  const From* source = begin;
  To* target = out.data();
  To* const targetEnd = out.data() + out.size();
  while (source < end) {
    const utConvResult_E result = convert(&source, end, &target, targetEnd, utConvStrict);
    if (result == utConvResult_E::kOk || result == utConvResult_E::kTargetExhausted) break;
    for (To unit : replacement) *target++ = unit;
    // A sequence cut by the end of the text stands for one character.
    if (result == utConvResult_E::kSourceExhausted) break;
    ++source;
  }
  out.resize(static_cast<size_t>(target - out.data()));
  return out;
}

}  // namespace

std::u16string utFromUtf8(std::string_view text) {
  // The plain ASCII lead, most texts whole, needs no decoding: each byte is its character.
  const auto plainEnd =
      std::find_if(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
  std::u16string out(text.begin(), plainEnd);
  if (plainEnd == text.end()) return out;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  // UTF-16 takes at most 1 unit per UTF-8 byte, as does the replacement of a byte.
  const std::vector<char16_t> units = ConvertAll<uint8_t, char16_t>(
      bytes + (plainEnd - text.begin()), bytes + text.size(), utUtf8ToUtf16, {u'\uFFFD'}, 1);
  out.append(units.begin(), units.end());
  return out;
}

std::string utToUtf8(std::u16string_view text) {
  // UTF-8 takes at most 3 bytes per UTF-16 unit, as does the replacement of a unit.
  const std::vector<uint8_t> bytes = ConvertAll<char16_t, uint8_t>(text.data(), text.data() + text.size(),
                                                                   utUtf16ToUtf8, {0xEF, 0xBF, 0xBD}, 3);
  return std::string(bytes.begin(), bytes.end());
}
