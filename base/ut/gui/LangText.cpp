#include "LangText.h"

QString LangQString(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }

QString LangText(uint32_t id) { return LangQString(LoadLangString(id)); }

QString LangText(uint32_t id, std::initializer_list<utLangArg_S> args) {
  return LangQString(FormatLangString(LoadLangString(id).GetStr(), args));
}
