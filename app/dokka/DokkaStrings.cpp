#include "dokka/DokkaStrings.h"

#include "dokka/DokkaSettings.h"

namespace {

constexpr utLangStringRow_S kStrings[] = {
    {IDS_ABOUT_COMMAND, u"&About Dokka...", u"關於 Dokka..."},
    {IDS_ABOUT_DOKKA, u"About Dokka", u"關於 Dokka"},
    {IDS_BUILD_DATE, u"Build Date: ", u"建立日期： "},
    {IDS_RUN_WAYFARN, u"Run Wayfarn", u"執行 Wayfarn"},
    {IDS_RUN_VELORIT, u"Run Velorit", u"執行 Velorit"},
    {IDS_SETTING, u"Setting...", u"設定..."},
    {IDS_EXIT, u"Exit", u"結束程式"},
    {IDS_RIGHTS_NOTICE, u"Copyright (C) Kestav. All rights reserved.", u"Copyright (C) Kestav. 版權所有。"},
    {IDS_SELECT_DEFAULT_PROGRAM, u"Select default program when GPS device is plugged into an USB port:",
     u"當GSP裝置插入USB埠時，預設的執行程式為："},
    {IDS_CHOOSE_EVERY_TIME, u"Let me choose every time", u"讓我每一次重新挑選"},
    {IDS_WAYFARN, u"Wayfarn", u"Wayfarn"},
    {IDS_VELORIT, u"Velorit", u"Velorit"},
    {IDS_STOP_MONITORING, u"Stop monitoring USB ports", u"停止監視USB埠"},
    {IDS_OK, u"OK", u"確定"},
    {IDS_CANCEL, u"Cancel", u"取消"},
    {IDS_SELECT_PROGRAM, u"Select program to read log...", u"請選取程式來讀取軌跡資料..."},
    {IDS_NO_THANKS, u"No, thanks.", u"現在不要執行程式"},
    {IDS_SPRINTA, u"Sprinta", u"Sprinta"},
    {IDS_RUN_SPRINTA, u"Run Sprinta", u"執行Sprinta"},
    {IDS_PLUGGED_QUESTION, u"A GPS device was plugged in. Which program shall read its log?",
     u"已插入GPS裝置。要用哪個程式讀取軌跡資料？"},
    {IDS_VERSION, u"Dokka Version 1.0", u"Dokka 版本 1.0"},
};

static_assert(HasUniqueIds(kStrings), "a string number is given two texts");
constexpr utLangStringTable_C kTable(kStrings);

}  // namespace

void InstallDokkaStrings() { SetProgramStringTable(&kTable); }

void ApplyDisplayLanguage() {
  const uint16_t language = GetDisplayLanguage();
  if (language != 0) SetLangStringLanguage(language);
}
