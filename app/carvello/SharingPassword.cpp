/*
 * Turns the sharing password into its stored text and back. Writing makes only the tagged form,
 * protected for the user and then Base64 encoded, and reads it back before handing it out. Reading
 * looks at the text's shape to choose between that form and the older one, whose key is fetched
 * from the settings only when needed. Failures on either way come back as an empty text, so
 * callers learn that there is no password but not why.
 */
#include "carvello/SharingPassword.h"

#include <algorithm>
#include <cctype>
#include <string_view>

#include "CSettingKey.h"
#include "CodePage.h"
#include "CryptoLibrary.h"
#include "DataProtection.h"
#include "utUtf8Text.h"

namespace {

constexpr std::u16string_view kProtectedTag = u"DP1:";
// There are 32 characters, five bits each; L, O, 0 and 1 are not among them.
constexpr std::u16string_view kLegacyAlphabet = u"ABCDEFGHIJKMNPQRSTUVWXYZ23456789";
constexpr int kAnsiCodePage = 1252;
constexpr size_t kLegacySaltBytes = 4;
constexpr size_t kAesBlockSize = 16;

// The view borrows the string's buffer, so the utWString_C must outlive it.
std::u16string_view View(const utWString_C& text) {
  return std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength()));
}

utWString_C Wide(std::u16string_view text) {
  utWString_C out;
  out.AssignN(text.data(), static_cast<int32_t>(text.size()));
  return out;
}

using Codec = bool (*)(platform::CryptoBytes, platform::CryptoOutput);

// Runs the bytes through one of the crypto module's codecs; false when it fails or the module
// cannot be loaded.
bool Transcode(Codec platform::CryptoModuleTable::*codec, std::string_view in, std::string& out) {
  const platform::CryptoModuleTable* crypto = platform::CryptoLibrary::shared().table();
  return crypto != nullptr && (crypto->*codec)(platform::cryptoBytes(in), platform::cryptoOutput(out));
}

// The length and the digits are checked before decoding, so it does not matter what the decoder
// makes of other characters. 32 digits give the 16 bytes of one block, and any other size is
// refused. The cast to unsigned char is needed because isxdigit is undefined for negative values.
std::optional<std::array<uint8_t, 16>> HexBlock(const utWString_C& text) {
  const std::string digits = utToUtf8(View(text));
  if (digits.size() != 32 || !std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c));
      }))
    return std::nullopt;
  std::string bytes;
  if (!Transcode(&platform::CryptoModuleTable::hexDecode, digits, bytes) || bytes.size() != 16)
    return std::nullopt;
  std::array<uint8_t, 16> block{};
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return block;
}

}  // namespace

bool IsProtectedPasswordForm(const utWString_C& stored) { return View(stored).starts_with(kProtectedTag); }

// Only the shape is tested: at least one character before "PW", and dashes may stand anywhere. The
// tag "DP1:" holds a "1" and a colon, which are not allowed here, so no text fits both forms.
bool IsLegacyPasswordForm(const utWString_C& stored) {
  const std::u16string_view text = View(stored);
  if (text.size() < 3 || !text.ends_with(u"PW")) return false;
  const std::u16string_view body = text.substr(0, text.size() - 2);
  return std::all_of(body.begin(), body.end(), [](char16_t c) {
    return c == u'-' || kLegacyAlphabet.find(c) != std::u16string_view::npos;
  });
}

// An empty result has two meanings, no password or a failure; a caller who must tell them apart
// has to look at the password it passed in.
utWString_C EncryptSharingPassword(const utWString_C& password) {
  if (password.IsEmpty()) return utWString_C();
  std::vector<uint8_t> block;
  if (!platform::protectText(View(password), block)) return utWString_C();
  std::string base64;
  const std::string_view bytes(reinterpret_cast<const char*>(block.data()), block.size());
  if (!Transcode(&platform::CryptoModuleTable::base64Encode, bytes, base64)) return utWString_C();
  // The password is not empty here, so a read-back that fails, and thus gives an empty text,
  // counts as a mismatch below.
  const utWString_C stored = Wide(std::u16string(kProtectedTag) + utFromUtf8(base64));
  // Only a text that reads back to the same password is handed out.
  if (View(DecryptSharingPassword(stored)) != View(password)) return utWString_C();
  return stored;
}

utWString_C DecryptSharingPassword(const utWString_C& stored) {
  if (IsProtectedPasswordForm(stored)) {
    const std::string base64 = utToUtf8(View(stored).substr(kProtectedTag.size()));
    std::string bytes;
    if (!Transcode(&platform::CryptoModuleTable::base64Decode, base64, bytes)) return utWString_C();
    std::u16string text;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    if (!platform::unprotectText(std::span<const uint8_t>(data, bytes.size()), text)) return utWString_C();
    return Wide(text);
  }
  if (IsLegacyPasswordForm(stored)) {
    const std::optional<LegacyPasswordKey_S> key = LoadLegacyPasswordKey();
    return key ? DecryptLegacyPassword(stored, *key) : utWString_C();
  }
  return utWString_C();
}

// Key and vector count only as a pair: if either is missing or malformed, neither is returned.
std::optional<LegacyPasswordKey_S> LoadLegacyPasswordKey() {
  const CSettingKey settings(kLegacyKeyPath, platform::RegKey::machine());
  const auto key = HexBlock(settings.GetText(kLegacyKeyValue));
  const auto iv = HexBlock(settings.GetText(kLegacyIvValue));
  if (!key || !iv) return std::nullopt;
  return LegacyPasswordKey_S{*key, *iv};
}

bool DecryptAesCbc(const LegacyPasswordKey_S& key, std::span<const uint8_t> cipher,
                   std::vector<uint8_t>& plain) {
  // Cleared first, so that a refused length leaves no bytes of an earlier call. CBC works on whole
  // 16-byte blocks: 32 bytes pass, 24 or none do not.
  plain.clear();
  if (cipher.empty() || cipher.size() % kAesBlockSize != 0) return false;
  const platform::CryptoModuleTable* crypto = platform::CryptoLibrary::shared().table();
  return crypto != nullptr && crypto->aesCbcDecrypt(platform::cryptoBytes(key.key), platform::cryptoBytes(key.iv),
                                                    platform::cryptoBytes(cipher), platform::cryptoOutput(plain));
}

// The form is checked again because this can be called directly, and cutting off the two last
// characters relies on it.
utWString_C DecryptLegacyPassword(const utWString_C& stored, const LegacyPasswordKey_S& key) {
  if (!IsLegacyPasswordForm(stored)) return utWString_C();
  const std::u16string_view text = View(stored);
  // The decoder skips the group separators.
  const std::string base32 = utToUtf8(text.substr(0, text.size() - 2));
  std::string cipher;
  if (!Transcode(&platform::CryptoModuleTable::base32Decode, base32, cipher)) return utWString_C();
  std::vector<uint8_t> plain;
  const auto* data = reinterpret_cast<const uint8_t*>(cipher.data());
  // Padding takes at least one byte, so a single block holds up to 15: four random ones and a
  // password of at most 11 characters. Fewer than four bytes would make the length below wrap
  // around.
  if (!DecryptAesCbc(key, std::span<const uint8_t>(data, cipher.size()), plain) ||
      plain.size() < kLegacySaltBytes)
    return utWString_C();
  std::u16string password;
  if (!platform::codePageToUtf16(kAnsiCodePage,
                                 reinterpret_cast<const char*>(plain.data()) + kLegacySaltBytes,
                                 plain.size() - kLegacySaltBytes, password))
    return utWString_C();
  return Wide(password);
}
