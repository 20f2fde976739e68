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

std::u16string ElevationText(double metres) {
  std::u16string text = FixedText(metres, 4);
  if (text.find(u'.') == std::u16string::npos) return text;
  while (text.back() == u'0') text.pop_back();
  if (text.back() == u'.') text.pop_back();
  return text == u"-0" ? u"0" : text;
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
  char text[kIsoTimeChars];
  return IsoUtcTimeChars(time, text) ? std::u16string(text, text + kIsoTimeChars) : std::u16string();
}

bool IsoUtcTimeChars(const utFileTime_C& time, char* out) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, milliseconds = 0;
  if (!time.ToUtcParts(year, month, day, hour, minute, second, 0, milliseconds) || year < 0 || year > 9999)
    return false;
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
  if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), u' ');
  return text;
}

bool AppendText(utTextBuf_C& out, const std::u16string& text) {
  return text.empty() || out.Append(text.data(), static_cast<int>(text.size()));
}
