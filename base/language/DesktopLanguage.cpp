/*
 * Turns Qt locales and languages into numeric language ids by searching small tables, with 1033 as
 * the answer for anything not listed. Chinese is decided in code before the table, and
 * DesktopLanguage narrows the system locale's id to one of two languages.
 */
#include "DesktopLanguage.h"

#include "utLangString.h"

namespace {

struct LocaleLanguage_S {
  QLocale::Language language;
  uint16_t id;
};

// The offered languages by their locale language; Chinese goes by its script.
constexpr LocaleLanguage_S kOffered[] = {
    {QLocale::English, 1033},  {QLocale::Thai, 1054},       {QLocale::Czech, 1029},   {QLocale::Dutch, 1043},
    {QLocale::French, 1036},   {QLocale::German, 1031},     {QLocale::Italian, 1040}, {QLocale::Japanese, 1041},
    {QLocale::Korean, 1042},   {QLocale::Portuguese, 1046}, {QLocale::Russian, 1049}, {QLocale::Spanish, 3082},
};

// The primary languages that stand for a language of their own.
constexpr LocaleLanguage_S kPrimary[] = {
    {QLocale::Chinese, 1028}, {QLocale::Czech, 1029},    {QLocale::German, 1031}, {QLocale::Spanish, 3082},
    {QLocale::French, 1036},  {QLocale::Italian, 1040},  {QLocale::Japanese, 1041}, {QLocale::Korean, 1042},
    {QLocale::Dutch, 1043},   {QLocale::Russian, 1049},  {QLocale::Thai, 1054},
};

// English has no row in kPrimary and gets 1033 through this fallback.
uint16_t IdIn(const auto& table, QLocale::Language language) {
  for (const LocaleLanguage_S& row : table)
    if (row.language == language) return row.id;
  return 1033;
}

}  // namespace

uint16_t LanguageIdOfLocale(const QLocale& locale) {
  if (locale.language() == QLocale::Chinese) {
    const QLocale::Territory territory = locale.territory();
    // Either sign is enough: a Hong Kong locale gives 1028 even with simplified script.
    const bool traditional = locale.script() == QLocale::TraditionalChineseScript ||
                             territory == QLocale::Taiwan || territory == QLocale::HongKong;
    return traditional ? 1028 : 2052;
  }
  return IdIn(kOffered, locale.language());
}

// Without a locale there is no script to test, so Chinese is 1028 here.
uint16_t PrimaryLanguageId(QLocale::Language language) { return IdIn(kPrimary, language); }

uint16_t DesktopLanguage() {
  return LanguageIdOfLocale(QLocale::system()) == kLangChineseTaiwan ? kLangChineseTaiwan : kLangEnglishUs;
}
