#pragma once

#include <cstdint>
#include <functional>

#include "cmdMgr.h"
#include "cmdObj_V.h"
#include "utWString.h"

// The general options as the options dialog or a journal line gives them.
struct OptionsParam_S {
  int32_t distanceUnit = 0;  // 0 metric, 1 imperial, 2 nautical
  int32_t latLongUnit = 0;   // 0 degrees, minutes, seconds; 1 decimal degrees
  int32_t separateTrackMinutes = 0;
  utWString_C photoTimeZone;  // standard name
  bool photoDaylightSaving = false;
  int32_t maxPhotoDiffTime = 0;
  int32_t groupPhotoDistance = 0;
  utWString_C flickrAccount;  // user name of the account to make active
  bool chinaGoogleMap = false;
  bool preloadDestFile = false;  // carried into the journal only
  uint16_t displayLanguage = 0;
};

// The named command "toolOptions": stores the options, hands the photo settings to the photo
// manager, tells the views (hub code 13) and switches the map edition or the display language.
class toolCmdObj_C : public cmdObj_V {
 public:
  struct Hooks_S {
    // The main frame reloads its localised menus and texts.
    std::function<void()> resetLocalizedResources;
    // The map view rebuilds its page; true: it takes the map edition setting again.
    std::function<void(bool takeEdition)> rebuildMapPage;
  };

  static toolCmdObj_C& Instance();
  ~toolCmdObj_C() override;
  toolCmdObj_C(const toolCmdObj_C&) = delete;
  toolCmdObj_C& operator=(const toolCmdObj_C&) = delete;

  void RegisterCommands() override;
  void SetHooks(Hooks_S hooks) { m_hooks = std::move(hooks); }
  int32_t HubId() const { return m_hubId; }

  cmdResult_S* ApplyOptions(const OptionsParam_S& options);
  // The journal's parameter object of the options, and the options of a parameter object.
  static void WriteParam(const OptionsParam_S& options, utJsonValue_C& param);
  static OptionsParam_S ReadParam(const utJsonValue_C* param);

 private:
  toolCmdObj_C();

  Hooks_S m_hooks;
  cmdResult_S m_outcome;
  int32_t m_hubId = 0;
  bool m_registered = false;
};
