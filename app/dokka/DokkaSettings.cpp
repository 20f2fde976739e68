#include "dokka/DokkaSettings.h"

#include "CRegistry.h"

namespace {

constexpr uint32_t kAccess = platform::kKeyQueryValue | platform::kKeySetValue;

// A text value (string, or bytes taken as text) read as a decimal number, a number value as it
// stands, anything else as 0.
int32_t ReadNumber(const char16_t* name) {
  CRegistry registry(0);
  if (!registry.Open(kOptionsSettingKey, platform::RegKey::currentUser(), kAccess)) return 0;
  const int32_t value = registry[name].ToInt();
  registry.Close();
  return value;
}

void WriteNumber(const char16_t* name, int32_t value) {
  CRegistry registry(CRegistry::kCreate);
  if (!registry.Open(kOptionsSettingKey, platform::RegKey::currentUser(), kAccess)) return;
  registry[name].SetInt(value);
  registry.Close();
}

}  // namespace

int32_t GetDefaultProgramForPlug() { return ReadNumber(u"DefaultProgramForPlug"); }

void SetDefaultProgramForPlug(int32_t value) { WriteNumber(u"DefaultProgramForPlug", value); }

bool GetStopMonitorPorts() { return ReadNumber(u"StopMonitorPorts") != 0; }

void SetStopMonitorPorts(bool stop) { WriteNumber(u"StopMonitorPorts", stop ? 1 : 0); }

uint16_t GetDisplayLanguage() { return static_cast<uint16_t>(ReadNumber(u"DisplayLanguage") & 0xFFFF); }

utWString_C GetRacingProgramPath() {
  CRegistry registry(0);
  utWString_C path;
  if (registry.Open(kRacingProgramKey, platform::RegKey::machine(), kAccess)) {
    CRegEntry& entry = registry[u"ProgramPath"];
    if (entry.IsPresent()) path.Assign(entry.GetText());
  }
  registry.Close();
  return path;
}
