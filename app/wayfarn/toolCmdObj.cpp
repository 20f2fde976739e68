/*
 * Carries out the general options command, from its parameter object to the stored settings and
 * the parts of the program that depend on them. A command run by name is read into an options
 * struct and takes the same route as a direct call of ApplyOptions. That method journals the
 * options, stores them, updates the photo manager, tells the hub and runs the hooks for a changed
 * map edition or language. The singleton keeps the hub id, the hooks and the last outcome between
 * calls.
 */
#include "wayfarn/toolCmdObj.h"

#include <optional>
#include <string_view>

#include "CPhotoManager.h"
#include "CTimeZoneList.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "utJsonValue.h"
#include "utLangString.h"
#include "utProgramHubs.h"

namespace {

// Indexed by distanceUnit. ReadParam spells out the same words for the way back, so a change here
// needs one there too.
constexpr const char16_t* kUnitWords[] = {u"metric", u"imperial", u"nautical"};

// The hub wants a handler with a registration. This object registers for an id to send under and
// has no use for incoming messages.
int32_t IgnoreHub(int32_t, int32_t, utHubParam_C, void*) { return 0; }

cmdResult_S* CmdToolOptions(utJsonValue_C* param) {
  return toolCmdObj_C::Instance().ApplyOptions(toolCmdObj_C::ReadParam(param));
}

constexpr cmdEntry_S kTable[] = {{u"toolOptions", &CmdToolOptions}};

// Gives nullptr for a null parameter, a value that is not an object and a missing key alike, so
// the readers below need one test. The pointer refers into param and is valid only as long as that
// entry is.
const utJsonValue_C* Member(const utJsonValue_C* param, const char16_t* key) {
  const utJsonValue_C::Object* object = param ? param->GetObject() : nullptr;
  if (!object) return nullptr;
  const auto found = object->find(std::u16string_view(key));
  return found == object->end() ? nullptr : &found->second;
}

// A missing key and a value that is not text both give an empty string.
utWString_C TextOf(const utJsonValue_C* param, const char16_t* key) {
  const utJsonValue_C* value = Member(param, key);
  const utWString_C* text = value ? value->GetString() : nullptr;
  return text ? *text : utWString_C();
}

// A JSON number, or a text read by _wtoi rules; 0 when missing.
int32_t IntOf(const utJsonValue_C* param, const char16_t* key) {
  const utJsonValue_C* value = Member(param, key);
  if (!value) return 0;
  if (const utWString_C* text = value->GetString()) return text->ToInt();
  return static_cast<int32_t>(value->GetInt64(0));
}

// The match is exact: "True" or "1" counts as false, and so does a missing key.
bool TrueOf(const utJsonValue_C* param, const char16_t* key) {
  return std::u16string_view(TextOf(param, key).GetStr()) == u"true";
}

void SetText(utJsonValue_C& param, const char16_t* key, const utWString_C& text) {
  param.ObjectSet(key, std::make_unique<utJsonValue_C>(text));
}

// Numbers go into the object as text, 15 as "15". IntOf turns them back with ToInt.
void SetNumber(utJsonValue_C& param, const char16_t* key, int32_t value) {
  utWString_C text;
  Format(text, u"%d", value);
  SetText(param, key, text);
}

void SetFlag(utJsonValue_C& param, const char16_t* key, bool on) { SetText(param, key, on ? u"true" : u"false"); }

}  // namespace

toolCmdObj_C& toolCmdObj_C::Instance() {
  static toolCmdObj_C instance;
  return instance;
}

// The id obtained here is the sender of the unit message in ApplyOptions.
toolCmdObj_C::toolCmdObj_C() { m_hubId = GetPrjMsgHub().Register(&IgnoreHub, this); }

toolCmdObj_C::~toolCmdObj_C() { GetPrjMsgHub().Unregister(m_hubId); }

// The flag makes a second call do nothing, so the table is not registered twice.
void toolCmdObj_C::RegisterCommands() {
  if (m_registered) return;
  m_registered = true;
  cmdMgr_C::Instance().RegisterTable(static_cast<int32_t>(std::size(kTable)), kTable);
}

// Out-of-range units are left out rather than written. A distanceUnit of 5 gives no "unit" key,
// and ReadParam then takes the missing key as 0, metric.
void toolCmdObj_C::WriteParam(const OptionsParam_S& options, utJsonValue_C& param) {
  param.SetObject();
  // The range test also keeps the index inside the three entries of kUnitWords.
  if (options.distanceUnit >= 0 && options.distanceUnit <= 2) {
    SetText(param, u"unit", kUnitWords[options.distanceUnit]);
  }
  if (options.latLongUnit == 0 || options.latLongUnit == 1) {
    SetText(param, u"latlng", options.latLongUnit == 0 ? u"dms" : u"deg");
  }
  SetNumber(param, u"separateTrackInterval", options.separateTrackMinutes);
  SetText(param, u"photoTimeZone", options.photoTimeZone);
  SetFlag(param, u"photoDaylightSaving", options.photoDaylightSaving);
  SetNumber(param, u"maxPhotoDiffTime", options.maxPhotoDiffTime);
  SetNumber(param, u"groupPhotoDistance", options.groupPhotoDistance);
  SetText(param, u"flickrAccount", options.flickrAccount);
  SetFlag(param, u"chinaGoogleMap", options.chinaGoogleMap);
  SetFlag(param, u"preloadDestFile", options.preloadDestFile);
  SetNumber(param, u"displayLanguage", options.displayLanguage);
}

// Accepts a null or incomplete parameter object: missing texts become empty, numbers 0 and flags
// false. These are values like any others to ApplyOptions, which stores them, so a partial object
// resets the settings it does not name.
OptionsParam_S toolCmdObj_C::ReadParam(const utJsonValue_C* param) {
  OptionsParam_S options;
  const utWString_C unitWord = TextOf(param, u"unit");
  const std::u16string_view unit(unitWord.GetStr());
  // An unknown or missing word falls back to metric, as anything but "deg" falls back to degrees,
  // minutes and seconds below.
  options.distanceUnit = unit == u"imperial" ? 1 : unit == u"nautical" ? 2 : 0;
  options.latLongUnit = std::u16string_view(TextOf(param, u"latlng").GetStr()) == u"deg" ? 1 : 0;
  options.separateTrackMinutes = IntOf(param, u"separateTrackInterval");
  options.photoTimeZone = TextOf(param, u"photoTimeZone");
  options.photoDaylightSaving = TrueOf(param, u"photoDaylightSaving");
  options.maxPhotoDiffTime = IntOf(param, u"maxPhotoDiffTime");
  options.groupPhotoDistance = IntOf(param, u"groupPhotoDistance");
  options.flickrAccount = TextOf(param, u"flickrAccount");
  options.chinaGoogleMap = TrueOf(param, u"chinaGoogleMap");
  options.preloadDestFile = TrueOf(param, u"preloadDestFile");
  options.displayLanguage = static_cast<uint16_t>(IntOf(param, u"displayLanguage"));
  return options;
}

// Returns a pointer to m_outcome, which belongs to this object and is overwritten by the next
// call. A caller that needs the result for longer must copy it.
cmdResult_S* toolCmdObj_C::ApplyOptions(const OptionsParam_S& options) {
  m_outcome.status = 0;
  m_outcome.result.Clear();
  // Read before the new value is stored below, or the comparison that decides on rebuilding the
  // map page would find no change.
  const bool oldChina = CRegistrySetting::g_GetUseChinaGoogleMap();
  utJsonValue_C param;
  WriteParam(options, param);
  cmdMgr_C::Instance().LogCall(u"toolOptions", &param);

  CRegistrySetting::g_SetDistanceUnit(options.distanceUnit);
  CRegistrySetting::g_SetLatLongUnit(options.latLongUnit);
  CRegistrySetting::g_SetSeparateTrackMinute(options.separateTrackMinutes);
  CRegistrySetting::g_SetUseChinaGoogleMap(options.chinaGoogleMap);

  CPhotoManager& photos = CPhotoManager::GetInstance();
  const utWString_C storedZone = CRegistrySetting::g_GetPresetPhotoTimeZone();
  // Rebinding the photos is done only when the zone name or the daylight flag differs from the
  // stored one. The views compare the characters, not the pointers.
  if (std::u16string_view(storedZone.GetStr()) != std::u16string_view(options.photoTimeZone.GetStr()) ||
      CRegistrySetting::g_GetPhotoDaylightSaving() != options.photoDaylightSaving) {
    const std::optional<TimeZoneData_S> zone =
        CTimeZoneList::ReadZone(QString::fromUtf16(options.photoTimeZone.GetStr(), options.photoTimeZone.GetLength()));
    CRegistrySetting::g_SetPresetPhotoTimeZone(options.photoTimeZone);
    CRegistrySetting::g_SetPhotoDaylightSaving(options.photoDaylightSaving);
    // When ReadZone finds no zone, the camera bias and the photo bindings stay as they are.
    // Otherwise the daylight part is added on request: a Bias of -60 with a DaylightBias of -60
    // gives -120 with daylight saving and -60 without.
    if (zone) {
      photos.SetCameraTimeBias(zone->Bias + (options.photoDaylightSaving ? zone->DaylightBias : 0));
      photos.RebindPhotos();
    }
  }
  CRegistrySetting::g_SetMaxDiffPhotoTime(options.maxPhotoDiffTime);
  // The tolerance is read back from the settings, so the photo manager works with the value they
  // return. The radius below is handled the same way.
  photos.SetMatchTolerance(CRegistrySetting::g_GetMaxDiffPhotoTime());
  CRegistrySetting::g_SetGroupPhotoDistance(options.groupPhotoDistance);
  photos.SetMatchRadius(CRegistrySetting::g_GetGroupPhotoDistance());

  utWString_C active;
  const std::list<CFlickrAuth_C> accounts = CRegistrySetting::g_GetFlickrAccounts(active);
  // The active account changes only if the given name is among the stored accounts. An empty or
  // unknown name leaves the choice as it was, and the list itself is written back unaltered.
  for (const CFlickrAuth_C& account : accounts) {
    if (!options.flickrAccount.IsEmpty() &&
        account.userName == options.flickrAccount.GetStr()) {
      CRegistrySetting::g_SetFlickrAccounts(accounts, options.flickrAccount);
      break;
    }
  }

  // Sent on every call, even when the unit is the same as before.
  DistanceUnitChangedMsg::Send(m_hubId, CRegistrySetting::g_GetDistanceUnit());

  if (CRegistrySetting::g_GetUseChinaGoogleMap() != oldChina) {
    if (m_hooks.resetLocalizedResources) m_hooks.resetLocalizedResources();
    if (m_hooks.rebuildMapPage) m_hooks.rebuildMapPage(options.chinaGoogleMap);
  }
  // The text language is switched before the hooks run, so that menus and texts reloaded by them
  // come in the new language. If the map edition changed as well, the hooks run a second time
  // here.
  if (options.displayLanguage != CRegistrySetting::g_GetDisplayLanguage()) {
    SetLangStringLanguage(options.displayLanguage);
    CRegistrySetting::g_SetDisplayLanguage(options.displayLanguage);
    if (m_hooks.resetLocalizedResources) m_hooks.resetLocalizedResources();
    if (m_hooks.rebuildMapPage) m_hooks.rebuildMapPage(false);
  }

  utJsonValue_C result(utJsonValue_C::TypeObject);
  result.ObjectSet(u"return", std::make_unique<utJsonValue_C>(u"true"));
  cmdMgr_C::Instance().SetResult(1, result);
  m_outcome.status = 1;
  m_outcome.result.CopyFrom(result);
  return &m_outcome;
}
