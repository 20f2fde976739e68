/*
 * Checks that options reach the registry settings by either of two paths: the dialog's widgets
 * followed by accept, or an OptionsParam_S that is applied directly or read from a journal's JSON.
 * Broadcasts are counted with HubCounter objects, each created just before the action it watches.
 * Rebuilds of the map page are counted through a hook that the fixture installs in the
 * toolCmdObj_C singleton. Engine and language differ from the other options in that they take
 * effect when chosen, so a cancel does not undo them.
 */
#include "wayfarn/ui/shell/COptionsDlg.h"

#include "wayfarn/ui/shell/DisplayLanguages.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/ui/shell/tests/ShellFixture.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/toolCmdObj.h"
#include "utJsonReader.h"

using shell_test::HubCounter;
using shell_test::Str;
using shell_test::Wide;

class COptionsDlgTest : public ShellFixture {
 protected:
  void SetUp() override {
    rebuilds_ = 0;
    toolCmdObj_C::Instance().SetHooks({[] {}, [this](bool) { ++rebuilds_; }});
  }
  // The hook captures this fixture and the singleton outlives it, so a hook left in place would
  // write to a destroyed object in a later test.
  void TearDown() override { toolCmdObj_C::Instance().SetHooks({}); }

  int rebuilds_ = 0;
};

// The index in the distance box is the stored value itself. The interval is read from its leading
// number, so "12min" gives 12, "abc" gives 0 and "-5" keeps its sign.
TEST_F(COptionsDlgTest, OkStoresTheChosenUnitsAndNumbers) {
  struct Case {
    const char* name;
    int distance;
    const char* separate;
    int32_t storedDistance;
    int32_t storedSeparate;
  };
  const Case cases[] = {
      {"nautical", 2, "30", 2, 30},
      {"imperial, text without digits", 1, "abc", 1, 0},
      {"metric, leading digits", 0, "12min", 0, 12},
      {"negative", 0, "-5", 0, -5},
  };
  for (const Case& c : cases) {
    COptionsDlg dialog;
    dialog.DistanceBox()->setCurrentIndex(c.distance);
    dialog.SeparateEdit()->setText(QString::fromLatin1(c.separate));
    // Created after the edits, so it holds what accept sends: one word, the new unit. The last
    // case stores 0 over 0 and still expects the broadcast.
    HubCounter units(kHubDistanceUnitChanged);
    dialog.accept();
    EXPECT_EQ(CRegistrySetting::g_GetDistanceUnit(), c.storedDistance) << c.name;
    EXPECT_EQ(CRegistrySetting::g_GetSeparateTrackMinute(), c.storedSeparate) << c.name;
    EXPECT_EQ(units.words, (std::vector<int32_t>{c.storedDistance})) << c.name;
  }
}

TEST_F(COptionsDlgTest, TheJournalKeepsTheNauticalUnitAndThePhotoDaylightFlag) {
  OptionsParam_S options;
  options.distanceUnit = 2;
  options.latLongUnit = 1;
  options.photoTimeZone = u"Tokyo Standard Time";
  options.photoDaylightSaving = true;
  options.displayLanguage = 1033;
  utJsonValue_C param;
  toolCmdObj_C::WriteParam(options, param);
  const OptionsParam_S back = toolCmdObj_C::ReadParam(&param);
  EXPECT_EQ(back.distanceUnit, 2);
  EXPECT_EQ(back.latLongUnit, 1);
  EXPECT_TRUE(back.photoDaylightSaving);
  EXPECT_EQ(Str(back.photoTimeZone), "Tokyo Standard Time");
  EXPECT_EQ(back.displayLanguage, 1033);
}

TEST_F(COptionsDlgTest, NumbersOfAJournalLineAreTextOrNumbers) {
  struct Case {
    const char* json;
    int32_t minutes;
  };
  const Case cases[] = {
      {R"({"separateTrackInterval": "45"})", 45},
      {R"({"separateTrackInterval": 45})", 45},
      {R"({"separateTrackInterval": "x"})", 0},
      {R"({})", 0},
  };
  for (const Case& c : cases) {
    utJsonReader_C reader;
    const std::unique_ptr<utJsonValue_C> param = reader.ParseNarrow(c.json);
    ASSERT_NE(param, nullptr) << c.json;
    EXPECT_EQ(toolCmdObj_C::ReadParam(param.get()).separateTrackMinutes, c.minutes) << c.json;
  }
}

// With no entry selected, accept must leave the stored zone alone instead of replacing it with an
// empty one.
TEST_F(COptionsDlgTest, AnUnknownPhotoZoneIsSelectedNowhereAndKept) {
  CRegistrySetting::g_SetPresetPhotoTimeZone(Wide("Nowhere Standard Time"));
  COptionsDlg dialog;
  EXPECT_EQ(dialog.PhotoZoneBox()->currentIndex(), -1);
  dialog.accept();
  EXPECT_EQ(Str(CRegistrySetting::g_GetPresetPhotoTimeZone()), "Nowhere Standard Time");
}

TEST_F(COptionsDlgTest, TheStoredPhotoZoneIsSelectedExactly) {
  CRegistrySetting::g_SetPresetPhotoTimeZone(Wide("Tokyo Standard Time"));
  COptionsDlg dialog;
  EXPECT_EQ(dialog.PhotoZoneBox()->currentData().toString().toStdString(), "Tokyo Standard Time");
}

// The engines are named as what they are here: the program's own web view.
TEST_F(COptionsDlgTest, TheEnginesAreNamedAsBuiltInBrowsers) {
  COptionsDlg dialog;
  EXPECT_EQ(dialog.ChromeButton()->text(), QStringLiteral("Built-in browser"));
  EXPECT_EQ(dialog.ExplorerButton()->text(), QStringLiteral("Built-in browser, compatibility mode"));
}

TEST_F(COptionsDlgTest, TheEngineAndTheLanguageStayAfterCancel) {
  // Starting from engine 1 makes the click on the Chrome button a real change, to 0.
  CRegistrySetting::g_SetGoogleMapEngine(1);
  HubCounter engines(kHubMapEngineChanged);
  {
    COptionsDlg dialog;
    int languageChanges = 0;
    QObject::connect(&dialog, &COptionsDlg::languageChanged, [&] { ++languageChanges; });
    dialog.ChromeButton()->click();
    const int german = dialog.LanguageBox()->findData(1031);
    ASSERT_GE(german, 0);
    dialog.LanguageBox()->setCurrentIndex(german);
    // Qt emits activated for a choice by the user but not for setCurrentIndex, so the test sends
    // it by hand.
    emit dialog.LanguageBox()->activated(german);
    EXPECT_EQ(languageChanges, 1);
    dialog.reject();
  }
  EXPECT_EQ(CRegistrySetting::g_GetGoogleMapEngine(), 0);
  EXPECT_EQ(engines.count, 1);
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 1031);
  EXPECT_EQ(GetLangStringLanguage(), 1031);
  EXPECT_EQ(LoadLangString(IDS_OPTIONS).GetStr(), std::u16string(u"Options")) << "English where German has none";
}

TEST_F(COptionsDlgTest, TheMapPageIsRebuiltOnlyWhenTheEditionChanges) {
  CRegistrySetting::g_SetUseChinaGoogleMap(false);
  OptionsParam_S options;
  // The current language is carried over so that applying these options does not switch it.
  options.displayLanguage = CRegistrySetting::g_GetDisplayLanguage();
  toolCmdObj_C::Instance().ApplyOptions(options);
  EXPECT_EQ(rebuilds_, 0);
  options.chinaGoogleMap = true;
  // The first call repeated the stored edition and rebuilt nothing; this one turns false into
  // true, which gives the single rebuild.
  const cmdResult_S* result = toolCmdObj_C::Instance().ApplyOptions(options);
  EXPECT_EQ(rebuilds_, 1);
  EXPECT_EQ(result->status, 1);
  EXPECT_TRUE(CRegistrySetting::g_GetUseChinaGoogleMap());
}

