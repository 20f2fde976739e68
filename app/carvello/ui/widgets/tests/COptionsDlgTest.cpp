#include "carvello/ui/widgets/COptionsDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QRadioButton>
#include <functional>

#include "carvello/CRegistrySetting.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/ui/widgets/tests/PlannerUiFixture.h"

namespace {

using COptionsDlgTest = PlannerUiFixture;

TEST_F(COptionsDlgTest, TheEdgeCasesOfTheSettings) {
  struct Case {
    const char* name;
    std::function<void()> before;
    std::function<void(COptionsDlg&)> act;
    std::function<void(const HubLog&)> check;
  };
  const Case cases[] = {
      {"a language change stays after Cancel", [] { CRegistrySetting::g_SetDisplayLanguage(1033); },
       [](COptionsDlg& d) {
         d.LanguageList()->setCurrentIndex(1);
         d.reject();
       },
       [](const HubLog& log) {
         EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 1028);
         EXPECT_EQ(GetLangStringLanguage(), 1028);
         EXPECT_EQ(log.codes, (std::vector<int32_t>{kHubLanguageChanged}));
       }},
      {"the engine is stored at once and announced", [] { CRegistrySetting::g_SetGoogleMapEngine(0); },
       [](COptionsDlg& d) {
         d.ExplorerRadio()->click();
         d.reject();
       },
       [](const HubLog& log) {
         EXPECT_EQ(CRegistrySetting::g_GetGoogleMapEngine(), 1);
         EXPECT_EQ(log.codes, (std::vector<int32_t>{kHubMapEngineChanged}));
       }},
      {"a coordinate form out of range shows no button and is kept",
       [] { CRegistrySetting::g_SetLatLongUnit(5); },
       [](COptionsDlg& d) {
         EXPECT_FALSE(d.DmsRadio()->isChecked());
         EXPECT_FALSE(d.DegreesRadio()->isChecked());
         d.accept();
       },
       [](const HubLog&) { EXPECT_EQ(CRegistrySetting::g_GetLatLongUnit(), 5); }},
      {"a language without a row shows the first and stores nothing",
       [] { CRegistrySetting::g_SetDisplayLanguage(1036); },
       [](COptionsDlg& d) {
         EXPECT_EQ(d.LanguageList()->currentIndex(), 0);
         EXPECT_EQ(d.LanguageList()->currentText(), QStringLiteral("English"));
         d.accept();
       },
       [](const HubLog&) { EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 1036); }},
      {"OK without changes announces the unit", [] { CRegistrySetting::g_SetDistanceUnit(1); },
       [](COptionsDlg& d) { d.accept(); },
       [](const HubLog& log) {
         EXPECT_EQ(log.codes, (std::vector<int32_t>{kHubDistanceUnitChanged}));
         EXPECT_EQ(CRegistrySetting::g_GetDistanceUnit(), 1);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.before();
    COptionsDlg dialog;
    HubLog log;
    c.act(dialog);
    c.check(log);
    if (!log.senders.empty()) {
      EXPECT_EQ(log.senders[0], dialog.ListenerId());
    }
    SetLangStringLanguage(kLangEnglishUs);
  }
}

TEST_F(COptionsDlgTest, OkStoresTheChosenUnitAndForm) {
  CRegistrySetting::g_SetDistanceUnit(0);
  CRegistrySetting::g_SetLatLongUnit(0);
  COptionsDlg dialog;
  EXPECT_EQ(dialog.UnitList()->currentText(), QStringLiteral("Metric"));
  EXPECT_TRUE(dialog.DmsRadio()->isChecked());
  dialog.UnitList()->setCurrentIndex(1);
  dialog.DegreesRadio()->click();
  EXPECT_FALSE(dialog.DmsRadio()->isChecked());
  dialog.accept();
  EXPECT_EQ(CRegistrySetting::g_GetDistanceUnit(), 1);
  EXPECT_EQ(CRegistrySetting::g_GetLatLongUnit(), 1);
}

}  // namespace
