/*
 * Applies the program options in one pass and handles their command "toolOptions", so a journal
 * line and the dialog's choice take the same path. Cmd_toolOptions turns the line's texts back
 * into numbers and hands them to ToolOptions, which journals them, stores them and then tells the
 * hub. The two text tables serve both directions.
 */
#include "velorit/ui/commands/toolCmdObj.h"

#include <iterator>

#include "velorit/CRegistrySetting.h"
#include "velorit/VeloritHubCodes.h"
#include "cmdArgs.h"
#include "cmdOutcome.h"
#include "duUnits.h"
#include "utLangString.h"

namespace {

// Journal texts of the distance units and the coordinate formats, by their numbers.
constexpr const char16_t* kUnitTexts[] = {u"metric", u"imperial", u"nautical"};
// The position in these tables is the number that gets stored, so the order must stay: "deg" at
// index 1 is latLongFormat 1.
constexpr const char16_t* kLatLongTexts[] = {u"dms", u"deg"};

template <size_t N>
int32_t IndexOf(const char16_t* const (&texts)[N], const utWString_C& text) {
  // "nautical" gives 2; a null or unknown text falls through to 0, the first entry.
  for (size_t i = 0; i < N; ++i)
    if (text.GetStr() && std::u16string_view(text.GetStr()) == texts[i]) return static_cast<int32_t>(i);
  return 0;
}

constexpr cmdEntry_S kCommands[] = {
    {u"toolOptions", &toolCmdObj_C::Cmd_toolOptions},
};
static_assert(std::size(kCommands) == toolCmdObj_C::kCommandCount);

}  // namespace

bool toolCmdObj_C::s_registered = false;

toolCmdObj_C& toolCmdObj_C::Instance() {
  static toolCmdObj_C instance;
  return instance;
}

void toolCmdObj_C::RegisterCommands() {
  RegisterTableOnce(s_registered, kCommandCount, kCommands);
}

cmdResult_S* toolCmdObj_C::ToolOptions(const ToolOptions_S& options) {
  static cmdResult_S outcome;
  cmdOutcome::Reset(outcome);
  JournalArgs args;
  // The range test guards the table access; a number outside it, such as 3, is journaled without
  // its text.
  if (options.distanceUnit >= 0 && options.distanceUnit < static_cast<int32_t>(std::size(kUnitTexts)))
    args.Text(u"unit", kUnitTexts[options.distanceUnit]);
  if (options.latLongFormat >= 0 && options.latLongFormat < static_cast<int32_t>(std::size(kLatLongTexts)))
    args.Text(u"latlng", kLatLongTexts[options.latLongFormat]);
  args.Int(u"separateTrackInterval", options.separateTrackMinutes);
  args.Int(u"displayLanguage", options.displayLanguage);
  cmdOutcome::Journal(u"toolOptions", args.Get());

  CRegistrySetting::g_SetDistanceUnit(options.distanceUnit);
  CRegistrySetting::g_SetLatLongUnit(options.latLongFormat);
  CRegistrySetting::g_SetSeparateTrackMinute(options.separateTrackMinutes);
  // Settings and unit system change before the broadcast, so a receiver that reads them finds the
  // new unit.
  duUnits_C::Instance().SetDistanceSystem(options.distanceUnit);
  int32_t unit = CRegistrySetting::g_GetDistanceUnit();
  GetAppMsgHub().Broadcast(-1, kAppHubDistanceUnitChanged, unit);
  if (options.displayLanguage != CRegistrySetting::g_GetDisplayLanguage()) {
    SetLangStringLanguage(options.displayLanguage);
    CRegistrySetting::g_SetDisplayLanguage(options.displayLanguage);
  }
  return cmdOutcome::Store(*cmdOutcome::Finish(outcome, 1, true));
}

cmdResult_S* toolCmdObj_C::Cmd_toolOptions(utJsonValue_C* param) {
  ToolOptions_S options;
  options.distanceUnit = IndexOf(kUnitTexts, ArgText(param, u"unit"));
  options.latLongFormat = IndexOf(kLatLongTexts, ArgText(param, u"latlng"));
  options.separateTrackMinutes = static_cast<int32_t>(ArgInt(param, u"separateTrackInterval", 0));
  options.displayLanguage = static_cast<uint16_t>(ArgInt(param, u"displayLanguage", 0));
  return Instance().ToolOptions(options);
}
