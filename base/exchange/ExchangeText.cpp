/*
 * Turns numbers, heights, times and padded columns into UTF-16 text whose digits do not depend on
 * the process locale. FixedChars formats decimals with integer arithmetic where the value is small
 * enough and leaves the rest to std::to_chars; FixedText wraps it, and HeightText hands that a
 * cleaned-up value. Whole numbers go through ZeroPadded, which IntText calls with width 1 and
 * TruncatedText reaches after clamping. The functions share no state, so their calls need no
 * order.
 */
#include "ExchangeText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

char* FixedChars(char* first, char* last, double value, int decimals) {
  // Below 1e9 with at most nine decimals the exact binary value times 10^decimals fits 128 bits
  // and its rounded whole part 64; it is rounded as printf rounds, to nearest and a tie to even.
  constexpr uint64_t kPowers[10] = {1,      10,      100,      1000,      10000,
                                    100000, 1000000, 10000000, 100000000, 1000000000};
  // NaN and infinity fail the comparison with 1e9 and so take the library path too. The fast path
  // needs at most 21 characters: sign, ten whole digits (999999999.9 can round up to 1000000000),
  // point and nine decimals.
  if (decimals < 0 || decimals > 9 || !(std::fabs(value) < 1e9) || last - first < 32)
    return std::to_chars(first, last, value, std::chars_format::fixed, decimals).ptr;
  const auto bits = std::bit_cast<uint64_t>(value);
  const int exponent = static_cast<int>(bits >> 52 & 0x7ff);
  // A normal double has an implied leading 1 bit that is not stored; exponent 0 (zero and
  // subnormals) has none and scales like exponent 1.
  const uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (exponent != 0 ? uint64_t{1} << 52 : 0);
  // value = ±mantissa * 2^-shift, with shift above 0 below 1e9.
  const int shift = 1075 - std::max(exponent, 1);
  const uint64_t scale = kPowers[decimals];
  uint64_t rounded = 0;
  // From a shift of 128 on the value is below 2^-75 and rounds to 0 at any of these decimals,
  // while shifting a 128-bit number that far would be undefined.
  if (shift < 128) {
    const unsigned __int128 scaled = static_cast<unsigned __int128>(mantissa) * scale;
    rounded = static_cast<uint64_t>(scaled >> shift);
    const unsigned __int128 rest = scaled & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    // 0.125 at two decimals scales to 12.5, a tie with 12 even, and stays 0.12; 0.375 scales to
    // 37.5 and goes up to 0.38.
    if (rest > half || (rest == half && (rounded & 1) != 0)) ++rounded;
  }
  // The writers' usual decimals divide by a constant, which compiles to a multiplication.
  uint64_t whole = 0, fraction = 0;
  switch (decimals) {
    case 6:
      whole = rounded / 1000000, fraction = rounded % 1000000;
      break;
    case 9:
      whole = rounded / 1000000000, fraction = rounded % 1000000000;
      break;
    default:
      whole = rounded / scale, fraction = rounded % scale;
      break;
  }
  char* out = first;
  // The sign bit is tested, not value < 0, so -0.0 and negatives that round to zero keep their '-'
  // as in printf.
  if (bits >> 63) *out++ = '-';
  out = std::to_chars(out, last, whole).ptr;
  if (decimals == 0) return out;
  *out++ = '.';
  char digits[10];
  const char* end = std::to_chars(digits, digits + sizeof digits, fraction).ptr;
  const auto count = static_cast<int>(end - digits);
  // to_chars drops the fraction's leading zeros: 1.05 at six decimals leaves 50000, five digits,
  // so one '0' goes in front to give 1.050000.
  std::memset(out, '0', static_cast<size_t>(decimals - count));
  std::memcpy(out + decimals - count, digits, static_cast<size_t>(count));
  return out + decimals;
}

std::u16string FixedText(double value, int decimals) {
  // Room for the 309 digits of the largest double, the decimals, sign and point.
  char buffer[kFixedCharsMax];
  return std::u16string(buffer, FixedChars(buffer, buffer + sizeof buffer, value, decimals));
}

std::u16string HeightText(double metres) {
  const auto held = static_cast<float>(metres);
  if (!std::isfinite(metres) || static_cast<double>(held) != metres) return FixedText(metres, 6);
  char shortest[32];
  const char* end = std::to_chars(shortest, shortest + sizeof shortest, held).ptr;
  double decimal = metres;
  // Reading the float's shortest digits back as a double gives the double nearest to 72.8 instead
  // of the widened float, so six decimals show no noise.
  std::from_chars(shortest, end, decimal);
  return FixedText(decimal, 6);
}

std::u16string IntText(int64_t value) { return ZeroPadded(value, 1); }

std::u16string TruncatedText(double value) {
  // NaN has to go first: clamp would pass it through, and converting it to an integer is
  // undefined. The clamp does the same service for large values, so 1e12 gives 2147483647.
  if (std::isnan(value)) return u"0";
  const double clamped = std::clamp(value, double{INT32_MIN}, double{INT32_MAX});
  return IntText(static_cast<int32_t>(clamped));
}

std::u16string ZeroPadded(int64_t value, int width) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::u16string digits(buffer, result.ptr);
  const bool negative = !digits.empty() && digits[0] == u'-';
  // The sign comes off before padding and does not count towards the width: -5 at width 3 becomes
  // -005.
  if (negative) digits.erase(0, 1);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), u'0');
  return negative ? u"-" + digits : digits;
}

std::u16string IsoUtcTimeText(const utFileTime_C& time) {
  char text[kIsoTimeChars];
  return IsoUtcTimeChars(time, text) ? std::u16string(text, text + kIsoTimeChars) : std::u16string();
}

bool IsoUtcTimeChars(const utFileTime_C& time, char* out) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  if (!time.ToUtcParts(year, month, day, hour, minute, second, 0, milliseconds) || year < 0 || year > 9999)
    return false;
  // Fills the digits from last to first, then the separator, and moves out past both; the six
  // calls write 5 + 3 + 3 + 3 + 3 + 3 = 20 characters, which is kIsoTimeChars.
  auto put = [&out](int value, int digits, char after) {
    for (int i = digits - 1; i >= 0; --i, value /= 10) out[i] = static_cast<char>('0' + value % 10);
    out[digits] = after;
    out += digits + 1;
  };
  put(year, 4, '-');
  put(month, 2, '-');
  put(day, 2, 'T');
  put(hour, 2, ':');
  put(minute, 2, ':');
  put(second, 2, 'Z');
  return true;
}

std::u16string RightAligned(std::u16string text, int width) {
  // A longer text is returned uncut; without the check the unsigned difference would wrap to a
  // huge count.
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), u' ');
  return text;
}

bool AppendText(utTextBuf_C& out, const std::u16string& text) {
  return text.empty() || out.Append(text.data(), static_cast<int>(text.size()));
}
