#include "duGeoAngle.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "duTruncate.h"
#include "utText.h"

namespace {

constexpr double kBias = 1e-8;
// How far beyond +-90 or +-180 degrees a read value may lie (about a centimetre).
constexpr double kLimitSlack = 1e-7;
constexpr const char* kNumberChars = "0123456789.";
constexpr const char* kConversionLetters = "HDMSChdmsc%";
// Widths and precisions beyond three digits could only pad past the 127 characters kept.
constexpr size_t kMaxFlagDigits = 3;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Flags, width and precision only: anything else could make printf read what it is not given.
bool IsPlainFlags(const std::string& flags) {
  size_t i = 0;
  while (i < flags.size() && std::string_view("-+ #0").find(flags[i]) != std::string_view::npos) ++i;
  size_t digits = 0;
  while (i < flags.size() && IsDigit(flags[i])) ++i, ++digits;
  if (digits > kMaxFlagDigits) return false;
  if (i < flags.size() && flags[i] == '.') {
    ++i;
    digits = 0;
    while (i < flags.size() && IsDigit(flags[i])) ++i, ++digits;
    if (digits > kMaxFlagDigits) return false;
  }
  return i == flags.size();
}

// One field printed through "%<flags><conversion>" into 128 characters, cut at 127.
template <typename T>
std::string PrintField(const std::string& flags, char conversion, T value) {
  const std::string format = "%" + flags + conversion;
  char buffer[128];
  const int n = std::snprintf(buffer, sizeof buffer, format.c_str(), value);
  return n < 0 ? std::string() : std::string(buffer);
}

struct Piece {
  std::string literal;
  char letter = 0;    // 0 for a literal piece
  std::string flags;  // flags, width and precision
};

Piece Literal(std::string text) {
  Piece piece;
  piece.literal = std::move(text);
  return piece;
}

// Splits a pattern into literal text and conversions; a conversion with more than flags, width
// and precision between '%' and its letter stays literal text.
std::vector<Piece> SplitPattern(const std::string& pattern) {
  std::vector<Piece> pieces;
  size_t i = 0;
  while (i < pattern.size()) {
    const size_t percent = pattern.find('%', i);
    if (percent == std::string::npos) {
      pieces.push_back(Literal(pattern.substr(i)));
      break;
    }
    if (percent > i) pieces.push_back(Literal(pattern.substr(i, percent - i)));
    const size_t letter = pattern.find_first_of(kConversionLetters, percent + 1);
    if (letter == std::string::npos) {
      pieces.push_back(Literal(pattern.substr(percent)));
      break;
    }
    Piece piece{"", pattern[letter], pattern.substr(percent + 1, letter - percent - 1)};
    const bool numeric = std::string_view("DCMSdcms").find(piece.letter) != std::string_view::npos;
    if (numeric && !IsPlainFlags(piece.flags)) piece = Literal(pattern.substr(percent, letter - percent + 1));
    pieces.push_back(piece);
    i = letter + 1;
  }
  return pieces;
}

// True when a decimal field prints as 60 or more at its precision.
bool PrintsSixty(const std::string& flags, double value) {
  return utAtof(PrintField(flags, 'f', value).c_str()) >= 60.0;
}

double Fraction(double v) { return v - std::trunc(v); }

}  // namespace

duGeoAngle_C::duGeoAngle_C(const utAString_C& text, int32_t kind) : m_kind(kind), m_text(text) {
  Parse(utAString_C());
}

duGeoAngle_C::duGeoAngle_C(const utAString_C& text, const utAString_C& pattern, int32_t kind)
    : m_kind(kind), m_text(text) {
  Parse(pattern);
}

duGeoAngle_C::duGeoAngle_C(const utAString_C& first, const utAString_C& second, const utAString_C& third,
                           const utAString_C& fourth)
    : m_text(first + second) {
  for (const utAString_C* part : {&third, &fourth}) {
    if (part->IsEmpty()) continue;
    m_text.Append(' ');
    m_text.Append(*part);
  }
  Parse(utAString_C());
}

duGeoAngle_C::duGeoAngle_C(double value, int32_t kind, const utAString_C& pattern) {
  Set(value, pattern, kind);
}

duGeoAngle_C::duGeoAngle_C(char letter, int32_t degrees, int32_t minutes, int32_t seconds,
                           const utAString_C& pattern) {
  const int32_t sign = ApplyLetter(letter);
  m_value = (static_cast<double>(degrees) + minutes / 60.0 + seconds / 3600.0) * sign;
  Format(pattern);
}

void duGeoAngle_C::SetText(const utAString_C& text, const utAString_C& pattern, int32_t kind) {
  m_kind = kind;
  m_text = text;
  Parse(pattern);
}

void duGeoAngle_C::SetText(const utAString_C& text) {
  m_text = text;
  Parse(utAString_C());
}

void duGeoAngle_C::Set(double value, const utAString_C& pattern, int32_t kind) {
  m_kind = kind;
  m_value = value;
  Format(pattern);
}

void duGeoAngle_C::SetDegrees(double value) {
  m_value = value;
  Format(utAString_C());
}

void duGeoAngle_C::Clear() {
  m_kind = kUnknown;
  m_text.Empty();
  m_value = 0.0;
}

void duGeoAngle_C::MakeEmpty() {
  m_kind = kEmpty;
  m_text.Empty();
  m_value = 0.0;
}

int32_t duGeoAngle_C::ApplyLetter(char c) {
  switch (c) {
    case 'N':
      m_kind = kLatitude;
      return 1;
    case 'S':
      m_kind = kLatitude;
      return -1;
    case 'E':
      m_kind = kLongitude;
      return 1;
    case 'W':
      m_kind = kLongitude;
      return -1;
    default:
      return 1;
  }
}

char duGeoAngle_C::GetHemisphereLetter() const {
  if (m_kind == kLatitude) return m_value >= 0.0 ? 'N' : 'S';
  return m_value >= 0.0 ? 'E' : 'W';
}

int32_t duGeoAngle_C::GetWholeDegrees() const { return TruncToInt32(std::fabs(m_value) + kBias); }

double duGeoAngle_C::GetMinutes() const { return Fraction(std::fabs(m_value) + kBias) * 60.0; }

int32_t duGeoAngle_C::GetWholeMinutes() const { return TruncToInt32(GetMinutes()); }

double duGeoAngle_C::GetSeconds() const { return Fraction(std::fabs(m_value) * 60.0 + kBias) * 60.0; }

int32_t duGeoAngle_C::GetRoundedSeconds() const { return TruncToInt32(GetSeconds() + 0.5); }

void duGeoAngle_C::Parse(const utAString_C& pattern) {
  if (m_text.IsEmpty()) {
    MakeEmpty();
    return;
  }
  double degrees = 0.0;
  double minutes = 0.0;
  double seconds = 0.0;
  int32_t sign = 1;
  if (pattern.IsEmpty())
    ParseFreeForm(degrees, minutes, seconds, sign);
  else
    ParsePositional(pattern, degrees, minutes, seconds, sign);
  const double value = (minutes / 60.0 + degrees + seconds / 60.0 / 60.0) * sign;
  const bool partsInRange = degrees >= 0.0 && degrees <= 180.0 && minutes >= 0.0 && minutes <= 60.0 &&
                            seconds >= 0.0 && seconds <= 60.0;
  // A latitude beyond 90 degrees is no place on the earth. Minutes and seconds of 60 are read, so
  // the sum can still pass the bounds of a position. The texts written for the limits themselves
  // carry the formatting bias and read back as the limit.
  const double limit = m_kind == kLatitude ? 90.0 : 180.0;
  if (!partsInRange || std::fabs(value) > limit + kLimitSlack) {
    MakeEmpty();
    return;
  }
  m_value = std::clamp(value, -limit, limit);
}

void duGeoAngle_C::ParseFreeForm(double& degrees, double& minutes, double& seconds, int32_t& sign) {
  const std::string text(m_text.GetStr(), static_cast<size_t>(m_text.GetLength()));
  const size_t letter = text.find_first_of("NSEW");
  if (letter != std::string::npos) {
    sign = ApplyLetter(text[letter]);
  } else {
    const size_t first = text.find_first_not_of(" \t");
    if (first != std::string::npos && text[first] == '-') sign = -1;
  }
  size_t position = 0;
  for (double* component : {&degrees, &minutes, &seconds}) {
    const size_t start = text.find_first_of(kNumberChars, position);
    if (start == std::string::npos) {
      position = text.size();
      *component = 0.0;
      continue;
    }
    size_t end = text.find_first_not_of(kNumberChars, start);
    if (end == std::string::npos) end = text.size();
    *component = utAtof(text.substr(start, end - start).c_str());
    position = end;
  }
}

void duGeoAngle_C::ParsePositional(const utAString_C& pattern, double& degrees, double& minutes,
                                   double& seconds, int32_t& sign) {
  int32_t decimals[3] = {0, 0, 0};
  const int32_t length = std::min(pattern.GetLength(), m_text.GetLength());
  for (int32_t i = 0; i < length; ++i) {
    const char p = pattern.GetStr()[i];
    const char t = m_text.GetStr()[i];
    if (p == 'H' || p == 'h') {
      sign = ApplyLetter(t);
      continue;
    }
    const size_t whole = std::string_view("DMS").find(p);
    const size_t fraction = std::string_view("dms").find(p);
    if (!IsDigit(t) || (whole == std::string_view::npos && fraction == std::string_view::npos)) continue;
    const size_t slot = whole != std::string_view::npos ? whole : fraction;
    double* component = slot == 0 ? &degrees : (slot == 1 ? &minutes : &seconds);
    const int32_t digit = t - '0';
    if (whole != std::string_view::npos)
      *component = *component * 10.0 + digit;
    else
      *component += digit * std::pow(10.0, -(++decimals[slot]));
  }
}

utAString_C duGeoAngle_C::Format(const utAString_C& pattern) {
  if (m_kind == kEmpty) return m_text;
  // NaN fails every comparison, so the range is tested as a pass.
  if (!(m_value >= -180.0 && m_value <= 180.0)) {
    MakeEmpty();
    return m_text;
  }
  const std::vector<Piece> pieces =
      SplitPattern(pattern.IsEmpty() ? kDefaultPattern : std::string(pattern.GetStr(), pattern.GetLength()));

  // Rounded seconds or minutes that reach 60 print as 0 and carry into the field above, so that no
  // text shows a 60 such as 59'60".
  const double decimalSeconds = GetSeconds();
  const double decimalMinutes = GetMinutes();
  const int32_t roundedSeconds = GetRoundedSeconds();
  bool secondsCarry = false;
  for (const Piece& piece : pieces) {
    if (piece.letter == 'S' && roundedSeconds >= 60) secondsCarry = true;
    if (piece.letter == 's' && PrintsSixty(piece.flags, decimalSeconds)) secondsCarry = true;
  }
  const int32_t wholeMinutes = GetWholeMinutes() + (secondsCarry ? 1 : 0);
  bool minutesCarry = false;
  for (const Piece& piece : pieces) {
    if (piece.letter == 'M' && wholeMinutes >= 60) minutesCarry = true;
    if (piece.letter == 'm' && PrintsSixty(piece.flags, decimalMinutes)) minutesCarry = true;
  }
  const int32_t wholeDegrees = GetWholeDegrees() + (minutesCarry ? 1 : 0);

  std::string text;
  for (const Piece& piece : pieces) {
    switch (piece.letter) {
      case 0:
        text += piece.literal;
        break;
      case '%':
        text += '%';
        break;
      case 'H':
      case 'h':
        text += GetHemisphereLetter();
        break;
      case 'D':
        text += PrintField(piece.flags, 'd', wholeDegrees);
        break;
      case 'C':
        text += PrintField(piece.flags, 'd', m_value < 0.0 ? -wholeDegrees : wholeDegrees);
        break;
      case 'M':
        text += PrintField(piece.flags, 'd', wholeMinutes >= 60 ? wholeMinutes - 60 : wholeMinutes);
        break;
      case 'S':
        text += PrintField(piece.flags, 'd', roundedSeconds >= 60 ? roundedSeconds - 60 : roundedSeconds);
        break;
      case 'd':
        text += PrintField(piece.flags, 'f', std::fabs(m_value));
        break;
      case 'c':
        text += PrintField(piece.flags, 'f', m_value);
        break;
      case 'm':
        text += PrintField(piece.flags, 'f', PrintsSixty(piece.flags, decimalMinutes) ? 0.0 : decimalMinutes);
        break;
      case 's':
        text += PrintField(piece.flags, 'f', PrintsSixty(piece.flags, decimalSeconds) ? 0.0 : decimalSeconds);
        break;
    }
  }
  m_text.Assign(text.c_str());
  return m_text;
}
