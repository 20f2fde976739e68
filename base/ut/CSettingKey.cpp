#include "CSettingKey.h"

#include "CRegistry.h"

namespace {

constexpr uint32_t kAccess = platform::kKeyQueryValue | platform::kKeySetValue;

// Runs read on the entry of the name; the fallback when the key or the value is missing.
template <typename T, typename Read>
T ReadEntry(const char16_t* keyPath, const platform::RegKey& root, const char16_t* name, T fallback,
            Read read) {
  CRegistry registry(0);
  if (!registry.Open(keyPath, root, kAccess)) return fallback;
  CRegEntry& entry = registry[name];
  T value = entry.IsPresent() ? read(entry) : fallback;
  registry.Close();
  return value;
}

template <typename Write>
void WriteEntry(const char16_t* keyPath, const platform::RegKey& root, const char16_t* name, Write write) {
  CRegistry registry(CRegistry::kCreate);
  if (!registry.Open(keyPath, root, kAccess)) return;
  write(registry[name]);
  registry.Close();
}

}  // namespace

CSettingKey::CSettingKey(const char16_t* keyPath, const platform::RegKey& root)
    : m_keyPath(keyPath), m_root(root) {}

bool CSettingKey::Has(const char16_t* name) const {
  return ReadEntry(m_keyPath, m_root, name, false, [](CRegEntry&) { return true; });
}

int32_t CSettingKey::GetInt(const char16_t* name, int32_t fallback) const {
  return ReadEntry(m_keyPath, m_root, name, fallback, [](CRegEntry& entry) { return entry.ToInt(); });
}

bool CSettingKey::GetBool(const char16_t* name, bool fallback) const {
  return GetInt(name, fallback ? 1 : 0) != 0;
}

utWString_C CSettingKey::GetText(const char16_t* name) const {
  return ReadEntry(m_keyPath, m_root, name, utWString_C(),
                   [](CRegEntry& entry) { return utWString_C(entry.GetText()); });
}

void CSettingKey::SetInt(const char16_t* name, int32_t value) const {
  WriteEntry(m_keyPath, m_root, name, [value](CRegEntry& entry) { entry.SetInt(value); });
}

void CSettingKey::SetText(const char16_t* name, const utWString_C& text) const {
  WriteEntry(m_keyPath, m_root, name, [&text](CRegEntry& entry) { entry = text.GetStr(); });
}
