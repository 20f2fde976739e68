/*
 * Tests that the tool options reach every place that depends on them: the stored settings, the
 * unit converter, the listeners and the journal. A recorder collects the events, and the journal
 * line is parsed and run again to show that it carries the options in full. The language test
 * separates the stored language from the one the texts are in.
 */
#include "velorit/ui/commands/toolCmdObj.h"

#include "velorit/CRegistrySetting.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "duUnits.h"
#include "utJsonReader.h"
#include "utLangString.h"

namespace {

class toolCmdObjTest : public CommandsFixture {
 protected:
  // The text language is shared by the whole process, so it is set before each test and put back
  // after it.
  toolCmdObjTest() { SetLangStringLanguage(kLangEnglishUs); }
  ~toolCmdObjTest() override { SetLangStringLanguage(kLangEnglishUs); }

  // The value the last 308 carried; -1 without one.
  int32_t LastUnitTold() const {
    int32_t unit = -1;
    for (const HubEvent& e : hub.events)
      if (e.code == kAppHubDistanceUnitChanged) unit = e.id;
    return unit;
  }

  HubRecorder hub;
};

TEST_F(toolCmdObjTest, EveryDistanceUnitIsJournaledAndReadBack) {
  struct Case {
    int32_t unit;
    const char* text;
  };
  for (const Case& c : {Case{0, "\"metric\""}, Case{1, "\"imperial\""}, Case{2, "\"nautical\""}}) {
    ToolOptions_S options;
    options.distanceUnit = c.unit;
    options.latLongFormat = 1;
    options.separateTrackMinutes = 45;
    const cmdResult_S* outcome = toolCmdObj_C::Instance().ToolOptions(options);
    EXPECT_EQ(outcome->status, 1) << c.text;
    EXPECT_EQ(Returned(outcome), u"true") << c.text;
    EXPECT_EQ(CRegistrySetting::g_GetDistanceUnit(), c.unit) << c.text;
    EXPECT_EQ(duUnits_C::Instance().GetDistanceSystem(), c.unit) << c.text;
    EXPECT_EQ(LastUnitTold(), c.unit) << c.text;
    const std::string logged = journal.Lines().back();
    EXPECT_NE(logged.find(c.text), std::string::npos) << logged;

    // The journal line played back sets the same options.
    CRegistrySetting::g_SetDistanceUnit(c.unit == 0 ? 1 : 0);
    CRegistrySetting::g_SetLatLongUnit(0);
    // The JSON argument lies between the first opening and the last closing bracket, so brackets
    // inside its texts do no harm.
    const size_t open = logged.find('('), close = logged.rfind(')');
    std::unique_ptr<utJsonValue_C> args = utJsonReader_C().ParseNarrow(logged.substr(open + 1, close - open - 1).c_str());
    EXPECT_EQ(toolCmdObj_C::Cmd_toolOptions(args.get())->status, 1) << c.text;
    EXPECT_EQ(CRegistrySetting::g_GetDistanceUnit(), c.unit) << c.text;
    EXPECT_EQ(CRegistrySetting::g_GetLatLongUnit(), 1) << c.text;
    EXPECT_EQ(CRegistrySetting::g_GetSeparateTrackMinute(), 45) << c.text;
  }
}

TEST_F(toolCmdObjTest, OnlyAnotherLanguageChangesTheTexts) {
  // The stored language is set to the requested one while the texts stay English. That the texts
  // are left alone shows that the command compares with the setting and not with the texts.
  CRegistrySetting::g_SetDisplayLanguage(kLangChineseTaiwan);
  ToolOptions_S options;
  options.displayLanguage = kLangChineseTaiwan;
  toolCmdObj_C::Instance().ToolOptions(options);
  EXPECT_EQ(GetLangStringLanguage(), kLangEnglishUs) << "the stored language: nothing to change";
  options.displayLanguage = kLangEnglishUs;
  // Now setting and texts both differ from the request, so both must change to English.
  CRegistrySetting::g_SetDisplayLanguage(kLangChineseTaiwan);
  SetLangStringLanguage(kLangChineseTaiwan);
  toolCmdObj_C::Instance().ToolOptions(options);
  EXPECT_EQ(GetLangStringLanguage(), kLangEnglishUs);
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), kLangEnglishUs);
}

}  // namespace
