#include "LangText.h"

namespace {

QString ToQString(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }

}  // namespace

QString LangText(uint32_t id) { return ToQString(LoadLangString(id)); }

QString LangText(uint32_t id, std::initializer_list<utLangArg_S> args) {
  return ToQString(FormatLangString(LoadLangString(id).GetStr(), args));
}
