#include "carvello/PlannerLanguage.h"

#include "DesktopLanguage.h"

uint16_t PlannerLanguageOf(const QLocale& locale) {
  const uint16_t id = LanguageIdOfLocale(locale);
  // The planner offers no Portuguese.
  return id == 1046 ? 1033 : id;
}
