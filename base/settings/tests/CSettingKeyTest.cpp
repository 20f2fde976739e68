/*
 * Checks typed reads and writes of settings under one registry key, including text that is stored
 * in protected form. Setters are checked by reading the raw value back with Stored, and getters by
 * planting raw values with Store, so an error shared by a setter and its getter cannot hide.
 * Getters for numbers take a default, which applies when the value is missing and not when it is
 * malformed.
 */
#include "CSettingKey.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"

namespace {

using platform::RegKey;
using platform::RegValue;

constexpr const char16_t* kPath = u"Software\\Test\\Options";

// Store and Stored use key handles of their own and do not go through CSettingKey.
class CSettingKeyTest : public testsupport::TempDirTest {
 protected:
  static CSettingKey Key() { return CSettingKey(kPath, RegKey::currentUser()); }

  static void Store(const char16_t* name, platform::RegType type, const std::vector<uint8_t>& data) {
    RegKey key;
    // Creates the key on first use. A failure here ends the helper, not the test that called it.
    ASSERT_EQ(RegKey::currentUser().createSubKey(kPath, platform::kKeyAllAccess, false, key),
              platform::kRegSuccess);
    ASSERT_EQ(key.setValue(name, type, data), platform::kRegSuccess);
  }

  static RegValue Stored(const char16_t* name) {
    RegKey key;
    RegValue value;
    // A missing key or value comes back as type kRegNone.
    if (RegKey::currentUser().openSubKey(kPath, platform::kKeyQueryValue, key) == platform::kRegSuccess)
      key.queryValue(name, value);
    return value;
  }

  // GetStr may return null, and a std::u16string must not be built from a null pointer, so null
  // becomes empty text.
  static std::u16string Str(const utWString_C& text) { return text.GetStr() ? text.GetStr() : u""; }
};

TEST_F(CSettingKeyTest, NumbersAreStoredAsText) {
  const CSettingKey key = Key();
  // Nothing has created the key at this point, so the setter has to do it.
  key.SetDouble(u"Ratio", 2.5);
  key.SetBool(u"On", true);
  key.SetBool(u"Off", false);
  EXPECT_EQ(platform::regTextOf(Stored(u"Ratio").data), u"2.500000");
  EXPECT_EQ(platform::regTextOf(Stored(u"On").data), u"1");
  EXPECT_EQ(platform::regTextOf(Stored(u"Off").data), u"0");
  EXPECT_DOUBLE_EQ(key.GetDouble(u"Ratio", 0.0), 2.5);
  // Each default is the opposite of the stored value, so a getter that just returned its default
  // would fail.
  EXPECT_TRUE(key.GetBool(u"On", false));
  EXPECT_FALSE(key.GetBool(u"Off", true));
}

TEST_F(CSettingKeyTest, AReadFindsItsValueInAnyLetterCaseAmongTheKeysOthers) {
  EXPECT_EQ(Key().GetInt(u"Count", 5), 5);  // no key yet
  // Several values share the key, so a read has to pick by name and not take the first it meets.
  Store(u"First", platform::kRegSz, platform::regTextData(u"one"));
  Store(u"Count", platform::kRegDword, {42, 0, 0, 0});
  Store(u"Label", platform::kRegSz, platform::regTextData(u"Track 7"));
  Store(u"Level", platform::kRegSz, platform::regTextData(u"12"));
  const CSettingKey key = Key();
  // GetInt accepts both stored forms: the DWORD 42 here and the text 12 below.
  EXPECT_EQ(key.GetInt(u"count", 5), 42);
  EXPECT_EQ(key.GetInt(u"LEVEL", 5), 12);
  EXPECT_EQ(Str(key.GetText(u"label")), u"Track 7");
  EXPECT_TRUE(key.Has(u"FIRST"));
  EXPECT_FALSE(key.Has(u"Missing"));
  EXPECT_EQ(key.GetInt(u"Missing", 5), 5);
  EXPECT_TRUE(Str(key.GetText(u"Missing")).empty());
}

TEST_F(CSettingKeyTest, DoubleReadsStoredForms) {
  struct Case {
    const char* name;
    platform::RegType type;
    std::vector<uint8_t> data;
    double expected;
  };
  // Text without a number gives 0.0, not the default of 9.0, because the value does exist.
  const Case cases[] = {
      {"text", platform::kRegSz, platform::regTextData(u"-1.25"), -1.25},
      {"no number", platform::kRegSz, platform::regTextData(u"abc"), 0.0},
      {"32-bit value", platform::kRegDword, {7, 0, 0, 0}, 7.0},
  };
  for (const Case& c : cases) {
    Store(u"Value", c.type, c.data);
    EXPECT_DOUBLE_EQ(Key().GetDouble(u"Value", 9.0), c.expected) << c.name;
  }
  EXPECT_DOUBLE_EQ(Key().GetDouble(u"Missing", 9.0), 9.0);
}

TEST_F(CSettingKeyTest, ProtectedTextIsNeverStoredInTheClear) {
  const CSettingKey key = Key();
  key.SetProtectedText(u"Secret", utWString_C(u"pass-word-1"));
  const RegValue stored = Stored(u"Secret");
  ASSERT_EQ(stored.type, platform::kRegBinary);
  const std::string bytes(stored.data.begin(), stored.data.end());
  // Looks for the first four letters as UTF-16 bytes. The length of 7 is needed because the
  // pattern contains nulls and would otherwise end after p.
  EXPECT_EQ(bytes.find(std::string("p\0a\0s\0s", 7)), std::string::npos);
  EXPECT_EQ(Str(key.GetProtectedText(u"Secret")), u"pass-word-1");
  // Allowing clear text must not change how a protected value is read.
  EXPECT_EQ(Str(key.GetProtectedText(u"Secret", true)), u"pass-word-1");

  key.SetProtectedText(u"Secret", utWString_C());
  EXPECT_EQ(Stored(u"Secret").type, platform::kRegNone) << "an empty secret removes the value";
}

// Each value is read twice: strict is the result by default, withClearText the result when the
// second argument is true.
TEST_F(CSettingKeyTest, ProtectedTextRejectsOtherValues) {
  struct Case {
    const char* name;
    platform::RegType type;
    std::vector<uint8_t> data;
    std::u16string strict;
    std::u16string withClearText;
  };
  // Only stored text is affected by the argument. A damaged block or a number gives empty text
  // either way, so callers cannot tell these from a missing secret.
  const Case cases[] = {
      {"clear text", platform::kRegSz, platform::regTextData(u"old-plain"), u"", u"old-plain"},
      {"damaged block", platform::kRegBinary, {'K', 'D', 'P', '1', 0, 1, 2, 3}, u"", u""},
      {"32-bit value", platform::kRegDword, {1, 0, 0, 0}, u"", u""},
  };
  for (const Case& c : cases) {
    Store(u"Secret", c.type, c.data);
    EXPECT_EQ(Str(Key().GetProtectedText(u"Secret")), c.strict) << c.name;
    EXPECT_EQ(Str(Key().GetProtectedText(u"Secret", true)), c.withClearText) << c.name;
  }
  EXPECT_TRUE(Key().GetProtectedText(u"Missing", true).IsEmpty());
  // A key that does not exist reads the same as a missing value.
  EXPECT_TRUE(
      CSettingKey(u"Software\\Test\\Absent", RegKey::currentUser()).GetProtectedText(u"Secret").IsEmpty());
}

}  // namespace
