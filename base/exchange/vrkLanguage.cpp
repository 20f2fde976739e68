/*
 * Translates between language numbers and fixed names through one table, whose order therefore is
 * the numbering.
 */
#include "vrkLanguage.h"

#include <string_view>

namespace {

constexpr const char16_t* kNames[kLanguageCount] = {
    u"EN",      u"SimplifiedChinese", u"TraditionalChinese", u"Dutch",   u"French",  u"German",
    u"Italian", u"Japanese",          u"Portuguese",         u"Russian", u"Spanish", u"Korean",
};

}  // namespace

const char16_t* LanguageName(int32_t index) {
  return index >= 0 && index < kLanguageCount ? kNames[index] : nullptr;
}

int32_t LanguageIndex(const char16_t* name) {
  if (!name) return -1;
  // The string_view makes == compare the characters; two bare pointers would compare addresses.
  for (int32_t i = 0; i < kLanguageCount; ++i)
    if (std::u16string_view(kNames[i]) == name) return i;
  return -1;
}
