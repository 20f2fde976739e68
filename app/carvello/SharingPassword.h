#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "utWString.h"

// The stored form of the sharing-portal password. The current form is "DP1:" followed by the
// Base64 text of the block that the per-user data protection made of the password's UTF-16 units.
// The older form (read only) is upper-case Base32 in groups of four joined by "-", ending in "PW":
// AES-128-CBC with PKCS #7 padding over four random bytes and the password in the ANSI code page.
// Its key and initialisation vector come from the machine-wide settings (kLegacyKeyPath), as 32
// hexadecimal digits each; without them an older-form text reads as no password.

inline constexpr const char16_t* kLegacyKeyPath = u"Software\\Kestav Applications\\Carvello\\SharingPassword";
inline constexpr const char16_t* kLegacyKeyValue = u"LegacyKey";
inline constexpr const char16_t* kLegacyIvValue = u"LegacyIV";

struct LegacyPasswordKey_S {
  std::array<uint8_t, 16> key{};
  std::array<uint8_t, 16> iv{};
};

// The text to store; empty for an empty password or when protecting (or reading back) fails.
utWString_C EncryptSharingPassword(const utWString_C& password);
// The password; empty when the text is in neither form or cannot be read.
utWString_C DecryptSharingPassword(const utWString_C& stored);

bool IsProtectedPasswordForm(const utWString_C& stored);
bool IsLegacyPasswordForm(const utWString_C& stored);
// The older form's key from the machine-wide settings; none when missing or malformed.
std::optional<LegacyPasswordKey_S> LoadLegacyPasswordKey();
// Reads an older-form text with the key; empty when it does not decode or decrypt.
utWString_C DecryptLegacyPassword(const utWString_C& stored, const LegacyPasswordKey_S& key);
// AES-128-CBC decryption with PKCS #7 padding; false when the bytes are not a padded cipher text.
bool DecryptAesCbc(const LegacyPasswordKey_S& key, std::span<const uint8_t> cipher,
                   std::vector<uint8_t>& plain);
