#include "ExchangeText.h"

#include <algorithm>
#include <charconv>
#include <cmath>

std::u16string FixedText(double value, int decimals) {
  // Room for the 309 digits of the largest double, the decimals, sign and point.
  char buffer[400];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  return std::u16string(buffer, result.ptr);
}

std::u16string IntText(int64_t value) { return ZeroPadded(value, 1); }

std::u16string TruncatedText(double value) {
  if (std::isnan(value)) return u"0";
  const double clamped = std::clamp(value, double{INT32_MIN}, double{INT32_MAX});
  return IntText(static_cast<int32_t>(clamped));
}

std::u16string ZeroPadded(int64_t value, int width) {
  char buffer[24];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::u16string digits(buffer, result.ptr);
  const bool negative = !digits.empty() && digits[0] == u'-';
  if (negative) digits.erase(0, 1);
  if (static_cast<int>(digits.size()) < width) digits.insert(0, width - digits.size(), u'0');
  return negative ? u"-" + digits : digits;
}

std::u16string IsoUtcTimeText(const utFileTime_C& time) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  if (!time.ToUtcParts(year, month, day, hour, minute, second, 0, milliseconds) || year < 0 || year > 9999)
    return std::u16string();
  return ZeroPadded(year, 4) + u"-" + ZeroPadded(month, 2) + u"-" + ZeroPadded(day, 2) + u"T" +
         ZeroPadded(hour, 2) + u":" + ZeroPadded(minute, 2) + u":" + ZeroPadded(second, 2) + u"Z";
}

std::u16string RightAligned(std::u16string text, int width) {
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), u' ');
  return text;
}

bool AppendText(utTextBuf_C& out, const std::u16string& text) {
  return text.empty() || out.Append(text.data(), static_cast<int>(text.size()));
}
