#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>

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

// A program's string table over rows it keeps for the whole run. The text of a number in a
// language is the Chinese (Taiwan) text for 1028 and the English text for every other language; a
// missing or empty Chinese text gives the English one. A text is cut at its first line feed; a
// number without a text gives an empty text.
class utLangStringTable_C {
 public:
  explicit utLangStringTable_C(std::span<const utLangStringRow_S> rows) : m_rows(rows) {}

  utWString_C Text(uint32_t id, uint16_t language) const;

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

// One argument of FormatLangString: a whole number for %d, a text for %s.
class utLangArg_C {
 public:
  utLangArg_C(int64_t number) : m_number(number), m_isText(false) {}
  utLangArg_C(int32_t number) : utLangArg_C(static_cast<int64_t>(number)) {}
  utLangArg_C(std::u16string_view text) : m_text(text), m_isText(true) {}
  utLangArg_C(const char16_t* text) : utLangArg_C(std::u16string_view(text ? text : u"")) {}
  utLangArg_C(const utWString_C& text) : utLangArg_C(std::u16string_view(text.GetStr(), text.GetLength())) {}

  bool IsText() const { return m_isText; }
  int64_t Number() const { return m_number; }
  std::u16string_view Text() const { return m_text; }

 private:
  int64_t m_number = 0;
  std::u16string_view m_text;
  bool m_isText;
};

// Fills the %d, %i, %u and %s of a table text with the arguments in order, never reading the text as
// a printf format: a specifier takes the next argument when its kind matches (a number for d, i, u,
// a text for s) and is left out otherwise, also when no argument is left; "%%" gives "%". Flags
// '-' and '0' and a width of at most two digits are honoured. Any other '%' stays as it stands.
utWString_C FormatLangString(const utWString_C& text, std::initializer_list<utLangArg_C> args);
