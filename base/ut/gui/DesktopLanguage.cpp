#include "DesktopLanguage.h"

#include <QLocale>

#include "utLangString.h"

uint16_t DesktopLanguage() {
  const QLocale locale = QLocale::system();
  const bool traditionalChinese =
      locale.language() == QLocale::Chinese &&
      (locale.script() == QLocale::TraditionalChineseScript || locale.territory() == QLocale::Taiwan);
  return traditionalChinese ? kLangChineseTaiwan : kLangEnglishUs;
}
