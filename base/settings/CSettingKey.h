#pragma once

#include <cstdint>

#include "RegistryStore.h"
#include "utWString.h"

// Typed single values of one settings key. Every call opens the key, reads or writes the one value
// and closes it again, so a value written by another program is seen at the next read. Numbers are
// stored as "%d" text; reading takes the leading decimal number of a text or byte value, a 32-bit
// value as it is, and 0 for other types. A missing key or value gives the default; a write that
// cannot open or create the key changes nothing. Secrets are kept as blocks protected for the current
// user (DataProtection.h), never in the clear.
class CSettingKey {
 public:
  CSettingKey(const char16_t* keyPath, const platform::RegKey& root);

  bool Has(const char16_t* name) const;
  int32_t GetInt(const char16_t* name, int32_t fallback) const;
  bool GetBool(const char16_t* name, bool fallback) const;
  double GetDouble(const char16_t* name, double fallback) const;
  utWString_C GetText(const char16_t* name) const;
  // The text of a block protected for this user; empty for anything else. With takeClearText a text
  // value (as older versions stored secrets) is taken as it stands.
  utWString_C GetProtectedText(const char16_t* name, bool takeClearText = false) const;

  void SetInt(const char16_t* name, int32_t value) const;
  // Stored as "1" or "0".
  void SetBool(const char16_t* name, bool value) const;
  // Stored as "%f" text.
  void SetDouble(const char16_t* name, double value) const;
  void SetText(const char16_t* name, const utWString_C& text) const;
  // An empty text, or one that cannot be protected, removes the value.
  void SetProtectedText(const char16_t* name, const utWString_C& text) const;

 private:
  const char16_t* m_keyPath;
  platform::RegKey m_root;
};
