#include "carvello/PlannerLanguage.h"

namespace {

struct LanguageRow {
  QLocale::Language language;
  uint16_t id;
};

constexpr LanguageRow kRows[] = {
    {QLocale::Czech, 1029},   {QLocale::German, 1031},  {QLocale::Spanish, 3082}, {QLocale::French, 1036},
    {QLocale::Italian, 1040}, {QLocale::Japanese, 1041}, {QLocale::Korean, 1042}, {QLocale::Dutch, 1043},
    {QLocale::Russian, 1049}, {QLocale::Thai, 1054},
};

}  // namespace

uint16_t PlannerLanguageOf(const QLocale& locale) {
  if (locale.language() == QLocale::Chinese) {
    const QLocale::Territory territory = locale.territory();
    const bool traditional = territory == QLocale::Taiwan || territory == QLocale::HongKong ||
                             locale.script() == QLocale::TraditionalChineseScript;
    return traditional ? 1028 : 2052;
  }
  for (const LanguageRow& row : kRows)
    if (row.language == locale.language()) return row.id;
  return 1033;
}
