/*
 * Checks the number stored for a desktop locale: regional variants share one, as de_AT gives 1031,
 * and a locale without its own entry, such as pt_BR or C, gets the same 1033 as en_GB.
 */
#include "carvello/PlannerLanguage.h"

#include <gtest/gtest.h>

namespace {

TEST(PlannerLanguage, DesktopLocalesMapToTheStoredIdentifiers) {
  struct Case {
    const char* locale;
    uint16_t id;
  };
  const Case cases[] = {
      {"zh_TW", 1028}, {"zh_HK", 1028}, {"zh_Hant_MO", 1028}, {"zh_CN", 2052}, {"zh_SG", 2052},
      {"th_TH", 1054}, {"cs_CZ", 1029}, {"de_AT", 1031},      {"es_MX", 3082}, {"fr_CA", 1036},
      {"it_IT", 1040}, {"ja_JP", 1041}, {"ko_KR", 1042},      {"nl_BE", 1043}, {"ru_RU", 1049},
      {"pt_BR", 1033}, {"en_GB", 1033}, {"C", 1033},
  };
  for (const Case& c : cases) EXPECT_EQ(PlannerLanguageOf(QLocale(QString::fromLatin1(c.locale))), c.id) << c.locale;
}

}  // namespace
