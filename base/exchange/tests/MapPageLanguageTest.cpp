/*
 * Checks how a map page gets its language: one function turns a setting and the desktop's language
 * into an index, and two others turn that index into a script name and a code.
 */
#include <gtest/gtest.h>

#include "MapPageLanguage.h"

namespace {

TEST(MapPageLanguageTest, SettingOrDesktopChoosesTheLanguage) {
  struct Case {
    uint16_t setting;
    QLocale::Language desktop;
    int32_t index;
    const char16_t* script;
    const char16_t* code;
  };
  // A setting other than 0 outranks the desktop: 1054 beside a German desktop gives English. With
  // 0 the desktop decides, yet Portuguese, which 1046 reaches, gives index 0.
  const Case cases[] = {
      {0, QLocale::Thai, 0, u"EN.js", u"en"},
      {1054, QLocale::German, 0, u"EN.js", u"en"},
      {0, QLocale::Portuguese, 0, u"EN.js", u"en"},
      {1046, QLocale::English, 8, u"Portuguese.js", u"pt"},
      {0, QLocale::German, 5, u"German.js", u"de"},
      {0, QLocale::Chinese, 2, u"TraditionalChinese.js", u"zh-TW"},
      {2052, QLocale::English, 1, u"SimplifiedChinese.js", u"zh-CN"},
      {3082, QLocale::English, 10, u"Spanish.js", u"es"},
      {1042, QLocale::English, 11, u"Korean.js", u"ko"},
  };
  for (const Case& c : cases) {
    const int32_t index = MapPageLanguageIndex(c.setting, c.desktop);
    EXPECT_EQ(index, c.index) << c.setting << " " << c.desktop;
    EXPECT_EQ(MapPageLanguageScript(index), c.script);
    EXPECT_EQ(std::u16string(MapPageLanguageCode(index)), c.code);
  }
}

TEST(MapPageLanguageTest, IndexOutsideTheTableGivesEnglish) {
  // Index 11 is still Korean above, so 12 is the nearest value past the end.
  for (int32_t index : {-1, 12, 99}) {
    EXPECT_EQ(MapPageLanguageScript(index), u"EN.js");
    EXPECT_EQ(std::u16string(MapPageLanguageCode(index)), u"en");
  }
}

}  // namespace
