#include "SharingPassword.h"

#include <cryptopp/aes.h>
#include <cryptopp/base32.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>

#include <algorithm>
#include <cctype>
#include <string_view>

#include "CSettingKey.h"
#include "CodePage.h"
#include "DataProtection.h"
#include "utUtf8Text.h"

namespace {

constexpr std::u16string_view kProtectedTag = u"DP1:";
constexpr std::u16string_view kLegacyAlphabet = u"ABCDEFGHIJKMNPQRSTUVWXYZ23456789";
constexpr int kAnsiCodePage = 1252;
constexpr size_t kLegacySaltBytes = 4;

std::u16string_view View(const utWString_C& text) {
  return std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength()));
}

utWString_C Wide(std::u16string_view text) {
  utWString_C out;
  out.AssignN(text.data(), static_cast<int32_t>(text.size()));
  return out;
}

// Runs the bytes through a Crypto++ filter (which owns its sink); false when the filter throws.
bool RunFilter(std::string_view in, CryptoPP::BufferedTransformation* filter) {
  try {
    CryptoPP::StringSource source(reinterpret_cast<const CryptoPP::byte*>(in.data()), in.size(), true,
                                  filter);
  } catch (const CryptoPP::Exception&) {
    return false;
  }
  return true;
}

std::optional<std::array<uint8_t, 16>> HexBlock(const utWString_C& text) {
  const std::string digits = utToUtf8(View(text));
  if (digits.size() != 32 || !std::all_of(digits.begin(), digits.end(), [](char c) {
        return std::isxdigit(static_cast<unsigned char>(c));
      }))
    return std::nullopt;
  std::string bytes;
  if (!RunFilter(digits, new CryptoPP::HexDecoder(new CryptoPP::StringSink(bytes))) || bytes.size() != 16)
    return std::nullopt;
  std::array<uint8_t, 16> block{};
  std::copy(bytes.begin(), bytes.end(), block.begin());
  return block;
}

}  // namespace

bool IsProtectedPasswordForm(const utWString_C& stored) { return View(stored).starts_with(kProtectedTag); }

bool IsLegacyPasswordForm(const utWString_C& stored) {
  const std::u16string_view text = View(stored);
  if (text.size() < 3 || !text.ends_with(u"PW")) return false;
  const std::u16string_view body = text.substr(0, text.size() - 2);
  return std::all_of(body.begin(), body.end(), [](char16_t c) {
    return c == u'-' || kLegacyAlphabet.find(c) != std::u16string_view::npos;
  });
}

utWString_C EncryptSharingPassword(const utWString_C& password) {
  if (password.IsEmpty()) return utWString_C();
  std::vector<uint8_t> block;
  if (!platform::protectText(View(password), block)) return utWString_C();
  std::string base64;
  const std::string_view bytes(reinterpret_cast<const char*>(block.data()), block.size());
  if (!RunFilter(bytes, new CryptoPP::Base64Encoder(new CryptoPP::StringSink(base64), false)))
    return utWString_C();
  const utWString_C stored = Wide(std::u16string(kProtectedTag) + utFromUtf8(base64));
  // Only a text that reads back to the same password is handed out.
  if (View(DecryptSharingPassword(stored)) != View(password)) return utWString_C();
  return stored;
}

utWString_C DecryptSharingPassword(const utWString_C& stored) {
  if (IsProtectedPasswordForm(stored)) {
    const std::string base64 = utToUtf8(View(stored).substr(kProtectedTag.size()));
    std::string bytes;
    if (!RunFilter(base64, new CryptoPP::Base64Decoder(new CryptoPP::StringSink(bytes))))
      return utWString_C();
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

std::optional<LegacyPasswordKey_S> LoadLegacyPasswordKey() {
  const CSettingKey settings(kLegacyKeyPath, platform::RegKey::machine());
  const auto key = HexBlock(settings.GetText(kLegacyKeyValue));
  const auto iv = HexBlock(settings.GetText(kLegacyIvValue));
  if (!key || !iv) return std::nullopt;
  return LegacyPasswordKey_S{*key, *iv};
}

bool DecryptAesCbc(const LegacyPasswordKey_S& key, std::span<const uint8_t> cipher,
                   std::vector<uint8_t>& plain) {
  plain.clear();
  if (cipher.empty() || cipher.size() % CryptoPP::AES::BLOCKSIZE != 0) return false;
  CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption aes;
  std::string out;
  try {
    aes.SetKeyWithIV(key.key.data(), key.key.size(), key.iv.data(), key.iv.size());
  } catch (const CryptoPP::Exception&) {
    return false;
  }
  const std::string_view bytes(reinterpret_cast<const char*>(cipher.data()), cipher.size());
  if (!RunFilter(bytes,
                 new CryptoPP::StreamTransformationFilter(aes, new CryptoPP::StringSink(out),
                                                          CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING)))
    return false;
  plain.assign(out.begin(), out.end());
  return true;
}

utWString_C DecryptLegacyPassword(const utWString_C& stored, const LegacyPasswordKey_S& key) {
  if (!IsLegacyPasswordForm(stored)) return utWString_C();
  const std::u16string_view text = View(stored);
  // The decoder skips the group separators.
  const std::string base32 = utToUtf8(text.substr(0, text.size() - 2));
  std::string cipher;
  if (!RunFilter(base32, new CryptoPP::Base32Decoder(new CryptoPP::StringSink(cipher)))) return utWString_C();
  std::vector<uint8_t> plain;
  const auto* data = reinterpret_cast<const uint8_t*>(cipher.data());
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
