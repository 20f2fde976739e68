/*
 * Checks the language mapping with a table of locales: each row holds the full identifier and the
 * primary-language identifier expected for one QLocale, and the loop prints the locale's name when
 * a row fails.
 */
#include <gtest/gtest.h>

#include "DesktopLanguage.h"

namespace {

TEST(DesktopLanguageTest, LocalesMapToTheOfferedLanguagesAndToTheirPrimaryLanguage) {
  struct Case {
    QLocale locale;
    uint16_t id;
    uint16_t primary;
  };
  // The two columns differ on purpose: Simplified Chinese is 2052 but its primary is 1028, and
  // Portuguese is 1046 but its primary is 1033.
  const Case cases[] = {
      {QLocale(QLocale::German, QLocale::Germany), 1031, 1031},
      {QLocale(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China), 2052, 1028},
      {QLocale(QLocale::Chinese, QLocale::TraditionalChineseScript, QLocale::Taiwan), 1028, 1028},
      {QLocale(QLocale::Chinese, QLocale::Taiwan), 1028, 1028},
      {QLocale(QLocale::Chinese, QLocale::HongKong), 1028, 1028},
      {QLocale(QLocale::Czech, QLocale::CzechRepublic), 1029, 1029},
      {QLocale(QLocale::Thai, QLocale::Thailand), 1054, 1054},
      {QLocale(QLocale::Portuguese, QLocale::Brazil), 1046, 1033},
      {QLocale(QLocale::Swahili, QLocale::Kenya), 1033, 1033},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LanguageIdOfLocale(c.locale), c.id) << c.locale.name().toStdString();
    EXPECT_EQ(PrimaryLanguageId(c.locale.language()), c.primary) << c.locale.name().toStdString();
  }
}

}  // namespace
