/*
 * Maps a Qt locale, or a Windows language identifier, to the identifier of a display language. One
 * function starts from the locale's language and the other from the identifier's primary language
 * bits; both scan a small table and give 1033, English, when no row matches.
 */
#include "wayfarn/ui/shell/DisplayLanguages.h"

namespace {

struct LocaleLanguage_S {
  QLocale::Language language;
  uint16_t id;
};

constexpr LocaleLanguage_S kLocales[] = {
    {QLocale::English, 1033}, {QLocale::Thai, 1054},    {QLocale::Czech, 1029},    {QLocale::Dutch, 1043},
    {QLocale::French, 1036},  {QLocale::German, 1031},  {QLocale::Italian, 1040},  {QLocale::Japanese, 1041},
    {QLocale::Korean, 1042},  {QLocale::Portuguese, 1046}, {QLocale::Russian, 1049}, {QLocale::Spanish, 3082},
};

// Primary languages (the low 10 bits) and the options dialog's choice for them.
constexpr uint16_t kPrimaryChoices[][2] = {
    {0x04, 1028}, {0x05, 1029}, {0x07, 1031}, {0x0a, 3082}, {0x0c, 1036}, {0x10, 1040},
    {0x11, 1041}, {0x12, 1042}, {0x13, 1043}, {0x19, 1049}, {0x1e, 1054},
};

}  // namespace

uint16_t LanguageIdOfLocale(const QLocale& locale) {
  if (locale.language() == QLocale::Chinese) {
    return locale.script() == QLocale::TraditionalChineseScript || locale.territory() == QLocale::Taiwan ? 1028 : 2052;
  }
  for (const LocaleLanguage_S& row : kLocales) {
    if (row.language == locale.language()) return row.id;
  }
  return 1033;
}

uint16_t OptionsLanguageOf(uint16_t languageId) {
  // Dropping the sublanguage bits lets regional variants share one row: 2055 is 0x807, which
  // leaves 0x07 and so gives 1031.
  const uint16_t primary = languageId & 0x3ff;
  for (const auto& row : kPrimaryChoices) {
    if (row[0] == primary) return row[1];
  }
  return 1033;
}
