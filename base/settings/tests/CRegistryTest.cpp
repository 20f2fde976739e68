/*
 * Exercises a registry wrapper that keeps values in cached entries, checking the cache and the
 * store behind it separately. Tests seed values through the fixture's helpers, which go around
 * CRegistry, then open a CRegistry, work on the entries that its index operator returns and read
 * the store back with the helpers. Open is the step that fills the cache, so without kReadAlways a
 * value seeded after it stays unseen until the next Open. The constructor flags decide whether
 * Open may create the key, whether the key is held open, and whether entries reach the store at
 * all.
 */
#include "CRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"

namespace {

using platform::RegKey;
using platform::RegValue;

constexpr const char16_t* kOptions = u"Software\\Kestav Applications\\Velorit\\OptionsSetting";
// These rights are requested even for the machine root, where Open still succeeds and the later
// writes are refused.
constexpr uint32_t kReadWrite = platform::kKeySetValue | platform::kKeyQueryValue;

// Cuts each UTF-16 unit down to one char, so only ASCII survives. That is enough for the failure
// messages it is used in; U+0661, for example, comes out as the letter a.
std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

// The helpers open key handles of their own, so what they read and write never passes through the
// cache of the registry under test.
class CRegistryTest : public testsupport::TempDirTest {
 protected:
  // Puts a value straight into the store, as another program would.
  static void put(const RegKey& root, std::u16string_view path, std::u16string_view name,
                  platform::RegType type, const std::vector<uint8_t>& data) {
    RegKey key;
    // Creates the key when it is missing, so tests can seed a path without preparing it. A failed
    // ASSERT_EQ returns from this helper only: the test is marked as failed, but its body carries
    // on.
    ASSERT_EQ(root.createSubKey(path, platform::kKeyAllAccess, false, key), platform::kRegSuccess);
    ASSERT_EQ(key.setValue(name, type, data), platform::kRegSuccess);
  }
  static void putText(std::u16string_view name, std::u16string_view text,
                      std::u16string_view path = kOptions) {
    put(RegKey::currentUser(), path, name, platform::kRegSz, platform::regTextData(text));
  }
  // The value as it is in the store now.
  static RegValue stored(std::u16string_view name, std::u16string_view path = kOptions) {
    RegKey key;
    RegValue value;
    // Failures are not reported. A missing key or name comes back as a value of type kRegNone,
    // which the tests use as proof that nothing is stored.
    if (RegKey::currentUser().openSubKey(path, platform::kKeyQueryValue, key) == platform::kRegSuccess) {
      key.queryValue(name, value);
    }
    return value;
  }
  // Writes through a store opened directly on the file, because writes made through the machine
  // root are denied.
  static void installMachineValue(std::u16string_view path, std::u16string_view name,
                                  std::u16string_view text, const std::filesystem::path& file) {
    std::shared_ptr<platform::RegistryStore> store;
    ASSERT_EQ(platform::RegistryStore::open(file, platform::RegistryStore::Mode::kReadWrite, store),
              platform::kRegSuccess);
    put(store->rootKey(), path, name, platform::kRegSz, platform::regTextData(text));
  }
};

TEST_F(CRegistryTest, EntriesAreFoundWithoutRegardToCase) {
  putText(u"DistanceUnit", u"km");
  CRegistry reg(0);
  ASSERT_TRUE(reg.Open(kOptions, RegKey::currentUser(), kReadWrite));
  // The entry is held by reference, and looking it up again in other letter case must give the
  // same object, not a second entry for one value.
  CRegEntry& entry = reg[u"distanceunit"];
  EXPECT_TRUE(entry.IsPresent());
  EXPECT_EQ(std::u16string(entry.GetText()), u"km");
  EXPECT_EQ(&reg[u"DISTANCEUNIT"], &entry);

  // Indexing an unknown name still gives a usable entry. It reads as empty text and zero, so
  // IsPresent is what tells a missing value from an empty one.
  CRegEntry& missing = reg[u"NotThere"];
  EXPECT_FALSE(missing.IsPresent());
  EXPECT_EQ(std::u16string(missing.GetText()), u"");
  EXPECT_EQ(missing.GetDWord(), 0u);
  EXPECT_EQ(stored(u"NotThere").type, platform::kRegNone) << "taking an entry reads and writes nothing";
}

TEST_F(CRegistryTest, OpeningTheSamePathKeepsTheCacheAndAnotherPathEmptiesIt) {
  putText(u"Kept", u"1");
  putText(u"Gone", u"x");
  putText(u"Other", u"y", u"Software\\Other");
  CRegistry reg(0);
  ASSERT_TRUE(reg.Open(kOptions, RegKey::currentUser(), kReadWrite));
  // Confirms that the value was loaded before it is deleted behind the registry's back; otherwise
  // the later check on the cached entry would prove nothing.
  EXPECT_TRUE(reg[u"Gone"].IsPresent());
  RegKey key;
  ASSERT_EQ(RegKey::currentUser().openSubKey(kOptions, platform::kKeySetValue, key), platform::kRegSuccess);
  ASSERT_EQ(key.deleteValue(u"Gone"), platform::kRegSuccess);
  putText(u"Kept", u"2");

  // Differs from kOptions only in letter case, so it counts as the same key. The reload updates
  // the values it finds, here Kept from 1 to 2, but does not clear entries whose values it no
  // longer finds.
  ASSERT_TRUE(
      reg.Open(u"SOFTWARE\\kestav applications\\VELORIT\\optionssetting", RegKey::currentUser(), kReadWrite));
  EXPECT_EQ(std::u16string(reg[u"Kept"].GetText()), u"2") << "values are loaded again";
  EXPECT_TRUE(reg[u"Gone"].IsPresent()) << "entries of values that have gone stay cached";

  // A different key empties the cache first, so entries of the old key cannot pass for values of
  // the new one.
  ASSERT_TRUE(reg.Open(u"Software\\Other", RegKey::currentUser(), kReadWrite));
  EXPECT_FALSE(reg[u"Gone"].IsPresent());
  EXPECT_FALSE(reg[u"Kept"].IsPresent());
  EXPECT_EQ(std::u16string(reg[u"Other"].GetText()), u"y");
}

TEST_F(CRegistryTest, LongTextsAreWrittenAndReadWhole) {
  const std::u16string text(3000, u'w');
  {
    CRegistry reg(CRegistry::kCreate);
    ASSERT_TRUE(reg.Open(kOptions, RegKey::currentUser(), kReadWrite));
    reg[u"Long"] = text.c_str();
    EXPECT_EQ(reg[u"Long"].GetLastStatus(), platform::kRegSuccess);
    EXPECT_EQ(std::u16string(reg[u"Long"].GetText()), text);
  }
  const RegValue value = stored(u"Long");
  EXPECT_EQ(value.type, platform::kRegSz);
  // The stored size counts the terminator: 3001 units of 2 bytes make 6002 bytes.
  EXPECT_EQ(value.size, (text.size() + 1) * 2);
  // A second registry starts with an empty cache, so this text has to come from the store.
  CRegistry again(0);
  ASSERT_TRUE(again.Open(kOptions, RegKey::currentUser(), kReadWrite));
  EXPECT_EQ(std::u16string(again[u"Long"].GetText()), text);
}

TEST_F(CRegistryTest, NumbersAndTextsConvert) {
  // The number is stored low byte first, so these four bytes are 42.
  put(RegKey::currentUser(), kOptions, u"Dword", platform::kRegDword, {42, 0, 0, 0});
  // Binary data that holds UTF-16 text is readable as text, and the number is then parsed from
  // that text: 0x1F gives 31.
  put(RegKey::currentUser(), kOptions, u"Binary", platform::kRegBinary, platform::regTextData(u"0x1F"));
  // One stored text with the result expected from each conversion. There is no field for ToBool,
  // which is checked against integer.
  struct Case {
    std::u16string text;
    uint32_t dword;
    int32_t integer;
    double real;
  };
  const Case cases[] = {
      {u"0x10", 16, 0, 0},
      {u"010", 8, 10, 10},
      {u"42", 42, 42, 42},
      {u"  7 apples", 7, 7, 7},
      {u"abc", 0, 0, 0},
      {u"", 0, 0, 0},
      {u"-1", 0xFFFFFFFF, -1, -1},
      {u"-2", 0xFFFFFFFE, -2, -2},
      {u"99999999999", 0xFFFFFFFF, 2147483647, 99999999999.0},
      {u"2.5", 2, 2, 2.5},
      {u"1e3", 1, 1, 1000},
      {u"\u0661", 0, 0, 0},
  };
  // The T prefix gives every case a name of its own that is not empty, even the one with empty
  // text.
  for (const Case& c : cases) putText(u"T" + c.text, c.text);
  CRegistry reg(0);
  ASSERT_TRUE(reg.Open(kOptions, RegKey::currentUser(), kReadWrite));
  EXPECT_EQ(std::u16string(reg[u"Dword"].GetText()), u"42");
  EXPECT_EQ(reg[u"Dword"].GetDWord(), 42u);
  EXPECT_EQ(reg[u"Dword"].ToInt(), 42);
  EXPECT_DOUBLE_EQ(reg[u"Dword"].ToDouble(), 42.0);
  EXPECT_TRUE(reg[u"Dword"].ToBool());
  EXPECT_EQ(std::u16string(reg[u"Binary"].GetText()), u"0x1F");
  EXPECT_EQ(reg[u"Binary"].GetDWord(), 31u);
  for (const Case& c : cases) {
    CRegEntry& entry = reg[(u"T" + c.text).c_str()];
    EXPECT_EQ(entry.GetDWord(), c.dword) << narrow(c.text);
    EXPECT_EQ(entry.ToInt(), c.integer) << narrow(c.text);
    EXPECT_DOUBLE_EQ(entry.ToDouble(), c.real) << narrow(c.text);
    // ToBool agrees with ToInt, not with GetDWord: 0x10 is false here although GetDWord returns
    // 16.
    EXPECT_EQ(entry.ToBool(), c.integer != 0) << narrow(c.text);
  }
  EXPECT_FALSE(reg[u"Missing"].ToBool());
  EXPECT_EQ(reg[u"Missing"].ToInt(), 0);
}

TEST_F(CRegistryTest, SettingsStoreNumbersAsDecimalText) {
  CRegistry reg(CRegistry::kCreate);
  ASSERT_TRUE(reg.Open(kOptions, RegKey::currentUser(), kReadWrite));
  reg[u"Int"].SetInt(-12);
  reg[u"Bool"].SetBool(true);
  reg[u"Double"].SetDouble(2.5);
  // Assigning an unsigned number stores a real DWORD, unlike the Set methods above, which store
  // text.
  reg[u"Number"] = 7u;
  struct Case {
    const char16_t* name;
    platform::RegType type;
    std::vector<uint8_t> data;
  };
  // SetDouble writes six decimals, so 2.5 is stored as 2.500000, and true is stored as 1.
  const Case cases[] = {
      {u"Int", platform::kRegSz, platform::regTextData(u"-12")},
      {u"Bool", platform::kRegSz, platform::regTextData(u"1")},
      {u"Double", platform::kRegSz, platform::regTextData(u"2.500000")},
      {u"Number", platform::kRegDword, {7, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    const RegValue value = stored(c.name);
    EXPECT_EQ(value.type, c.type) << narrow(c.name);
    EXPECT_EQ(value.data, c.data) << narrow(c.name);
    // A successful write marks the entry as present at once, without another Open.
    EXPECT_TRUE(reg[c.name].IsPresent()) << narrow(c.name);
  }
  EXPECT_EQ(reg[u"Int"].ToInt(), -12);
  EXPECT_DOUBLE_EQ(reg[u"Double"].ToDouble(), 2.5);
}

TEST_F(CRegistryTest, WhatRefreshLoads) {
  const std::vector<uint8_t> big(5000, 'b');
  put(RegKey::currentUser(), kOptions, u"Big", platform::kRegBinary, big);
  // Values of this type are skipped on loading, so the entry reads as missing although the store
  // holds it.
  put(RegKey::currentUser(), kOptions, u"Expand", platform::kRegExpandSz,
      platform::regTextData(u"$HOME/maps"));
  // 259 characters is the longest name that is loaded; the value below, with one character more,
  // is skipped.
  put(RegKey::currentUser(), kOptions, std::u16string(259, u'n'), platform::kRegSz,
      platform::regTextData(u"ok"));
  put(RegKey::currentUser(), kOptions, std::u16string(260, u'n'), platform::kRegSz,
      platform::regTextData(u"no"));
  // Text without a terminator must still end at its last stored unit: these four bytes give ab.
  put(RegKey::currentUser(), kOptions, u"Unterminated", platform::kRegSz, {'a', 0, 'b', 0});
  // A DWORD with fewer than four bytes is still read, with the missing high bytes taken as zero,
  // so this gives 5.
  put(RegKey::currentUser(), kOptions, u"Short", platform::kRegDword, {5});
  put(RegKey::currentUser(), kOptions, u"Other type", static_cast<platform::RegType>(11),
      {1, 2, 3, 4, 5, 6, 7, 8});
  CRegistry reg(0);
  ASSERT_TRUE(reg.Open(kOptions, RegKey::currentUser(), kReadWrite));
  EXPECT_EQ(reg[u"Big"].GetByteCount(), 5000);
  // The buffer is 1000 bytes longer than the value and zeroed, so a copy that ran on past the
  // stored bytes would show at index 5000.
  std::vector<uint8_t> copy(6000, 0);
  reg[u"Big"].GetBinary(copy.data(), static_cast<int>(copy.size()));
  EXPECT_TRUE(std::equal(big.begin(), big.end(), copy.begin()));
  EXPECT_EQ(copy[5000], 0) << "no more than the stored bytes";
  EXPECT_FALSE(reg[u"Expand"].IsPresent());
  EXPECT_EQ(std::u16string(reg[std::u16string(259, u'n').c_str()].GetText()), u"ok");
  EXPECT_FALSE(reg[std::u16string(260, u'n').c_str()].IsPresent());
  EXPECT_EQ(std::u16string(reg[u"Unterminated"].GetText()), u"ab");
  EXPECT_EQ(reg[u"Short"].GetDWord(), 5u);
  EXPECT_FALSE(reg[u"Other type"].IsPresent());
}

TEST_F(CRegistryTest, StringLists) {
  // Each string ends with a null and one more null closes the list: a and bc take 2 + 3 + 1 = 6
  // units.
  const char16_t block[] = {u'a', 0, u'b', u'c', 0, 0};
  CRegistry reg(CRegistry::kCreate);
  ASSERT_TRUE(reg.Open(kOptions, RegKey::currentUser(), kReadWrite));
  CRegEntry& list = reg[u"List"];
  EXPECT_FALSE(list.IsStrings());
  // Starts with a character that is not null, so the check below shows that the call really wrote
  // an empty result.
  char16_t buffer[16] = {u'x'};
  EXPECT_EQ(list.GetMultiString(buffer, 16)[0], 0) << "not a list";
  ASSERT_TRUE(list.SetMultiString(block, 6));
  EXPECT_TRUE(list.IsStrings());
  EXPECT_EQ(list.StringCount(), 2);
  EXPECT_EQ(std::u16string(list.GetStringAt(0)), u"a");
  EXPECT_EQ(std::u16string(list.GetStringAt(1)), u"bc");
  // An index outside the list, above or below, gives empty text instead of failing.
  EXPECT_EQ(std::u16string(list.GetStringAt(2)), u"");
  EXPECT_EQ(std::u16string(list.GetStringAt(-1)), u"");
  EXPECT_EQ(list.GetMultiLength(), 6);
  // The closing null is stored too: 6 units make 12 bytes.
  EXPECT_EQ(stored(u"List").size, 12u);

  // An index equal to the string count appends, giving a, bc, def. The next call replaces the
  // first string, and index 4 is then refused because it would leave a gap after the three
  // strings.
  ASSERT_TRUE(list.SetStringAt(2, u"def"));
  ASSERT_TRUE(list.SetStringAt(0, u"z"));
  EXPECT_FALSE(list.SetStringAt(4, u"far"));
  EXPECT_FALSE(list.RemoveStringAt(3));
  // Removing the middle string closes the gap: z, bc, def becomes z, def.
  ASSERT_TRUE(list.RemoveStringAt(1));
  const char16_t expected[] = {u'z', 0, u'd', u'e', u'f', 0, 0};
  std::vector<uint8_t> expectedData;
  // Spells each unit out as low byte, then zero, which is enough for these ASCII characters.
  for (char16_t c : expected) expectedData.insert(expectedData.end(), {static_cast<uint8_t>(c), 0});
  EXPECT_EQ(stored(u"List").data, expectedData);

  struct Case {
    int capacity;
    std::u16string block;
  };
  // Capacity counts units, nulls included. The whole list needs 7; with 6 the string def is
  // dropped whole, not cut, leaving z and two nulls, which still fit in 3. With 2 or 1 not even z
  // fits, so the result is an empty list.
  const Case cases[] = {
      {7, std::u16string(expected, 7)}, {6, std::u16string(u"z\0\0", 3)}, {3, std::u16string(u"z\0\0", 3)},
      {2, std::u16string(u"\0", 1)},    {1, std::u16string(u"\0", 1)},
  };
  for (const Case& c : cases) {
    // Filled with x so that nulls found afterwards must have been written by the call.
    std::u16string out(8, u'x');
    list.GetMultiString(out.data(), c.capacity);
    EXPECT_EQ(out.substr(0, c.block.size()), c.block) << "capacity " << c.capacity;
  }

  CRegistry again(0);
  ASSERT_TRUE(again.Open(kOptions, RegKey::currentUser(), kReadWrite));
  EXPECT_EQ(again[u"List"].StringCount(), 2);
  EXPECT_EQ(std::u16string(again[u"List"].GetStringAt(1)), u"def");
}

TEST_F(CRegistryTest, WritesToAClosedKeyChangeTheCacheOnly) {
  putText(u"Setting", u"old");
  {
    CRegistry reg(0);
    ASSERT_TRUE(reg.Open(kOptions, RegKey::currentUser(), kReadWrite));
    // Close drops the key but leaves the cache usable, so entries can still be looked up and
    // changed.
    reg.Close();
    struct Case {
      const char16_t* name;
      std::function<void(CRegEntry&)> write;
      std::u16string text;
    };
    // The two bytes passed to SetBinary are one UTF-16 unit, so they read back as the text a.
    // SetStringAt with index 0 on a missing entry starts a list.
    const Case cases[] = {
        {u"Setting", [](CRegEntry& e) { e = u"new"; }, u"new"},
        {u"Number", [](CRegEntry& e) { e = 5u; }, u"5"},
        {u"Integer", [](CRegEntry& e) { e.SetInt(-5); }, u"-5"},
        {u"Binary",
         [](CRegEntry& e) { EXPECT_FALSE(e.SetBinary(reinterpret_cast<const uint8_t*>("a\0"), 2)); }, u"a"},
        {u"List", [](CRegEntry& e) { EXPECT_FALSE(e.SetStringAt(0, u"x")); }, u"x"},
    };
    for (const Case& c : cases) {
      CRegEntry& entry = reg[c.name];
      c.write(entry);
      // The status is the sign that the write did not reach the store; the entry itself already
      // shows the new value.
      EXPECT_EQ(entry.GetLastStatus(), platform::kRegInvalidHandle) << narrow(c.name);
      EXPECT_TRUE(entry.IsPresent()) << narrow(c.name);
      EXPECT_EQ(std::u16string(entry.GetText()), c.text) << narrow(c.name);
    }
    EXPECT_FALSE(reg[u"Setting"].RemoveValue());
    EXPECT_TRUE(reg[u"Setting"].IsPresent()) << "not known to be gone";
  }
  // Checked after the registry is destroyed, so this also shows that cached changes are not
  // written out at the end.
  EXPECT_EQ(platform::regTextOf(stored(u"Setting").data), u"old");
  for (const char16_t* name : {u"Number", u"Integer", u"Binary", u"List"})
    EXPECT_EQ(stored(name).type, platform::kRegNone) << narrow(name);
}

TEST_F(CRegistryTest, TheMachineRootIsOpenedForReadingOnly) {
  installMachineValue(u"Software\\Kestav Applications\\Bundle", u"Language", u"en",
                      tempPath() / "machine-settings.db");
  CRegistry reg(0);
  // Asking for write access does not make Open fail here; the refusal comes with the first write.
  ASSERT_TRUE(reg.Open(u"Software\\Kestav Applications\\Bundle", RegKey::machine(), kReadWrite));
  EXPECT_EQ(std::u16string(reg[u"Language"].GetText()), u"en");
  reg[u"Language"] = u"de";
  EXPECT_EQ(reg[u"Language"].GetLastStatus(), platform::kRegAccessDenied);
  EXPECT_FALSE(reg[u"Language"].RemoveValue());
  EXPECT_TRUE(reg[u"Language"].IsPresent());

  // With kCreate a missing machine key still cannot be made, but the flag must not get in the way
  // of opening one that exists.
  CRegistry creating(CRegistry::kCreate | CRegistry::kPerAccess);
  EXPECT_FALSE(creating.Open(u"Software\\Missing", RegKey::machine(), kReadWrite));
  EXPECT_TRUE(creating.Open(u"Software\\Kestav Applications\\Bundle", RegKey::machine(), kReadWrite));
  EXPECT_EQ(std::u16string(creating[u"Language"].GetText()), u"en");
  EXPECT_FALSE(CRegistry::DeleteKeyTree(RegKey::machine(), u"Software"));
  EXPECT_TRUE(CRegistry::KeyExists(u"Software\\Kestav Applications\\Bundle", RegKey::machine()));
  // Reads through a new registry, so nothing that reg cached during the refused write can affect
  // the check.
  CRegistry again(0);
  ASSERT_TRUE(again.Open(u"Software\\Kestav Applications\\Bundle", RegKey::machine(), kReadWrite));
  EXPECT_EQ(std::u16string(again[u"Language"].GetText()), u"en") << "the machine value is unchanged";
}

TEST_F(CRegistryTest, CreateFlagMakesMissingKeys) {
  CRegistry plain(0);
  EXPECT_FALSE(plain.Open(u"Software\\New\\Key", RegKey::currentUser(), kReadWrite));
  // An Open that fails without kCreate must leave no key behind.
  EXPECT_FALSE(CRegistry::KeyExists(u"Software\\New\\Key", RegKey::currentUser()));
  CRegistry creating(CRegistry::kCreate);
  ASSERT_TRUE(creating.Open(u"Software\\New\\Key", RegKey::currentUser(), kReadWrite));
  EXPECT_TRUE(CRegistry::KeyExists(u"software\\new\\key", RegKey::currentUser()));
  creating[u"v"] = u"1";
  EXPECT_TRUE(creating[u"v"].IsPresent());
  EXPECT_EQ(platform::regTextOf(stored(u"v", u"Software\\New\\Key").data), u"1");
}

TEST_F(CRegistryTest, PerAccessOpensForEachOperation) {
  putText(u"Setting", u"old");
  RegKey root = RegKey::currentUser();
  // Both registries are opened on the same key before it is replaced, so they differ only in
  // whether they hold on to it.
  CRegistry perAccess(CRegistry::kPerAccess | CRegistry::kCreate);
  CRegistry held(CRegistry::kCreate);
  ASSERT_TRUE(perAccess.Open(kOptions, root, kReadWrite));
  ASSERT_TRUE(held.Open(kOptions, root, kReadWrite));
  // Another program replaces the key: a held key has gone, a per-access one finds the new key.
  ASSERT_TRUE(CRegistry::DeleteKeyTree(root, kOptions));
  // Creates the key again under the same path. The held handle still refers to the deleted key and
  // does not pick up the new one.
  putText(u"Other", u"1");
  held[u"Setting"] = u"held";
  EXPECT_EQ(held[u"Setting"].GetLastStatus(), platform::kRegKeyDeleted);
  perAccess[u"Setting"] = u"per access";
  EXPECT_EQ(perAccess[u"Setting"].GetLastStatus(), platform::kRegSuccess);
  EXPECT_EQ(platform::regTextOf(stored(u"Setting").data), u"per access");
  // An empty path stands for the opened key itself.
  EXPECT_TRUE(perAccess.SubKeyExists(u""));
  ASSERT_TRUE(perAccess[u"Setting"].RemoveValue());
  EXPECT_FALSE(perAccess[u"Setting"].IsPresent());
  EXPECT_EQ(stored(u"Setting").type, platform::kRegNone);
  EXPECT_FALSE(perAccess[u"Setting"].RemoveValue()) << "already deleted";
}

TEST_F(CRegistryTest, ReadAlwaysSeesOtherProgramsChanges) {
  putText(u"Setting", u"1");
  CRegistry cached(0);
  CRegistry reading(CRegistry::kReadAlways);
  ASSERT_TRUE(cached.Open(kOptions, RegKey::currentUser(), kReadWrite));
  ASSERT_TRUE(reading.Open(kOptions, RegKey::currentUser(), kReadWrite));
  // Changed after both registries were opened: the first keeps the 1 it loaded, the second fetches
  // the value again on access.
  putText(u"Setting", u"2");
  EXPECT_EQ(std::u16string(cached[u"Setting"].GetText()), u"1");
  EXPECT_EQ(std::u16string(reading[u"Setting"].GetText()), u"2");
  putText(u"Setting", u"0x30");
  EXPECT_EQ(reading[u"Setting"].GetDWord(), 48u);
}

TEST_F(CRegistryTest, CacheOnlyEntriesNeverReachTheStore) {
  putText(u"Setting", u"old");
  CRegistry reg(CRegistry::kCacheOnly);
  ASSERT_TRUE(reg.Open(kOptions, RegKey::currentUser(), kReadWrite));
  // Open still loads from the store in this mode; it is the writes that stay in memory.
  EXPECT_EQ(std::u16string(reg[u"Setting"].GetText()), u"old");
  reg[u"Setting"] = u"new";
  EXPECT_TRUE(reg[u"Setting"].IsPresent());
  EXPECT_EQ(std::u16string(reg[u"Setting"].GetText()), u"new");
  EXPECT_EQ(platform::regTextOf(stored(u"Setting").data), u"old");
}

TEST_F(CRegistryTest, EntriesCopyTypeAndValue) {
  putText(u"Text", u"hello");
  put(RegKey::currentUser(), kOptions, u"Bytes", platform::kRegBinary, {1, 2, 3});
  // The explicit length keeps the nulls inside the list; without it the string would end after a.
  put(RegKey::currentUser(), kOptions, u"List", platform::kRegMultiSz,
      platform::regTextData(std::u16string(u"a\0b\0", 4)));
  put(RegKey::currentUser(), kOptions, u"Number", platform::kRegDword, {9, 0, 0, 0});
  CRegistry source(0);
  ASSERT_TRUE(source.Open(kOptions, RegKey::currentUser(), kReadWrite));
  CRegistry target(CRegistry::kCreate);
  ASSERT_TRUE(target.Open(u"Software\\Copy", RegKey::currentUser(), kReadWrite));
  for (const char16_t* name : {u"Text", u"Bytes", u"List", u"Number"}) {
    // Assigning one entry to another copies the type and the bytes and writes them to the key of
    // the target, under the target's name.
    target[name] = source[name];
    const RegValue from = stored(name);
    const RegValue to = stored(name, u"Software\\Copy");
    EXPECT_EQ(to.type, from.type) << narrow(name);
    EXPECT_EQ(to.data, from.data) << narrow(name);
  }
  CRegEntry& self = target[u"Text"];
  // Self-assignment must not clear the value before it has been copied.
  self = self;
  EXPECT_EQ(std::u16string(self.GetText()), u"hello");
}

TEST_F(CRegistryTest, DeleteKeyRemovesTheWholeTree) {
  // Seeding the deepest path also creates the keys above it, so the tree has several levels to
  // remove.
  putText(u"v", u"1", u"Software\\Tree\\A\\Deep\\Deeper");
  putText(u"v", u"1", u"Software\\Tree\\B");
  putText(u"v", u"1", u"Software\\Tree");
  putText(u"v", u"1", u"Software\\Sibling");
  CRegistry reg(0);
  ASSERT_TRUE(reg.Open(u"Software\\Tree", RegKey::currentUser(), kReadWrite));
  // Subkey paths are relative to the opened key, may span several levels and ignore letter case.
  EXPECT_TRUE(reg.SubKeyExists(u"a\\deep"));
  EXPECT_FALSE(reg.SubKeyExists(u"C"));
  EXPECT_TRUE(reg.DeleteKey());
  EXPECT_FALSE(CRegistry::KeyExists(u"Software\\Tree", RegKey::currentUser()));
  EXPECT_TRUE(CRegistry::KeyExists(u"Software\\Sibling", RegKey::currentUser()));
  EXPECT_FALSE(reg.DeleteKey()) << "nothing left to delete";
  // A root that was never opened is refused, and so is an empty path, which would otherwise name
  // the whole root.
  EXPECT_FALSE(CRegistry::DeleteKeyTree(RegKey(), u"Software"));
  EXPECT_FALSE(CRegistry::DeleteKeyTree(RegKey::currentUser(), u""));
  EXPECT_EQ(CRegistry(CRegistry::kPerAccess).GetFlags(), CRegistry::kPerAccess);
}

}  // namespace
