/*
 * Checks how settings are read from and written to the per-user registry key, and how the sharing
 * password is kept there. Tests either go through the CRegistrySetting functions or place raw
 * values with SetRaw or CSettingKey, then look at the result from the other side. For the older
 * password form, Hex, KeyOf, EncryptCbc and LegacyForm build stored texts with Crypto++ directly,
 * and InstallLegacyKey puts the matching key into a machine store in the temporary directory,
 * which must happen before CRegistrySetting can read such a text.
 */
#include "carvello/CRegistrySetting.h"

#include <cryptopp/aes.h>
#include <cryptopp/base32.h>
#include <cryptopp/filters.h>
#include <cryptopp/hex.h>
#include <cryptopp/modes.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CSettingKey.h"
#include "RegistryStore.h"
#include "carvello/SharingPassword.h"
#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

std::string Hex(const std::string& text) {
  std::string out;
  // The source owns the decoder and the decoder owns the sink, so nothing is deleted here. Passing
  // true pumps the whole text through at once, so out is complete when the statement ends.
  CryptoPP::StringSource(text, true, new CryptoPP::HexDecoder(new CryptoPP::StringSink(out)));
  return out;
}

// Passes the length explicitly, so a comparison covers the counted units and does not stop at a
// zero unit.
std::u16string View(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

utWString_C Wide(const std::u16string& text) {
  utWString_C out;
  out.AssignN(text.data(), static_cast<int32_t>(text.size()));
  return out;
}

// The test's key of the older password form; the installation supplies the real one.
const char* kTestKey = "00112233445566778899aabbccddeeff";
// Decodes to 16 bytes just like the key, so a test can swap the two and get a key that has the
// right size but is wrong.
const char* kTestIv = "0f0e0d0c0b0a09080706050403020100";

LegacyPasswordKey_S KeyOf(const std::string& keyHex, const std::string& ivHex) {
  LegacyPasswordKey_S key;
  const std::string k = Hex(keyHex);
  const std::string iv = Hex(ivHex);
  // The copies take their length from the decoded text, so that text must not be longer than the
  // arrays it goes into.
  std::copy(k.begin(), k.end(), key.key.begin());
  std::copy(iv.begin(), iv.end(), key.iv.begin());
  return key;
}

// PKCS padding adds 1 to 16 bytes, and a full block when the text already ends on a block
// boundary: 8 bytes become 16, 64 become 80.
std::string EncryptCbc(const LegacyPasswordKey_S& key, const std::string& plain) {
  CryptoPP::CBC_Mode<CryptoPP::AES>::Encryption aes;
  aes.SetKeyWithIV(key.key.data(), key.key.size(), key.iv.data(), key.iv.size());
  std::string cipher;
  CryptoPP::StringSource(
      plain, true,
      new CryptoPP::StreamTransformationFilter(aes, new CryptoPP::StringSink(cipher),
                                               CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING));
  return cipher;
}

// A value of the older form as the earlier program wrote it: salt, ANSI text, AES-CBC, Base32 in
// groups of four, "PW".
utWString_C LegacyForm(const LegacyPasswordKey_S& key, const std::string& ansiPassword) {
  std::string base32;
  // The explicit length makes the salt exactly four bytes. For the password "pass", salt and text
  // are 8 bytes, padded to 16; Base32 turns these into 26 characters, six dashes separate the
  // groups, and "PW" brings the text to 34 characters.
  CryptoPP::StringSource(EncryptCbc(key, std::string("\x01\x02\x03\x04", 4) + ansiPassword), true,
                         new CryptoPP::Base32Encoder(new CryptoPP::StringSink(base32), true, 4, "-"));
  return Wide(utFromUtf8(base32 + "PW"));
}

class CarvelloSettingsTest : public testsupport::TempDirTest {
 protected:
  // Returns void because ASSERT_EQ needs that. A failed step leaves this helper but not the
  // calling test, which runs on, already marked as failed.
  void InstallLegacyKey(const char* key, const char* iv) {
    std::shared_ptr<platform::RegistryStore> store;
    ASSERT_EQ(platform::RegistryStore::open(tempPath() / "machine-settings.db",
                                            platform::RegistryStore::Mode::kReadWrite, store),
              platform::kRegSuccess);
    platform::RegKey k;
    ASSERT_EQ(store->rootKey().createSubKey(kLegacyKeyPath, platform::kKeyAllAccess, false, k),
              platform::kRegSuccess);
    ASSERT_EQ(k.setValue(kLegacyKeyValue, platform::kRegSz, platform::regTextData(utFromUtf8(key))),
              platform::kRegSuccess);
    ASSERT_EQ(k.setValue(kLegacyIvValue, platform::kRegSz, platform::regTextData(utFromUtf8(iv))),
              platform::kRegSuccess);
  }

  // Goes past the setters, so a test can choose the registry type and the exact bytes of a value.
  void SetRaw(const char16_t* name, platform::RegType type, const std::vector<uint8_t>& data) {
    platform::RegKey key;
    ASSERT_EQ(platform::RegKey::currentUser().createSubKey(CRegistrySetting::kKeyPath,
                                                           platform::kKeyAllAccess, false, key),
              platform::kRegSuccess);
    ASSERT_EQ(key.setValue(name, type, data), platform::kRegSuccess);
  }

  // Reads the text as it is stored, whereas g_GetEncodePass would decrypt it and may store it
  // again in another form.
  utWString_C StoredPass() const {
    return CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()).GetText(u"encodePass");
  }
};

// Two defaults are not zero: port 2 and automatic scan on. The test needs a key without these
// values, so nothing written by another test may reach it.
TEST_F(CarvelloSettingsTest, DefaultsWhenAbsent) {
  EXPECT_EQ(CRegistrySetting::g_GetGPSComPort(), 2);
  EXPECT_TRUE(CRegistrySetting::g_GetGPSAutoScan());
  EXPECT_FALSE(CRegistrySetting::g_GetUseChinaGoogleMap());
  EXPECT_EQ(CRegistrySetting::g_GetDistanceUnit(), 0);
  EXPECT_EQ(CRegistrySetting::g_GetGoogleMapEngine(), 0);
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 0);
  EXPECT_TRUE(CRegistrySetting::g_GetWorkspaceLocation().IsEmpty());
  EXPECT_TRUE(CRegistrySetting::g_GetEncodePass().IsEmpty());
}

TEST_F(CarvelloSettingsTest, StoredFormsOfNumbers) {
  struct Case {
    const char* name;
    platform::RegType type;
    std::vector<uint8_t> data;
    int32_t expected;
  };
  // Text is read like a leading number: blanks are skipped, the sign counts and reading stops at
  // the first other character, so "  -7x" gives -7 and "abc" gives 0. Binary data is read as text,
  // but a multi-string gives 0 even though it holds "5".
  const std::vector<Case> cases = {
      {"32-bit value", platform::kRegDword, platform::regDwordData(1), 1},
      {"text", platform::kRegSz, platform::regTextData(u"1"), 1},
      {"text with blanks and sign", platform::kRegSz, platform::regTextData(u"  -7x"), -7},
      {"text without number", platform::kRegSz, platform::regTextData(u"abc"), 0},
      {"bytes taken as text", platform::kRegBinary, platform::regUnitsData(u"12"), 12},
      {"other type", platform::kRegMultiSz, platform::regTextData(u"5"), 0},
  };
  for (const Case& c : cases) {
    // The same value is overwritten in each round, with a new type as well as new data.
    SetRaw(u"DistanceUnit", c.type, c.data);
    EXPECT_EQ(CRegistrySetting::g_GetDistanceUnit(), c.expected) << c.name;
  }
  // Just the low 16 bits count as the language: 0x10409 is read as 0x0409.
  SetRaw(u"DisplayLanguage", platform::kRegDword, platform::regDwordData(0x10409));
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 0x0409);
}

TEST_F(CarvelloSettingsTest, WritesAreDecimalTextsReadBack) {
  CRegistrySetting::g_SetGoogleMapEngine(1);
  // The top bit of the 16 is set on purpose. 0xFC09 must be stored as 64521 and come back
  // positive; a signed 16-bit step on the way would make it -1015.
  CRegistrySetting::g_SetDisplayLanguage(0xFC09);
  CRegistrySetting::g_SetLoginEMail(u"a@b.example");
  const CSettingKey key(CRegistrySetting::kKeyPath, platform::RegKey::currentUser());
  EXPECT_EQ(View(key.GetText(u"GoogleMapEngine")), u"1");
  EXPECT_EQ(View(key.GetText(u"DisplayLanguage")), u"64521");
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 0xFC09);
  EXPECT_EQ(View(CRegistrySetting::g_GetLoginEMail()), u"a@b.example");
}

TEST_F(CarvelloSettingsTest, DisplayLanguageStoredAtFirstStart) {
  EXPECT_EQ(CRegistrySetting::ResolveDisplayLanguage(0x0407), 0x0407);
  EXPECT_EQ(CRegistrySetting::g_GetDisplayLanguage(), 0x0407);
  // The language stored by the first call wins over the one passed now, so a later change of the
  // proposed language has no effect.
  EXPECT_EQ(CRegistrySetting::ResolveDisplayLanguage(0x0409), 0x0407);
}

TEST_F(CarvelloSettingsTest, PasswordIsStoredProtectedAndReadBack) {
  CRegistrySetting::g_SetEncodePass(u"s3cret-\u00e9");
  const utWString_C stored = StoredPass();
  EXPECT_TRUE(IsProtectedPasswordForm(stored));
  EXPECT_EQ(View(stored).find(u"s3cret"), std::u16string::npos);
  EXPECT_EQ(View(CRegistrySetting::g_GetEncodePass()), u"s3cret-\u00e9");

  // An empty password is stored as an empty text, not as the protected form of nothing.
  CRegistrySetting::g_SetEncodePass(u"");
  EXPECT_TRUE(StoredPass().IsEmpty());
  EXPECT_TRUE(CRegistrySetting::g_GetEncodePass().IsEmpty());
}

TEST_F(CarvelloSettingsTest, DamagedOrForeignTextsReadAsNoPassword) {
  const utWString_C good = EncryptSharingPassword(u"pw");
  std::u16string damaged = View(good);
  // The swap is certain to change the character: an 'A' becomes 'B' and anything else becomes 'A'.
  damaged[damaged.size() - 3] = damaged[damaged.size() - 3] == u'A' ? u'B' : u'A';
  // The last text has the grouping and the "PW" ending of the older form, but this test installs
  // no key for it.
  for (const std::u16string& text :
       {damaged, std::u16string(u"DP1:!!"), std::u16string(u"plain"), std::u16string(u"ABCD-EFGHPW")}) {
    EXPECT_TRUE(DecryptSharingPassword(Wide(text)).IsEmpty()) << utToUtf8(text);
  }
}

// NIST SP 800-38A F.2.1 and RFC 3602 case 2 (as in Crypto++'s TestVectors/aes.txt).
TEST_F(CarvelloSettingsTest, CbcWiringMatchesPublishedVectors) {
  struct Case {
    const char* name;
    const char* key;
    const char* iv;
    const char* plain;
    const char* cipher;
  };
  const Case cases[] = {
      {"SP 800-38A F.2.1", "2b7e151628aed2a6abf7158809cf4f3c", "000102030405060708090a0b0c0d0e0f",
       "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e5130c81c46a35ce411e5fbc1191a0a52eff69f2"
       "445df4f9b17ad2b417be66c3710",
       "7649abac8119b246cee98e9b12e9197d5086cb9b507219ee95db113a917678b273bed6b8e3c1743b7116e69e222295163ff1c"
       "aa1681fac09120eca307586e1a7"},
      {"RFC 3602 case 2", "c286696d887c9aa0611bbb3e2025a45a", "562e17996d093d28ddb3ba695a2e6f58",
       "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
       "d296cd94c2cccf8a3a863028b5e1dc0a7586602d253cfff91b8266bea6d61ab1"},
  };
  for (const Case& c : cases) {
    const LegacyPasswordKey_S key = KeyOf(c.key, c.iv);
    const std::string plain = Hex(c.plain);
    const std::string padded = EncryptCbc(key, plain);
    // The plain texts are whole blocks, so padding adds one full block: 64 bytes give 80 and 32
    // give 48.
    ASSERT_EQ(padded.size(), plain.size() + 16) << c.name;
    // The published vectors carry no padding. In CBC a block depends on those before it and not on
    // later ones, so the leading part must still match them exactly.
    EXPECT_EQ(padded.substr(0, plain.size()), Hex(c.cipher)) << c.name;

    std::vector<uint8_t> out;
    ASSERT_TRUE(DecryptAesCbc(key, std::vector<uint8_t>(padded.begin(), padded.end()), out)) << c.name;
    EXPECT_EQ(std::string(out.begin(), out.end()), plain) << c.name;
    // Without its padding block the vector's last block is no valid padding.
    const std::string bare = Hex(c.cipher);
    EXPECT_FALSE(DecryptAesCbc(key, std::vector<uint8_t>(bare.begin(), bare.end()), out)) << c.name;
  }
}

TEST_F(CarvelloSettingsTest, OlderFormIsReadAndStoredAgainProtected) {
  InstallLegacyKey(kTestKey, kTestIv);
  // E9 is the single ANSI byte of the accented letter, and the space behind it ends the hex
  // escape.
  const utWString_C legacy = LegacyForm(KeyOf(kTestKey, kTestIv), "caf\xe9 42");
  ASSERT_TRUE(IsLegacyPasswordForm(legacy));
  CSettingKey(CRegistrySetting::kKeyPath, platform::RegKey::currentUser()).SetText(u"encodePass", legacy);

  // The first read has a side effect: it returns the password and replaces the stored text with
  // the protected form. The second read then has to get the same password from that new form.
  EXPECT_EQ(View(CRegistrySetting::g_GetEncodePass()), u"caf\u00e9 42");
  EXPECT_TRUE(IsProtectedPasswordForm(StoredPass()));
  EXPECT_EQ(View(CRegistrySetting::g_GetEncodePass()), u"caf\u00e9 42");
}

TEST_F(CarvelloSettingsTest, OlderFormEdgeCases) {
  const LegacyPasswordKey_S key = KeyOf(kTestKey, kTestIv);
  // Fewer than four bytes after decryption: no password.
  std::string base32;
  // Two bytes still encrypt to one valid padded block, so decryption itself succeeds and the
  // missing salt is what leaves no password.
  CryptoPP::StringSource(EncryptCbc(key, "ab"), true,
                         new CryptoPP::Base32Encoder(new CryptoPP::StringSink(base32), true, 4, "-"));
  EXPECT_TRUE(DecryptLegacyPassword(Wide(utFromUtf8(base32 + "PW")), key).IsEmpty());

  const utWString_C legacy = LegacyForm(key, "pass");
  EXPECT_EQ(View(DecryptLegacyPassword(legacy, key)), u"pass");
  // A wrong key, and no key installed at all, read as no password.
  EXPECT_TRUE(DecryptLegacyPassword(legacy, KeyOf(kTestIv, kTestKey)).IsEmpty());
  // Has to run before the key is installed below, as it covers the case without a key.
  EXPECT_TRUE(DecryptSharingPassword(legacy).IsEmpty());
  // This key has 4 bytes instead of 16, so loading must report no key at all rather than a partly
  // filled one.
  InstallLegacyKey("00112233", kTestIv);
  EXPECT_FALSE(LoadLegacyPasswordKey().has_value());
  EXPECT_TRUE(DecryptSharingPassword(legacy).IsEmpty());
}

}  // namespace
