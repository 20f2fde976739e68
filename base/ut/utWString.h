#pragma once

#include <cstdarg>
#include <cstdint>
#include <string>
#include <string_view>

#include "utStringBase.h"

// The framework's string of UTF-16 code units (surrogate pairs count as two units; nothing here
// looks at them). Every text argument may be null, which counts as empty.
class utWString_C : public utStringBase_T<char16_t> {
 public:
  utWString_C() = default;
  utWString_C(const char16_t* text);
  // Each byte becomes the unit of the same unsigned value (as utWidenToStatic, without its limit).
  explicit utWString_C(const char* text);
  utWString_C(const utWString_C& other) = default;
  utWString_C(utWString_C&& other) noexcept = default;
  utWString_C& operator=(const utWString_C& other) = default;
  utWString_C& operator=(utWString_C&& other) noexcept = default;
  ~utWString_C() = default;

  void Assign(const char16_t* text);
  void Assign(const utWString_C& other);
  // The first count units of text (fewer when it ends before).
  void AssignN(const char16_t* text, int32_t count);
  // A 0 unit and an empty text are ignored.
  void Append(char16_t unit);
  void Append(const char16_t* text);
  void Append(const utWString_C& other);

  // out becomes count units from start: a start beyond the length gives an empty out, a start
  // below 0 counts as 0, a count below 1 or past the end takes the rest.
  void Mid(utWString_C& out, int32_t start, int32_t count) const;
  // Replaces every occurrence of search, found left to right without overlaps; nothing happens for
  // an empty search text.
  void ReplaceAll(const char16_t* search, const char16_t* replacement);

  // Remove leading and/or trailing repeats of unit.
  void Trim(char16_t unit);
  void TrimLeft(char16_t unit);
  void TrimRight(char16_t unit);
  // Every unit folded and lowered; a unit that is then not a-z becomes a space.
  void MakeLetters();

  // LF becomes "<br />", '<' "&lt;", '>' "&gt;", CR is dropped.
  void EscapeHtml();
  // Drops every tag from '<' up to and including the next '>'; every '>' becomes CR LF. A text
  // without '>' stays untouched.
  void StripTags();
  // For text inside a quoted JavaScript literal: trailing LFs, then trailing CRs are removed; TAB,
  // LF, CR, '"', '\'' and '\\' get a backslash escape.
  void EscapeJs();

  // Path building with the platform separator '/'.
  // Appends part and a separator; returns the text.
  const char16_t* AppendPathPart(const char16_t* part);
  // Appends name, then suffix; with check set, a suffix the text already ends with is not added
  // again. Returns the text.
  const char16_t* AppendName(const char16_t* name, const char16_t* suffix = nullptr, bool check = false);
  // Nothing for an empty text; remove 0 adds a final separator when missing, remove 1 drops one.
  void FixTrailingBackslash(int remove);
  // The text names an existing entry that is not a folder / an existing folder.
  bool IsExistingFile() const;
  bool IsExistingFolder() const;

  friend int32_t FormatV(utWString_C& str, const char16_t* format, va_list args);
};

// Appends text to out escaped as utWString_C::EscapeJs escapes it.
void AppendEscapedJs(std::u16string& out, std::u16string_view text);
// Appends the backslash escape of TAB, LF, CR, '"', '\'' or '\\' to out; false for any other unit.
bool AppendJsBackslashEscape(std::u16string& out, char16_t unit);
// text without its trailing LFs, then without its trailing CRs.
std::u16string_view WithoutTrailingLineEnds(std::u16string_view text);

// printf-style formatting into str (see utFormatWide); returns the new length.
int32_t Format(utWString_C& str, const char16_t* format, ...);
int32_t FormatV(utWString_C& str, const char16_t* format, va_list args);
