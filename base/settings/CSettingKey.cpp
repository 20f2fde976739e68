/*
 * Reads and writes single settings by opening the key afresh for each call. Getters hand a small
 * function to ReadEntry and setters hand one to WriteEntry; these two open a CRegistry, run the
 * function on the entry and close again. GetProtectedText goes to RegKey directly instead, since
 * it has to tell the stored type and needs the raw bytes.
 */
#include "CSettingKey.h"

#include <string>
#include <string_view>
#include <vector>

#include "CRegistry.h"
#include "DataProtection.h"

namespace {

constexpr uint32_t kAccess = platform::kKeyQueryValue | platform::kKeySetValue;

// Runs read on the entry of the name; the fallback when the key or the value is missing.
template <typename T, typename Read>
T ReadEntry(const char16_t* keyPath, const platform::RegKey& root, const char16_t* name, T fallback,
            Read read) {
  // Without kCreate, so that asking for a setting does not create its key.
  CRegistry registry(0);
  if (!registry.OpenForValue(keyPath, root, kAccess, name)) return fallback;
  CRegEntry& entry = registry[name];
  // Read before Close, while the entry's registry is still open.
  T value = entry.IsPresent() ? read(entry) : fallback;
  registry.Close();
  return value;
}

template <typename Write>
void WriteEntry(const char16_t* keyPath, const platform::RegKey& root, const char16_t* name, Write write) {
  CRegistry registry(CRegistry::kCreate);
  // The caller is not told: the setters return nothing.
  if (!registry.OpenForValue(keyPath, root, kAccess, name)) return;
  write(registry[name]);
  registry.Close();
}

}  // namespace

// Keeps the pointer, not a copy, so the path's characters must outlive this object.
CSettingKey::CSettingKey(const char16_t* keyPath, const platform::RegKey& root)
    : m_keyPath(keyPath), m_root(root) {}

bool CSettingKey::Has(const char16_t* name) const {
  // Reaching the reader already proves the value is present, hence the constant.
  return ReadEntry(m_keyPath, m_root, name, false, [](CRegEntry&) { return true; });
}

int32_t CSettingKey::GetInt(const char16_t* name, int32_t fallback) const {
  return ReadEntry(m_keyPath, m_root, name, fallback, [](CRegEntry& entry) { return entry.ToInt(); });
}

bool CSettingKey::GetBool(const char16_t* name, bool fallback) const {
  // The fallback serves a missing value; one that is present but reads as 0 gives false, even with
  // a fallback of true.
  return GetInt(name, fallback ? 1 : 0) != 0;
}

double CSettingKey::GetDouble(const char16_t* name, double fallback) const {
  return ReadEntry(m_keyPath, m_root, name, fallback, [](CRegEntry& entry) { return entry.ToDouble(); });
}

utWString_C CSettingKey::GetText(const char16_t* name) const {
  return ReadEntry(m_keyPath, m_root, name, utWString_C(),
                   [](CRegEntry& entry) { return utWString_C(entry.GetText()); });
}

utWString_C CSettingKey::GetProtectedText(const char16_t* name, bool takeClearText) const {
  platform::RegKey key;
  platform::RegValue value;
  if (m_root.openSubKey(m_keyPath, platform::kKeyQueryValue, key) != platform::kRegSuccess ||
      key.queryValue(name, value) != platform::kRegSuccess) {
    return utWString_C();
  }
  std::u16string text;
  // The stored type decides: a text is taken as it stands when allowed, and a binary value has to
  // pass unprotectText even then.
  if (takeClearText && (value.type == platform::kRegSz || value.type == platform::kRegExpandSz)) {
    text = platform::regTextOf(value.data);
  } else if (value.type != platform::kRegBinary || !platform::unprotectText(value.data, text)) {
    return utWString_C();
  }
  utWString_C out;
  out.AssignN(text.data(), static_cast<int32_t>(text.size()));
  return out;
}

void CSettingKey::SetInt(const char16_t* name, int32_t value) const {
  WriteEntry(m_keyPath, m_root, name, [value](CRegEntry& entry) { entry.SetInt(value); });
}

void CSettingKey::SetBool(const char16_t* name, bool value) const { SetInt(name, value ? 1 : 0); }

void CSettingKey::SetText(const char16_t* name, const utWString_C& text) const {
  WriteEntry(m_keyPath, m_root, name, [&text](CRegEntry& entry) { entry = text.GetStr(); });
}

void CSettingKey::SetDouble(const char16_t* name, double value) const {
  WriteEntry(m_keyPath, m_root, name, [value](CRegEntry& entry) { entry.SetDouble(value); });
}

void CSettingKey::SetProtectedText(const char16_t* name, const utWString_C& text) const {
  std::vector<uint8_t> block;
  // Done before the key is opened, so the writer below has just to store the block or remove the
  // value. Removing it keeps an earlier secret from being read as the current one.
  const bool protectedOk =
      !text.IsEmpty() && platform::protectText(std::u16string_view(text.GetStr(), text.GetLength()), block);
  WriteEntry(m_keyPath, m_root, name, [&](CRegEntry& entry) {
    if (protectedOk)
      entry.SetBinary(block.data(), static_cast<int>(block.size()));
    else
      entry.RemoveValue();
  });
}
