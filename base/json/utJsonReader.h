#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "utJsonValue.h"
#include "utWString.h"

// Lenient JSON reader: besides JSON it takes comments, apostrophe-quoted and unquoted member
// names, trailing commas, the \v escape and JavaScript's whitespace and line terminators. Errors
// never stop it: each is recorded with its line and column and the reader goes on, so every parse
// returns a value (of type none when nothing valid was found). Text after the first value is not
// looked at. Narrow input is widened byte by byte through Windows-1252. Nesting deeper than
// kMaxDepth is refused, so hostile input cannot exhaust the stack.
class utJsonReader_C {
 public:
  enum Error : int32_t {
    ErrorUnicodeEscape = 0,
    ErrorPastEnd = 1,
    ErrorArrayEnd = 2,
    ErrorUnquotedName = 3,
    ErrorNameColon = 4,
    ErrorObjectEnd = 5,
    ErrorNoValue = 6,
    ErrorLiteral = 7,
    ErrorDuplicateName = 8,
    ErrorTooDeep = 9,
  };

  struct Error_S {
    int32_t line;    // from 1
    int32_t column;  // from 1, in characters of the input
    Error code;
  };

  static constexpr int kMaxDepth = 512;

  utJsonReader_C() = default;

  std::unique_ptr<utJsonValue_C> ParseWide(const char16_t* text, size_t length);
  std::unique_ptr<utJsonValue_C> ParseNarrow(const char* text, size_t length);
  std::unique_ptr<utJsonValue_C> ParseNarrow(const char* text);
  // A stream is read to its end before parsing.
  std::unique_ptr<utJsonValue_C> ParseStream(std::istream& stream);
  std::unique_ptr<utJsonValue_C> ParseStream(std::basic_istream<char16_t>& stream);

  // Errors of every parse so far; the list is not cleared between parses.
  int GetErrorCount() const { return static_cast<int>(m_errors.size()); }
  const std::vector<Error_S>& GetErrors() const { return m_errors; }
  // One line per error: "<text> on line <n>, column <m>.", lines separated by "\n".
  utWString_C GetErrorText() const;
  static const char16_t* ErrorText(Error code);

  // Off makes an unquoted member name an error (it is still read).
  void SetUnquotedNamesAllowed(bool allowed) { m_unquotedNamesAllowed = allowed; }
  // On refuses the \v escape (the backslash and the v are then read as they are).
  void SetStrictEscapes(bool strict) { m_strictEscapes = strict; }

 private:
  bool m_unquotedNamesAllowed = true;
  bool m_strictEscapes = false;
  std::vector<Error_S> m_errors;
};
