/*
 * Maps the language of the loaded texts to a locale; a language other than Taiwan Chinese gives US
 * English.
 */
#include "velorit/ui/charts/DisplayLocale.h"

#include "utLangString.h"

QLocale DisplayLocale() {
  if (GetLangStringLanguage() == kLangChineseTaiwan)
    return QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan);
  return QLocale(QLocale::English, QLocale::UnitedStates);
}
