#include "dokka/DokkaStrings.h"

#include <string>

#include "dokka/tests/DokkaFixture.h"

namespace {

std::u16string Text(uint32_t id) {
  utWString_C text(u"left over");
  LoadLangString(id, text);
  return text.GetStr();
}

class DokkaStringsTest : public DokkaFixture {
 protected:
  DokkaStringsTest() {
    InstallDokkaStrings();
    SetLangStringLanguage(kLangEnglishUs);
  }
  ~DokkaStringsTest() override { SetLangStringLanguage(kLangEnglishUs); }
};

TEST_F(DokkaStringsTest, EveryTextInBothLanguages) {
  struct Case {
    uint32_t id;
    const char16_t* english;
    const char16_t* chinese;
  };
  const Case cases[] = {
      {101, u"&About Dokka...", u"關於 Dokka..."},
      {102, u"About Dokka", u"關於 Dokka"},
      {103, u"Build Date: ", u"建立日期： "},
      {104, u"Run Wayfarn", u"執行 Wayfarn"},
      {105, u"Run Velorit", u"執行 Velorit"},
      {106, u"Setting...", u"設定..."},
      {107, u"Exit", u"結束程式"},
      {109, u"Select default program when GPS device is plugged into an USB port:",
       u"當GSP裝置插入USB埠時，預設的執行程式為："},
      {110, u"Let me choose every time", u"讓我每一次重新挑選"},
      {111, u"Wayfarn", u"Wayfarn"},
      {112, u"Velorit", u"Velorit"},
      {113, u"Stop monitoring USB ports", u"停止監視USB埠"},
      {114, u"OK", u"確定"},
      {115, u"Cancel", u"取消"},
      {116, u"Select program to read log...", u"請選取程式來讀取軌跡資料..."},
      {117, u"No, thanks.", u"現在不要執行程式"},
      {118, u"Sprinta", u"Sprinta"},
      {119, u"Run Sprinta", u"執行Sprinta"},
      {120, u"A GPS device was plugged in. Which program shall read its log?",
       u"已插入GPS裝置。要用哪個程式讀取軌跡資料？"},
      {121, u"Dokka Version 1.0", u"Dokka 版本 1.0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Text(c.id), c.english) << c.id;
  setUserValue(u"DisplayLanguage", u"1028");
  ApplyDisplayLanguage();
  EXPECT_EQ(GetLangStringLanguage(), kLangChineseTaiwan);
  for (const Case& c : cases) EXPECT_EQ(Text(c.id), c.chinese) << c.id;
  EXPECT_FALSE(Text(IDS_RIGHTS_NOTICE).empty());
}

TEST_F(DokkaStringsTest, LanguageFollowsTheSettingAtEachApply) {
  struct Case {
    const char* name;
    const char16_t* stored;  // null: the value is missing
    uint16_t language;
    const char16_t* exitText;
  };
  // Steps run in order: a 0 or missing setting keeps what was chosen before.
  const Case steps[] = {
      {"nothing stored keeps the desktop's choice", nullptr, kLangEnglishUs, u"Exit"},
      {"Chinese (Taiwan)", u"1028", kLangChineseTaiwan, u"結束程式"},
      {"0 changes nothing", u"0", kLangChineseTaiwan, u"結束程式"},
      {"changed by another program", u"1033", kLangEnglishUs, u"Exit"},
      {"a language without a table shows English", u"1031", 1031, u"Exit"},
  };
  for (const Case& step : steps) {
    if (step.stored) setUserValue(u"DisplayLanguage", step.stored);
    ApplyDisplayLanguage();
    EXPECT_EQ(GetLangStringLanguage(), step.language) << step.name;
    EXPECT_EQ(Text(IDS_EXIT), step.exitText) << step.name;
  }
}

TEST_F(DokkaStringsTest, DesktopLanguageIsTheStartingPoint) {
  SetLangStringLanguage(kLangChineseTaiwan);
  ApplyDisplayLanguage();
  EXPECT_EQ(Text(IDS_OK), u"確定");
}

TEST_F(DokkaStringsTest, NumberWithoutTextGivesAnEmptyText) {
  for (uint32_t id : {0u, 100u, 122u, 57664u}) EXPECT_EQ(Text(id), u"") << id;
}

}  // namespace
