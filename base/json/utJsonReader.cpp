/*
 * Reads narrow or UTF-16 text into a tree of JSON values by recursive descent. Each parse call
 * sets a JsonParser on the caller's text; its single cursor moves forward while ReadValue picks a
 * reader by the first character, and arrays and objects call ReadValue again one level deeper. An
 * error is recorded with its position in the list the reader object owns, the failed part comes
 * back as type none, and the containers around it keep what they already have. Parsing adds to
 * that list and never clears it. Reading ends after the first complete value.
 */
#include "utJsonReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>
#include <string_view>
#include <type_traits>

#include "utText.h"

namespace {

using Error = utJsonReader_C::Error;
using Error_S = utJsonReader_C::Error_S;

// Applies to widened characters, so the narrow byte A0 counts as a blank too. Line ends are kept
// apart, because they also close a // comment.
bool IsWhitespace(char16_t c) {
  switch (c) {
    case 0x0009:
    case 0x000B:
    case 0x000C:
    case 0x0020:
    case 0x00A0:
    case 0x1680:
    case 0x180E:
    case 0x202F:
    case 0x205F:
    case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// All four end a // comment, but only '\n' raises the line number, in Advance.
bool IsLineTerminator(char16_t c) { return c == u'\n' || c == u'\r' || c == 0x2028 || c == 0x2029; }
bool IsBlank(char16_t c) { return IsWhitespace(c) || IsLineTerminator(c); }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
// Only collects candidates, without checking their order: "1-2" is taken as one run and the
// conversion decides how much of it counts.
bool IsNumberChar(char16_t c) {
  return IsDigit(c) || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
}
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// from_chars leaves the value alone when it is out of range, where the C runtime gives +-HUGE_VAL
// on overflow and +-0 on underflow. The decimal exponent of the first significant digit tells
// the two apart.
double OutOfRange(std::string_view text) {
  size_t i = 0;
  bool negative = !text.empty() && text[0] == '-';
  if (negative) ++i;
  // Zeros before the first other digit are counted only behind the point, since those in front of
  // it do not change the size: 0.005 has two, 007 has none.
  int64_t digitsBeforePoint = 0, zerosAfterPoint = 0;
  bool point = false, significant = false;
  for (; i < text.size() && (IsDigit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      if (point) break;
      point = true;
    } else if (significant || text[i] != '0') {
      significant = true;
      if (!point) ++digitsBeforePoint;
    } else if (point) {
      ++zerosAfterPoint;
    }
  }
  int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    // The cap keeps a very long exponent from overflowing; at 1000000000 the sign of the result
    // below is already decided for any realistic number of digits.
    for (; i < text.size() && IsDigit(text[i]); ++i)
      exponent = std::min<int64_t>(exponent * 10 + (text[i] - '0'), 1000000000);
    if (negativeExponent) exponent = -exponent;
  }
  // The power of ten of the first significant digit. "1e999" gives 1 - 1 + 999 = 999, an overflow;
  // "-0.000001e-400" gives -400 - 5 - 1 = -406, an underflow to -0.0. The sign is enough to
  // decide, because a number near 1 is never out of range.
  int64_t magnitude =
      digitsBeforePoint > 0 ? digitsBeforePoint - 1 + exponent : exponent - zerosAfterPoint - 1;
  double value = magnitude > 0 ? HUGE_VAL : 0.0;
  return negative ? -value : value;
}

// from_chars reads the longest valid beginning and ignores the locale: "1.2.3" gives 1.2. Without
// any valid beginning the result is 0.0.
double ToDouble(std::string_view text) {
  double value = 0.0;
  auto result = std::from_chars(text.data(), text.data() + text.size(), value);
  if (result.ec == std::errc::result_out_of_range) return OutOfRange(text);
  return result.ec == std::errc() ? value : 0.0;
}

// Decimal without '.', 'e' or 'E' is an integer, read as far as it goes ("1-2" is 1, "-" is 0).
utJsonValue_C NumberValue(std::string_view text) {
  utJsonValue_C value;
  if (text.find_first_of(".eE") == std::string_view::npos) {
    int64_t integer = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), integer);
    // Only overflow goes on to the double below. "-" is an invalid argument, not an overflow, and
    // ends here as 0.
    if (result.ec != std::errc::result_out_of_range) {
      value.SetInt64(result.ec == std::errc() ? integer : 0);
      return value;
    }
    // Beyond 64 bits: kept as a double rather than cut.
  }
  value.SetDouble(ToDouble(text));
  return value;
}

// The units of all 256 bytes, taken once from the framework's Windows-1252 widening.
const char16_t* Cp1252Units() {
  // A static local is built on first use, and the language makes that safe when several threads
  // arrive together.
  static const struct Table {
    Table() {
      char bytes[256];
      // Byte 0 would end the text to be widened, so the bytes 1 to 255 are lined up from index 0
      // and closed with a zero. Writing the result from units + 1 puts the unit of byte b at
      // units[b]; units[0] stays 0 from the initializer.
      for (int i = 1; i < 256; ++i) bytes[i - 1] = static_cast<char>(i);
      bytes[255] = 0;
      utWidenCp1252(units + 1, bytes, 256);
    }
    char16_t units[257] = {};
  } table;
  return table.units;
}

// One parse over a text of narrow (Windows-1252) or UTF-16 characters. The cursor m_p always
// points at the current character; m_lineStart at the first character of the current line.
template <typename Char>
class JsonParser {
 public:
  // Keeps pointers into the text and a reference to the error list, so both must outlive the
  // parser. An empty text may be a null pointer, as the cursor then equals the end and is never
  // read.
  JsonParser(const Char* text, size_t length, bool unquotedNamesAllowed, bool strictEscapes,
             std::vector<Error_S>& errors)
      : m_p(text),
        m_end(text + length),
        m_lineStart(text),
        m_unquotedNamesAllowed(unquotedNamesAllowed),
        m_strictEscapes(strictEscapes),
        m_errors(errors) {
    if constexpr (std::is_same_v<Char, char>) m_cp1252 = Cp1252Units();
  }

  // Looks at nothing behind the first value: "1 2 ]" gives 1 and no error.
  utJsonValue_C Parse() { return ReadValue(0); }

 private:
  struct Escape {
    char16_t unit = u'\\';
    int length = 0;  // 0: not an escape, the backslash stands for itself
    // Comes with length 0, so the caller reports the error and still keeps the backslash as text.
    bool badUnicode = false;
  };

  // The value of a raw character before widening; ASCII is the same in both encodings.
  static unsigned Raw(Char c) { return static_cast<std::make_unsigned_t<Char>>(c); }
  // The cast to unsigned char matters where char is signed: byte 80 would otherwise be a negative
  // index.
  char16_t Widen(Char c) const {
    if constexpr (std::is_same_v<Char, char>)
      return m_cp1252[static_cast<unsigned char>(c)];
    else
      return c;
  }

  bool AtEnd() const { return m_p == m_end; }
  // Reads the character, so AtEnd must have been ruled out first.
  char16_t Cur() const { return Widen(*m_p); }
  // The only step that counts lines. Code that may pass a '\n' has to use it; a plain ++m_p is
  // enough where the character is known to be something else. "\r\n" counts as one line, because
  // '\r' is ignored here.
  void Advance() {
    if (Raw(*m_p) == u'\n') {
      if (m_line < std::numeric_limits<int32_t>::max()) ++m_line;
      m_lineStart = m_p + 1;
    }
    ++m_p;
  }
  // Counts from 1 in characters of the input, so a surrogate pair takes two columns. Both this and
  // the line number stop at the int32 maximum.
  int32_t Column() const {
    return static_cast<int32_t>(
        std::min<ptrdiff_t>(m_p - m_lineStart + 1, std::numeric_limits<int32_t>::max()));
  }
  // Takes the cursor's position, so it has to be called before moving past the character at fault.
  void Fail(Error code) { m_errors.push_back({m_line, Column(), code}); }

  // A comment at the cursor is skipped; a lone '/' is not a comment. Comments may run to the end.
  bool SkipComment() {
    if (AtEnd() || Raw(*m_p) != u'/' || m_p + 1 == m_end) return false;
    unsigned next = Raw(m_p[1]);
    if (next == u'*') {
      ++m_p;  // the opening star may also close the comment
      while (!AtEnd() && !(Raw(*m_p) == u'*' && m_p + 1 != m_end && Raw(m_p[1]) == u'/')) Advance();
      // An unclosed comment runs to the end and reports nothing itself; the reader that then finds
      // no text records ErrorPastEnd.
      if (!AtEnd()) m_p += 2;
      return true;
    }
    if (next == u'/') {
      // Up to the line end no newline is passed, so the cursor can move directly. The terminators
      // then go through Advance to keep the line count right.
      m_p += 2;
      while (!AtEnd() && !IsLineTerminator(Cur())) ++m_p;
      while (!AtEnd() && IsLineTerminator(Cur())) Advance();
      return true;
    }
    return false;
  }

  // Repeats because a comment may be followed by more blanks and another comment. It ends when no
  // comment follows the blanks.
  void SkipBlanksAndComments() {
    do {
      while (!AtEnd() && IsBlank(Cur())) Advance();
    } while (SkipComment());
  }

  // Expects a backslash at the given place and does not check it. Since nothing is moved, it can
  // also look at a second escape behind the current one.
  Escape EscapeAt(const Char* at) const {
    if (m_end - at < 2) return {};
    switch (Raw(at[1])) {
      case u'"':
        return {u'"', 2};
      case u'/':
        return {u'/', 2};
      case u'\\':
        return {u'\\', 2};
      case u'b':
        return {u'\b', 2};
      case u'f':
        return {u'\f', 2};
      case u'n':
        return {u'\n', 2};
      case u'r':
        return {u'\r', 2};
      case u't':
        return {u'\t', 2};
      case u'v':
        return m_strictEscapes ? Escape{} : Escape{u'\v', 2};
      case u'u': {
        // Six characters are needed: backslash, u and four digits. A shorter rest is a bad escape
        // and not a short number.
        if (m_end - at < 6) return {u'\\', 0, true};
        unsigned value = 0;
        for (int i = 2; i < 6; ++i) {
          int digit = utHexDigitValue(Widen(at[i]));
          if (digit < 0) return {u'\\', 0, true};
          value = value * 16 + static_cast<unsigned>(digit);
        }
        return {static_cast<char16_t>(value), 6};
      }
      // An unknown escape such as \q is no error: the backslash is kept and the q is then read as
      // ordinary text.
      default:
        return {};
    }
  }

  // At a backslash: appends what it stands for and moves past it. A surrogate escape must be a
  // high one directly followed by an escaped low one; anything else gives U+FFFD and error 0.
  void DecodeEscape(std::u16string& out) {
    Escape escape = EscapeAt(m_p);
    if (escape.badUnicode) Fail(utJsonReader_C::ErrorUnicodeEscape);
    if (escape.length == 0) {
      out.push_back(u'\\');
      ++m_p;
      return;
    }
    if (IsHighSurrogate(escape.unit) && m_end - m_p >= 12 && Raw(m_p[6]) == u'\\') {
      Escape low = EscapeAt(m_p + 6);
      if (low.length == 6 && IsLowSurrogate(low.unit)) {
        out.push_back(escape.unit);
        out.push_back(low.unit);
        m_p += 12;
        return;
      }
    }
    if (IsHighSurrogate(escape.unit) || IsLowSurrogate(escape.unit)) {
      Fail(utJsonReader_C::ErrorUnicodeEscape);
      escape.unit = 0xFFFD;
    }
    out.push_back(escape.unit);
    m_p += escape.length;
  }

  // UTF-16 needs no conversion and is appended in one go; narrow bytes are widened one by one.
  void AppendRun(std::u16string& out, const Char* begin, const Char* end) {
    if constexpr (std::is_same_v<Char, char16_t>) {
      out.append(begin, end);
    } else {
      for (const Char* p = begin; p != end; ++p) out.push_back(Widen(*p));
    }
  }

  // After the opening quote: up to the matching unescaped quote, which is consumed.
  void ReadQuoted(std::u16string& out, char16_t quote) {
    out.clear();
    for (;;) {
      // Ordinary characters are gathered as a run. It stops at a newline too, though that is
      // allowed in a string, because the line count must go through Advance.
      const Char* run = m_p;
      while (m_p != m_end && Raw(*m_p) != quote && Raw(*m_p) != u'\\' && Raw(*m_p) != u'\n') ++m_p;
      AppendRun(out, run, m_p);
      if (AtEnd()) {
        // The text read so far stays in out, so an unclosed "abc still gives the string abc.
        Fail(utJsonReader_C::ErrorPastEnd);
        return;
      }
      if (Raw(*m_p) == quote) {
        ++m_p;
        return;
      }
      if (Raw(*m_p) == u'\\') {
        DecodeEscape(out);
      } else {
        out.push_back(u'\n');
        Advance();
      }
    }
  }

  // Quoted with either quote, or bare up to ':' or a blank.
  void ReadName(std::u16string& out) {
    char16_t c = Cur();
    if (c == u'"' || c == u'\'') {
      ++m_p;
      ReadQuoted(out, c);
      return;
    }
    // The refusal is only recorded; the name is read all the same, so the rest of the object is
    // not lost.
    if (!m_unquotedNamesAllowed) Fail(utJsonReader_C::ErrorUnquotedName);
    out.clear();
    // Nothing but a colon, a blank or the end stops a bare name, so it may contain commas or
    // braces. It may also be empty: {:1} gives a member with an empty name.
    while (!AtEnd() && Cur() != u':' && !IsBlank(Cur())) {
      if (Raw(*m_p) == u'\\') {
        DecodeEscape(out);
      } else {
        out.push_back(Cur());
        ++m_p;
      }
    }
  }

  utJsonValue_C ReadString() {
    ++m_p;
    ReadQuoted(m_text, u'"');
    utJsonValue_C value(utJsonValue_C::TypeString);
    value.GetString()->AssignN(m_text.data(), static_cast<int32_t>(m_text.size()));
    return value;
  }

  utJsonValue_C ReadNumber() {
    m_number.clear();
    // The cast loses nothing, as all number characters are ASCII.
    for (; !AtEnd() && IsNumberChar(Cur()); ++m_p) m_number.push_back(static_cast<char>(Raw(*m_p)));
    return NumberValue(m_number);
  }

  // The first letter is at the cursor; the others may be escaped and have comments between them.
  utJsonValue_C ReadLiteral(std::u16string_view word) {
    ++m_p;
    for (char16_t expected : word.substr(1)) {
      while (SkipComment()) {
      }
      if (AtEnd()) {
        Fail(utJsonReader_C::ErrorLiteral);
        return {};
      }
      char16_t c = Cur();
      int length = 1;
      if (c == u'\\') {
        Escape escape = EscapeAt(m_p);
        // The backslash then stays as the character to compare, so ErrorLiteral follows at the
        // same position.
        if (escape.badUnicode) Fail(utJsonReader_C::ErrorUnicodeEscape);
        if (escape.length > 0) {
          c = escape.unit;
          length = escape.length;
        }
      }
      // The cursor stays on the character that does not fit. In "[tru]" that is the bracket, so
      // the array can still close properly.
      if (c != expected) {
        Fail(utJsonReader_C::ErrorLiteral);
        return {};
      }
      m_p += length;
    }
    utJsonValue_C value(utJsonValue_C::TypeLiteral);
    // A new value of type literal is already null, so only true and false have to be set.
    if (word != u"null") value.SetBool(word == u"true" ? 1 : 0);
    return value;
  }

  // Refuses a container nested deeper than the limit and stops the whole parse there.
  bool TooDeep(int depth) {
    // The outermost container has depth 0, so kMaxDepth levels are allowed. The limit bounds the
    // recursion, which would otherwise use up the stack on a long row of brackets.
    if (depth < utJsonReader_C::kMaxDepth) return false;
    Fail(utJsonReader_C::ErrorTooDeep);
    m_stopped = true;
    return true;
  }

  // After a member or element: true when a ',' continues the container (consumed); a closing
  // bracket is consumed too; anything else records the given error.
  bool NextItem(char16_t closing, Error error) {
    // Must come first: after a stop the containers around unwind without skipping text or
    // recording further errors.
    if (m_stopped) return false;
    SkipBlanksAndComments();
    if (AtEnd()) {
      Fail(utJsonReader_C::ErrorPastEnd);
      return false;
    }
    if (Cur() == u',') {
      ++m_p;
      return true;
    }
    // Any other character stays at the cursor and ends this container. The one around it then
    // meets the same character and may report it again.
    if (Cur() == closing)
      ++m_p;
    else
      Fail(error);
    return false;
  }

  utJsonValue_C ReadArray(int depth) {
    if (TooDeep(depth)) return {};
    ++m_p;
    utJsonValue_C array(utJsonValue_C::TypeArray);
    // A slot is read before the closing bracket is looked for. In "[]" ReadValue stops at the
    // bracket with ErrorNoValue, the array adds its own, and NextItem then consumes the bracket.
    do {
      utJsonValue_C element = ReadValue(depth + 1);
      // Type none is never stored. The second error is left out at the end of the text, where the
      // failed read has already reported what happened, and after a stop.
      if (element.GetType() != utJsonValue_C::TypeNone)
        array.GetArray()->push_back(std::move(element));
      else if (!AtEnd() && !m_stopped)
        Fail(utJsonReader_C::ErrorNoValue);
    } while (NextItem(u']', utJsonReader_C::ErrorArrayEnd));
    return array;
  }

  utJsonValue_C ReadObject(int depth) {
    if (TooDeep(depth)) return {};
    ++m_p;
    utJsonValue_C object(utJsonValue_C::TypeObject);
    utJsonValue_C::Object& members = *object.GetObject();
    for (;;) {
      SkipBlanksAndComments();
      if (AtEnd()) {
        Fail(utJsonReader_C::ErrorPastEnd);
        break;
      }
      // Tested before a name is read, so an empty object and a comma before the brace both end
      // without an error.
      if (Cur() == u'}') {
        ++m_p;
        break;
      }
      // Remembered now because a duplicate is recognised only after the value has been read, when
      // the cursor is far past the name.
      Error_S namePosition{m_line, Column(), utJsonReader_C::ErrorDuplicateName};
      // A local string and not m_text, which the member's value may overwrite before the name is
      // stored.
      std::u16string name;
      ReadName(name);
      SkipBlanksAndComments();
      if (AtEnd()) {
        Fail(utJsonReader_C::ErrorPastEnd);
        break;
      }
      // The object ends here with the members it has. The character at fault is not consumed.
      if (Cur() != u':') {
        Fail(utJsonReader_C::ErrorNameColon);
        break;
      }
      ++m_p;
      utJsonValue_C value = ReadValue(depth + 1);
      // One search serves both the duplicate test and the insertion hint. A member without a value
      // is not stored, so its name is still free: {a:,a:1} keeps the 1 and reports no duplicate.
      auto at = members.lower_bound(name);
      if (at != members.end() && at->first == name)
        m_errors.push_back(namePosition);  // the first value stays
      else if (value.GetType() != utJsonValue_C::TypeNone)
        members.emplace_hint(at, std::move(name), std::move(value));
      if (!NextItem(u'}', utJsonReader_C::ErrorObjectEnd)) break;
    }
    return object;
  }

  // Leaves the cursor behind the value, or on the character that cannot start one, which the
  // calling container then judges.
  utJsonValue_C ReadValue(int depth) {
    SkipBlanksAndComments();
    if (AtEnd()) {
      Fail(utJsonReader_C::ErrorPastEnd);
      return {};
    }
    char16_t c = Cur();
    switch (c) {
      case u'"':
        return ReadString();
      case u'[':
        return ReadArray(depth);
      case u'{':
        return ReadObject(depth);
      case u't':
        return ReadLiteral(u"true");
      case u'f':
        return ReadLiteral(u"false");
      case u'n':
        return ReadLiteral(u"null");
      // A number must begin with a digit or a minus, so '+', '.' and the apostrophe end up as
      // ErrorNoValue.
      default:
        if (IsDigit(c) || c == u'-') return ReadNumber();
        Fail(utJsonReader_C::ErrorNoValue);
        return {};
    }
  }

  const Char* m_p;
  const Char* const m_end;
  const Char* m_lineStart;
  int32_t m_line = 1;
  bool m_stopped = false;
  const bool m_unquotedNamesAllowed;
  const bool m_strictEscapes;
  std::vector<Error_S>& m_errors;
  // Set for narrow text only; stays null for UTF-16, where Widen does not use it.
  const char16_t* m_cp1252 = nullptr;
  std::u16string m_text;  // reused for every string value
  std::string m_number;   // reused for every number
};

void AppendNumber(std::u16string& out, int32_t value) {
  // The longest int32 value, -2147483648, has 11 characters, so to_chars cannot run out of room.
  // It writes no closing zero, hence the end pointer.
  char text[12];
  char* end = std::to_chars(text, text + sizeof(text), value).ptr;
  out.append(text, end);
}

}  // namespace

// A null text is read as empty, whatever length is given. The result is never a null pointer:
// without a value it has type none, and the errors tell why.
std::unique_ptr<utJsonValue_C> utJsonReader_C::ParseWide(const char16_t* text, size_t length) {
  JsonParser<char16_t> parser(text, text ? length : 0, m_unquotedNamesAllowed, m_strictEscapes, m_errors);
  return std::make_unique<utJsonValue_C>(parser.Parse());
}

std::unique_ptr<utJsonValue_C> utJsonReader_C::ParseNarrow(const char* text, size_t length) {
  JsonParser<char> parser(text, text ? length : 0, m_unquotedNamesAllowed, m_strictEscapes, m_errors);
  return std::make_unique<utJsonValue_C>(parser.Parse());
}

std::unique_ptr<utJsonValue_C> utJsonReader_C::ParseNarrow(const char* text) {
  return ParseNarrow(text, text ? std::strlen(text) : 0);
}

std::unique_ptr<utJsonValue_C> utJsonReader_C::ParseStream(std::istream& stream) {
  // Takes the rest of the stream straight from its buffer, so blanks and line ends are kept and
  // positions stay right.
  std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
  return ParseNarrow(text.data(), text.size());
}

std::unique_ptr<utJsonValue_C> utJsonReader_C::ParseStream(std::basic_istream<char16_t>& stream) {
  std::u16string text{std::istreambuf_iterator<char16_t>(stream), std::istreambuf_iterator<char16_t>()};
  return ParseWide(text.data(), text.size());
}

const char16_t* utJsonReader_C::ErrorText(Error code) {
  switch (code) {
    case ErrorUnicodeEscape:
      return u"Invalid Unicode escape sequence";
    case ErrorPastEnd:
      return u"Tried to read past End of File";
    case ErrorArrayEnd:
      return u"Error reading Array, ] expected";
    case ErrorUnquotedName:
      return u"Unquoted object names not allowed";
    case ErrorNameColon:
      return u"Error reading Object, : expected after name";
    case ErrorObjectEnd:
      return u"Error reading Object, } expected";
    case ErrorNoValue:
      return u"Could not find a valid Object value";
    case ErrorLiteral:
      return u"Invalid unquoted string, or misspelled literal";
    case ErrorDuplicateName:
      return u"Duplicate value name in Object";
    case ErrorTooDeep:
      return u"Arrays and objects nested too deeply";
  }
  // Reached only by a number that is not one of the listed codes.
  return u"";
}

utWString_C utJsonReader_C::GetErrorText() const {
  std::u16string text;
  for (const Error_S& error : m_errors) {
    // The newline goes between entries and not after the last; without errors the text stays
    // empty.
    if (!text.empty()) text.push_back(u'\n');
    text.append(ErrorText(error.code));
    text.append(u" on line ");
    AppendNumber(text, error.line);
    text.append(u", column ");
    AppendNumber(text, error.column);
    text.push_back(u'.');
  }
  utWString_C result;
  result.AssignN(text.data(), static_cast<int32_t>(text.size()));
  return result;
}
