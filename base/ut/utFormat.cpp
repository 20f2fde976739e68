#include "utFormat.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <string>
#include <type_traits>

namespace {

// Widths and precisions beyond this are cut to it, so that no conversion asks for a huge buffer.
constexpr int32_t kMaxField = 1 << 20;

enum class Size { kNone, kHH, kH, kL, kLL, kLongDouble, kJ, kZ, kT, kI64, kI32 };

// One conversion of a format, from its '%' to its conversion letter.
struct Conversion {
  std::string flags;  // of "-+ 0#", in the order given
  int32_t width = -1;
  int32_t precision = -1;
  Size size = Size::kNone;
  char conversion = 0;  // 0 when the format ends inside the conversion
  bool hash = false;
  bool leftAlign = false;
};

template <typename Ch>
bool Is(Ch c, char ascii) {
  return c == static_cast<Ch>(ascii);
}

template <typename Ch>
int32_t ReadNumber(const Ch*& p) {
  int32_t value = 0;
  for (; *p >= Ch('0') && *p <= Ch('9'); ++p)
    value = value >= kMaxField ? kMaxField : value * 10 + static_cast<int32_t>(*p - Ch('0'));
  return value > kMaxField ? kMaxField : value;
}

// Parses the conversion that p (just after its '%') starts, taking '*' widths and precisions from
// the arguments, and leaves p after it.
template <typename Ch>
Conversion ParseConversion(const Ch*& p, va_list& args) {
  Conversion conv;
  for (;; ++p) {
    if (Is(*p, '-') || Is(*p, '+') || Is(*p, ' ') || Is(*p, '0') || Is(*p, '#')) {
      conv.flags += static_cast<char>(*p);
      if (Is(*p, '#')) conv.hash = true;
      if (Is(*p, '-')) conv.leftAlign = true;
    } else {
      break;
    }
  }
  if (Is(*p, '*')) {
    ++p;
    int width = va_arg(args, int);
    if (width < 0) {
      conv.flags += '-';
      conv.leftAlign = true;
      width = width == INT32_MIN ? kMaxField : -width;
    }
    conv.width = width > kMaxField ? kMaxField : width;
  } else if (*p >= Ch('0') && *p <= Ch('9')) {
    conv.width = ReadNumber(p);
  }
  if (Is(*p, '.')) {
    ++p;
    if (Is(*p, '*')) {
      ++p;
      int precision = va_arg(args, int);
      conv.precision = precision < 0 ? -1 : (precision > kMaxField ? kMaxField : precision);
    } else {
      conv.precision = ReadNumber(p);
    }
  }
  if (Is(*p, 'h')) {
    ++p;
    conv.size = Size::kH;
    if (Is(*p, 'h')) ++p, conv.size = Size::kHH;
  } else if (Is(*p, 'l')) {
    ++p;
    conv.size = Size::kL;
    if (Is(*p, 'l')) ++p, conv.size = Size::kLL;
  } else if (Is(*p, 'L')) {
    ++p, conv.size = Size::kLongDouble;
  } else if (Is(*p, 'j')) {
    ++p, conv.size = Size::kJ;
  } else if (Is(*p, 'z')) {
    ++p, conv.size = Size::kZ;
  } else if (Is(*p, 't')) {
    ++p, conv.size = Size::kT;
  } else if (Is(*p, 'I') && Is(p[1], '6') && Is(p[2], '4')) {
    p += 3, conv.size = Size::kI64;
  } else if (Is(*p, 'I') && Is(p[1], '3') && Is(p[2], '2')) {
    p += 3, conv.size = Size::kI32;
  }
  if (*p && static_cast<uint32_t>(*p) < 0x80) conv.conversion = static_cast<char>(*p++);
  return conv;
}

bool IsIntegerConversion(char c) { return c && std::strchr("diouxX", c); }
bool IsFloatConversion(char c) { return c && std::strchr("eEfFgGaA", c); }

// A text argument of a format of Ch units: narrow or wide, by the format's convention.
template <typename Ch>
bool TextIsNarrow(const Conversion& conv) {
  if constexpr (std::is_same_v<Ch, char>)
    return !(conv.size == Size::kL || conv.conversion == 'S' || conv.conversion == 'C');
  else
    return conv.size == Size::kH || conv.conversion == 'S' || conv.conversion == 'C';
}

bool IsSignedConversion(char c) { return c == 'd' || c == 'i'; }

// An integer argument of the conv's size, cut to that size and widened to 64 bits (sign-extended
// for a signed conversion).
uint64_t TakeInteger(const Conversion& conv, va_list& args) {
  bool isSigned = IsSignedConversion(conv.conversion);
  auto take = [&](auto signedValue, auto unsignedValue) -> uint64_t {
    return isSigned ? static_cast<uint64_t>(static_cast<int64_t>(signedValue)) : unsignedValue;
  };
  switch (conv.size) {
    case Size::kHH: {
      int value = va_arg(args, int);
      return take(static_cast<signed char>(value), static_cast<unsigned char>(value));
    }
    case Size::kH: {
      int value = va_arg(args, int);
      return take(static_cast<short>(value), static_cast<unsigned short>(value));
    }
    case Size::kL: {
      unsigned long value = va_arg(args, unsigned long);
      return take(static_cast<long>(value), value);
    }
    case Size::kLL:
    case Size::kI64: {
      unsigned long long value = va_arg(args, unsigned long long);
      return take(static_cast<long long>(value), value);
    }
    case Size::kJ: {
      uintmax_t value = va_arg(args, uintmax_t);
      return take(static_cast<intmax_t>(value), value);
    }
    case Size::kZ:
    case Size::kT: {
      size_t value = va_arg(args, size_t);
      return take(static_cast<ptrdiff_t>(value), value);
    }
    default: {
      unsigned value = va_arg(args, unsigned);
      return take(static_cast<int>(value), value);
    }
  }
}

// Consumes the arguments a conversion takes, for a walk that does not format.
void SkipArgument(const Conversion& conv, va_list& args) {
  if (IsIntegerConversion(conv.conversion)) {
    TakeInteger(conv, args);
  } else if (IsFloatConversion(conv.conversion)) {
    if (conv.size == Size::kLongDouble)
      va_arg(args, long double);
    else
      va_arg(args, double);
  } else if (conv.conversion == 'c' || conv.conversion == 'C') {
    va_arg(args, int);
  } else if (conv.conversion == 'p' || conv.conversion == 'n' || conv.conversion == 's' ||
             conv.conversion == 'S') {
    va_arg(args, void*);
  }
}

template <typename Ch>
int64_t TextLength(const Conversion& conv, va_list& args) {
  size_t length = 0;
  if (TextIsNarrow<Ch>(conv)) {
    const char* text = va_arg(args, const char*);
    length = text ? std::strlen(text) : 6;
  } else if constexpr (std::is_same_v<Ch, char>) {
    const wchar_t* text = va_arg(args, const wchar_t*);
    length = text ? std::wcslen(text) : 6;
  } else {
    const char16_t* text = va_arg(args, const char16_t*);
    length = text ? std::char_traits<char16_t>::length(text) : 6;
  }
  return static_cast<int64_t>(length);
}

// Units written to a bounded buffer; the length counts on past the capacity.
class Sink {
 public:
  Sink(char16_t* dest, size_t capacity) : m_dest(dest), m_capacity(capacity) {}
  void Put(char16_t unit) {
    if (static_cast<uint64_t>(m_length) + 1 < m_capacity) m_dest[m_length] = unit;
    ++m_length;
  }
  void Pad(int32_t count) {
    for (int32_t i = 0; i < count; ++i) Put(u' ');
  }
  int64_t Finish() {
    if (m_capacity > 0) m_dest[static_cast<uint64_t>(m_length) < m_capacity ? m_length : m_capacity - 1] = 0;
    return m_length > INT32_MAX ? -1 : m_length;
  }
  bool Overflowed() const { return m_length > INT32_MAX; }

 private:
  char16_t* m_dest;
  size_t m_capacity;
  int64_t m_length = 0;
};

template <typename Unit>
void PutText(Sink& sink, const Conversion& conv, const Unit* text, size_t length) {
  if (conv.precision >= 0 && length > static_cast<size_t>(conv.precision)) length = conv.precision;
  int32_t pad = conv.width > static_cast<int64_t>(length) ? conv.width - static_cast<int32_t>(length) : 0;
  if (!conv.leftAlign) sink.Pad(pad);
  for (size_t i = 0; i < length && !sink.Overflowed(); ++i)
    sink.Put(static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(text[i])));
  if (conv.leftAlign) sink.Pad(pad);
}

// Decimal integers with no flag but '0' and '-', as printf writes them: the sign, at least precision
// digits (none for 0 at precision 0), padded to the width with zeros (only without precision and
// '-') or blanks.
bool IsPlainInteger(const Conversion& conv) {
  return (conv.conversion == 'd' || conv.conversion == 'i' || conv.conversion == 'u') &&
         conv.flags.find_first_not_of("0-") == std::string::npos;
}

void PutPlainInteger(Sink& sink, const Conversion& conv, uint64_t value) {
  const bool negative = IsSignedConversion(conv.conversion) && static_cast<int64_t>(value) < 0;
  const uint64_t magnitude = negative ? 0 - value : value;
  char digits[24];
  size_t count = 0;
  if (conv.precision != 0 || magnitude != 0)
    count = static_cast<size_t>(std::to_chars(digits, digits + sizeof digits, magnitude).ptr - digits);
  const size_t wanted = conv.precision < 0 ? 0 : static_cast<size_t>(conv.precision);
  const size_t zeros = wanted > count ? wanted - count : 0;
  const int64_t length = (negative ? 1 : 0) + static_cast<int64_t>(zeros + count);
  const int32_t pad = conv.width > length ? conv.width - static_cast<int32_t>(length) : 0;
  const bool zeroPad = !conv.leftAlign && conv.precision < 0 && conv.flags.find('0') != std::string::npos;
  if (!conv.leftAlign && !zeroPad) sink.Pad(pad);
  if (negative) sink.Put(u'-');
  for (int32_t i = 0; zeroPad && i < pad; ++i) sink.Put(u'0');
  for (size_t i = 0; i < zeros && !sink.Overflowed(); ++i) sink.Put(u'0');
  for (size_t i = 0; i < count; ++i) sink.Put(static_cast<char16_t>(digits[i]));
  if (conv.leftAlign) sink.Pad(pad);
}

// A finite double in "%.<precision>f" (or "%<width>.<precision>f") form, with the digits printf
// gives; false, having written nothing, for other conversions, flags, values and long precisions.
bool PutPlainFixed(Sink& sink, const Conversion& conv, double value) {
  constexpr int32_t kMostDigits = 17;
  const bool plain = conv.conversion == 'f' && conv.flags.empty() && conv.precision <= kMostDigits;
  if (!plain || !std::isfinite(value) || std::fabs(value) >= 1e17) return false;
  char text[48];
  const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed,
                                    conv.precision < 0 ? 6 : conv.precision);
  if (result.ec != std::errc()) return false;
  const int64_t length = result.ptr - text;
  sink.Pad(conv.width > length ? conv.width - static_cast<int32_t>(length) : 0);
  for (const char* c = text; c < result.ptr; ++c) sink.Put(static_cast<char16_t>(*c));
  return true;
}

// A numeric conversion through snprintf with the conv rebuilt for this platform's sizes; the
// plain decimal and fixed-point forms are written directly.
bool PutNumber(Sink& sink, const Conversion& conv, va_list& args) {
  const bool isFloat = IsFloatConversion(conv.conversion);
  const bool isDouble = isFloat && conv.size != Size::kLongDouble;
  if (!isFloat && conv.conversion != 'p' && IsPlainInteger(conv)) {
    PutPlainInteger(sink, conv, TakeInteger(conv, args));
    return true;
  }
  const double real = isDouble ? va_arg(args, double) : 0.0;
  if (isDouble && PutPlainFixed(sink, conv, real)) return true;
  std::string format = "%" + conv.flags;
  if (conv.width >= 0) format += std::to_string(conv.width);
  if (conv.precision >= 0) format += "." + std::to_string(conv.precision);
  std::string text(64, '\0');
  auto print = [&](auto value) {
    int n = std::snprintf(text.data(), text.size(), format.c_str(), value);
    if (n >= 0 && static_cast<size_t>(n) >= text.size()) {
      text.resize(static_cast<size_t>(n) + 1);
      n = std::snprintf(text.data(), text.size(), format.c_str(), value);
    }
    return n;
  };
  int n;
  if (conv.conversion == 'p') {
    format += 'p';
    n = print(va_arg(args, void*));
  } else if (isDouble) {
    format += conv.conversion;
    n = print(real);
  } else if (isFloat) {
    format += 'L';
    format += conv.conversion;
    n = print(va_arg(args, long double));
  } else {
    // The value is already cut to its size, so it prints as a 64-bit one.
    format += "ll";
    format += conv.conversion;
    uint64_t value = TakeInteger(conv, args);
    if (IsSignedConversion(conv.conversion))
      n = print(static_cast<long long>(value));
    else
      n = print(static_cast<unsigned long long>(value));
  }
  if (n < 0) return false;
  for (int i = 0; i < n && !sink.Overflowed(); ++i) sink.Put(static_cast<unsigned char>(text[i]));
  return true;
}

}  // namespace

template <typename Ch>
int64_t utFormatEstimate(const Ch* format, va_list args) {
  if (!format) return 0;
  va_list walk;
  va_copy(walk, args);
  int64_t total = 0;
  for (const Ch* p = format; *p;) {
    if (!Is(*p, '%')) {
      ++total, ++p;
      continue;
    }
    ++p;
    if (Is(*p, '%')) {
      ++total, ++p;
      continue;
    }
    Conversion conv = ParseConversion(p, walk);
    if (conv.hash) total += 2;
    int64_t width = conv.width < 0 ? 0 : conv.width;
    int64_t w = width + (conv.precision < 0 ? 0 : conv.precision);
    char c = conv.conversion;
    int64_t count = 0;
    if (c == 'c' || c == 's') {
      if (c == 'c') {
        va_arg(walk, int);
        count = 2;
      } else {
        count = TextLength<Ch>(conv, walk);
        if (count < 1) count = 1;
      }
      if (count < width) count = width;
      if (conv.precision >= 0 && count > conv.precision) count = conv.precision;
    } else {
      if (c && std::strchr("Gefg", c)) count = w > 128 ? w : 128;
      if (c && std::strchr("Xdiopux", c)) count = w > 32 ? w : 32;
      SkipArgument(conv, walk);
    }
    total += count;
  }
  va_end(walk);
  return total;
}

template int64_t utFormatEstimate<char>(const char* format, va_list args);
template int64_t utFormatEstimate<char16_t>(const char16_t* format, va_list args);

int64_t utFormatWide(char16_t* dest, size_t capacity, const char16_t* format, va_list args) {
  Sink sink(dest, capacity);
  va_list walk;
  va_copy(walk, args);
  bool ok = true;
  for (const char16_t* p = format; p && *p && ok && !sink.Overflowed();) {
    if (*p != u'%') {
      sink.Put(*p++);
      continue;
    }
    const char16_t* start = p++;
    if (*p == u'%') {
      sink.Put(*p++);
      continue;
    }
    Conversion conv = ParseConversion(p, walk);
    char c = conv.conversion;
    if (c == 's' || c == 'S') {
      if (TextIsNarrow<char16_t>(conv)) {
        const char* text = va_arg(walk, const char*);
        if (!text) text = "(null)";
        PutText(sink, conv, text, std::strlen(text));
      } else {
        const char16_t* text = va_arg(walk, const char16_t*);
        if (!text) text = u"(null)";
        PutText(sink, conv, text, std::char_traits<char16_t>::length(text));
      }
    } else if (c == 'c' || c == 'C') {
      int value = va_arg(walk, int);
      char16_t unit =
          TextIsNarrow<char16_t>(conv) ? static_cast<unsigned char>(value) : static_cast<char16_t>(value);
      Conversion one = conv;
      one.precision = -1;
      PutText(sink, one, &unit, 1);
    } else if (c == 'n') {
      va_arg(walk, void*);
    } else if (c == 'p' || IsIntegerConversion(c) || IsFloatConversion(c)) {
      ok = PutNumber(sink, conv, walk);
    } else {
      // Unknown or cut-off conversion: copied as it stands.
      for (const char16_t* q = start; q < p; ++q) sink.Put(*q);
    }
  }
  va_end(walk);
  int64_t length = sink.Finish();
  return ok ? length : -1;
}
