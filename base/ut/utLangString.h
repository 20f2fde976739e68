#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

#include "utWString.h"

// Language ids of the texts the string tables carry (Windows language identifiers).
inline constexpr uint16_t kLangEnglishUs = 1033;
inline constexpr uint16_t kLangChineseTaiwan = 1028;

// One number of a string table: its English text and its Traditional Chinese text, null where the
// table has none.
struct utLangStringRow_S {
  uint32_t id;
  const char16_t* english;
  const char16_t* chinese;
};

// Whether no number stands for two texts: a table's rows are written by hand, and several modules
// may list the same number with the same text, but a number given two texts would show one where
// the other is meant. The rows are checked in a copy sorted by number, where the rows of one number
// lie side by side. The copy is sorted one byte of the number at a time, least significant first,
// each pass keeping the order of the last, up to the largest number's top byte: steps in proportion
// to the rows, so that the check stays within the compilers' limits on constant evaluation as the
// tables grow.
constexpr bool SameText(const char16_t* a, const char16_t* b) {
  if (a == nullptr || b == nullptr) return a == b;
  for (; *a != 0 && *a == *b; ++a, ++b) {
  }
  return *a == *b;
}
template <size_t N>
constexpr bool HasUniqueIds(const std::array<utLangStringRow_S, N>& rows) {
  std::array<utLangStringRow_S, N> sorted = rows;
  std::array<utLangStringRow_S, N> pass{};
  uint32_t largest = 0;
  for (const utLangStringRow_S& row : rows) largest = row.id > largest ? row.id : largest;
  for (uint32_t shift = 0; shift < 32 && (largest >> shift) != 0; shift += 8) {
    // Where the rows of each value of the byte begin in the pass.
    std::array<size_t, 257> begin{};
    for (const utLangStringRow_S& row : sorted) ++begin[((row.id >> shift) & 0xff) + 1];
    for (size_t value = 1; value < begin.size(); ++value) begin[value] += begin[value - 1];
    for (const utLangStringRow_S& row : sorted) pass[begin[(row.id >> shift) & 0xff]++] = row;
    sorted = pass;
  }
  for (size_t i = 1; i < N; ++i)
    if (sorted[i - 1].id == sorted[i].id && !(SameText(sorted[i - 1].english, sorted[i].english) &&
                                              SameText(sorted[i - 1].chinese, sorted[i].chinese)))
      return false;
  return true;
}
template <size_t N>
constexpr bool HasUniqueIds(const utLangStringRow_S (&rows)[N]) {
  return HasUniqueIds(std::to_array(rows));
}

// One table's rows followed by another's: a program's table that carries the rows of a shared
// module.
template <size_t A, size_t B>
constexpr std::array<utLangStringRow_S, A + B> JoinStringRows(const utLangStringRow_S (&first)[A],
                                                              const utLangStringRow_S (&second)[B]) {
  std::array<utLangStringRow_S, A + B> rows{};
  for (size_t i = 0; i < A; ++i) rows[i] = first[i];
  for (size_t i = 0; i < B; ++i) rows[A + i] = second[i];
  return rows;
}

// A program's string table over rows it keeps for the whole run. The text of a number in a
// language is the Chinese (Taiwan) text for 1028 and the English text for every other language; a
// missing or empty Chinese text gives the English one. A text is cut at its first line feed; a
// number without a text gives an empty text.
class utLangStringTable_C {
 public:
  explicit constexpr utLangStringTable_C(std::span<const utLangStringRow_S> rows) : m_rows(rows) {}

  utWString_C Text(uint32_t id, uint16_t language) const;
  // The text with all its lines.
  utWString_C WholeText(uint32_t id, uint16_t language) const;

 private:
  std::span<const utLangStringRow_S> m_rows;
};

// The program's table and display language, set once at start and read by every window. Without a
// table every number gives an empty text. The language starts as English.
void SetProgramStringTable(const utLangStringTable_C* table);
void SetLangStringLanguage(uint16_t language);
uint16_t GetLangStringLanguage();

// The text of a number of the program's table in the display language.
void LoadLangString(uint32_t id, utWString_C& text);
utWString_C LoadLangString(uint32_t id);
// The same with all its lines: for a question that a second line asks.
utWString_C LoadWholeLangString(uint32_t id);
// The English text of a number of the program's table, whatever the display language.
utWString_C LoadEnglishLangString(uint32_t id);

// One argument of FormatLangString: a number for a %d, or a text for a %s or %S (UTF-16, or 8-bit
// widened byte by byte; a null text is empty).
struct utLangArg_S {
  utLangArg_S(int32_t value) : number(value) {}
  utLangArg_S(const char16_t* value) : isText(true), wide(value) {}
  utLangArg_S(const char* value) : isText(true), narrow(value) {}
  utLangArg_S(const utWString_C& value) : isText(true), wide(value.GetStr()) {}

  bool isText = false;
  int32_t number = 0;
  const char16_t* wide = nullptr;
  const char* narrow = nullptr;
};

// Fills a table text's %d, %s and %S with the arguments in order and turns %% into %, never reading
// the text as a printf format: a translation may hold any conversion. A conversion without a
// matching argument, or of another kind than the argument, is copied as it stands and uses nothing
// up, so the text shows with that argument left out and no text can read past the arguments.
utWString_C FormatLangString(const char16_t* format, std::initializer_list<utLangArg_S> args);
