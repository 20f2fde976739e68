#pragma once

#include <cstdint>

#include "cmdMgr.h"
#include "cmdObj_V.h"

// The program options chosen in the Options dialog.
struct ToolOptions_S {
  int32_t distanceUnit = 0;   // 0 metric, 1 imperial, 2 nautical
  int32_t latLongFormat = 0;  // 0 degrees, minutes and seconds; 1 decimal degrees
  uint16_t displayLanguage = 0;  // 0: not set
  int32_t separateTrackMinutes = 0;
};

// Applies the program options: "toolOptions".
class toolCmdObj_C : public cmdObj_V {
 public:
  static constexpr int32_t kCommandCount = 1;

  static toolCmdObj_C& Instance();
  void RegisterCommands() override;

  // Stores the units and the track gap, sets the unit system and tells the hub (code 308 with the
  // stored distance unit); a display language other than the stored one becomes the texts'
  // language and is stored. Always status 1 "true".
  cmdResult_S* ToolOptions(const ToolOptions_S& options);

  static cmdResult_S* Cmd_toolOptions(utJsonValue_C* param);

 private:
  toolCmdObj_C() = default;

  static bool s_registered;
};
