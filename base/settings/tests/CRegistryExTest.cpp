/*
 * Runs CRegistryEx against real store keys to check its size limits, stored formats, status
 * fields, rights, listing and search. The fixture prepares the keys: installMachineKeys fills the
 * machine-wide store through its file, and openUserKey creates and opens a key of the user's
 * store. What CRegistryEx wrote is checked through stored, which reads with RegKey instead.
 * Several tests make a run of calls on one object, so their later checks depend on the values and
 * status left by earlier ones.
 */
#include "CRegistryEx.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempDir.h"

namespace {

using platform::RegKey;
using platform::RegValue;

// Turns each unit into one char, which is enough for the ASCII texts shown in failure messages.
std::string narrow(std::u16string_view text) { return std::string(text.begin(), text.end()); }

class CRegistryExTest : public testsupport::TempDirTest {
 protected:
  // Writes the machine-wide store the way the installer does: a store file of its own.
  void installMachineKeys(const std::vector<std::pair<std::u16string, std::u16string>>& portsByKey) {
    // Opened from the file for reading and writing, because RegKey::machine() refuses to create
    // keys or set values.
    std::shared_ptr<platform::RegistryStore> store;
    ASSERT_EQ(platform::RegistryStore::open(tempPath() / "machine-settings.db",
                                            platform::RegistryStore::Mode::kReadWrite, store),
              platform::kRegSuccess);
    for (const auto& [path, port] : portsByKey) {
      RegKey key;
      ASSERT_EQ(store->rootKey().createSubKey(path, platform::kKeyAllAccess, false, key),
                platform::kRegSuccess);
      // An empty port stands for a key without the value, which the search must tell apart from an
      // empty text.
      if (!port.empty()) {
        ASSERT_EQ(key.setValue(u"AttachedTo", platform::kRegSz, platform::regTextData(port)), 0);
      }
    }
  }

  // Gives a default RegValue when the key cannot be opened, so a missing key shows up as a
  // mismatch in the caller's check.
  static RegValue stored(std::u16string_view path, std::u16string_view name) {
    RegKey key;
    RegValue value;
    if (RegKey::currentUser().openSubKey(path, platform::kKeyQueryValue, key) == platform::kRegSuccess) {
      key.queryValue(name, value);
    }
    return value;
  }

  // A key of the user's store, opened with all access.
  CRegistryEx openUserKey(const char16_t* path) {
    // Created first because Open does not create keys. The checks are EXPECT, since ASSERT cannot
    // be used in a function that returns a value.
    RegKey created;
    EXPECT_EQ(RegKey::currentUser().createSubKey(path, platform::kKeyAllAccess, false, created), 0);
    CRegistryEx reg(RegKey::currentUser());
    EXPECT_TRUE(reg.Open(RegKey::currentUser(), path));
    return reg;
  }
};

constexpr const char16_t* kModems = u"SYSTEM\\CurrentControlSet\\Control\\Class\\Modem";

// The cases sit on both sides of the read limit: 99 characters with the terminator take exactly
// 200 bytes, and 100 take 202 and are refused.
TEST_F(CRegistryExTest, TextsAreWrittenWithTheirTerminatorAndReadBackWhole) {
  CRegistryEx reg = openUserKey(u"Software\\Ex");
  struct Case {
    std::u16string text;
    bool readable;
  };
  const Case cases[] = {
      {u"", true}, {u"COM3", true}, {std::u16string(99, u't'), true}, {std::u16string(100, u't'), false}};
  for (const Case& c : cases) {
    ASSERT_TRUE(reg.WriteText(u"Text", c.text.c_str())) << c.text.size();
    EXPECT_EQ(reg.GetLastType(), platform::kRegSz);
    EXPECT_EQ(reg.GetLastSize(), static_cast<int>(c.text.size() + 1));
    EXPECT_EQ(stored(u"Software\\Ex", u"Text").size, (c.text.size() + 1) * 2) << c.text.size();
    // A marker that shows a refused read leaves the caller's text alone.
    std::u16string read = u"unchanged";
    EXPECT_EQ(reg.ReadText(u"Text", read), c.readable) << c.text.size();
    EXPECT_EQ(read, c.readable ? c.text : u"unchanged") << c.text.size();
    EXPECT_EQ(reg.GetLastStatus(), c.readable ? platform::kRegSuccess : platform::kRegMoreData);
    // Bytes here, units after the write above. The size is reported for the refused read as well:
    // 202 for 100 characters.
    EXPECT_EQ(reg.GetLastSize(), static_cast<int>((c.text.size() + 1) * 2));
  }
}

TEST_F(CRegistryExTest, NumbersAndRawValues) {
  CRegistryEx reg = openUserKey(u"Software\\Ex");
  ASSERT_TRUE(reg.WriteDword(u"Number", 0xDEADBEEF));
  EXPECT_EQ(reg.GetLastType(), platform::kRegDword);
  EXPECT_EQ(reg.GetLastSize(), 4);
  uint32_t number = 0;
  // Written as "Number": names match without regard to case.
  ASSERT_TRUE(reg.ReadDword(u"number", number));
  EXPECT_EQ(number, 0xDEADBEEF);
  EXPECT_TRUE(reg.HasValue(u"NUMBER"));

  // Fails on purpose, so the status left behind differs from the success SetDword returns next.
  EXPECT_FALSE(reg.DeleteValue(u"Missing"));
  const platform::RegStatus failed = reg.GetLastStatus();
  EXPECT_EQ(reg.SetDword(u"Other", 5), platform::kRegSuccess);
  EXPECT_EQ(reg.GetLastStatus(), failed) << "SetDword leaves the status fields alone";
  EXPECT_EQ(stored(u"Software\\Ex", u"Other").data, (std::vector<uint8_t>{5, 0, 0, 0}));

  // 22 characters and the terminator take 46 bytes, far over the four a number may have.
  ASSERT_TRUE(reg.WriteText(u"Wide", u"longer than four bytes"));
  EXPECT_FALSE(reg.ReadDword(u"Wide", number));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegMoreData);

  // Larger than the value, which fills the first 46 bytes; the text still ends at its own
  // terminator.
  std::vector<uint8_t> bytes(300, 0);
  ASSERT_TRUE(reg.Read(u"Wide", bytes.data(), static_cast<int>(bytes.size())));
  EXPECT_EQ(platform::regTextOf(bytes), u"longer than four bytes");
  // A size of 8 becomes the limit, and the 46 bytes do not fit.
  EXPECT_FALSE(reg.Read(u"Wide", bytes.data(), 8));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegMoreData);
  // A null buffer makes the limit 0 whatever the size says.
  EXPECT_FALSE(reg.Read(u"Wide", nullptr, 300));

  RegKey key;
  ASSERT_EQ(RegKey::currentUser().openSubKey(u"Software\\Ex", platform::kKeySetValue, key), 0);
  // One byte over the cap of 256. The buffer has room for 300, so it is the cap that refuses the
  // value.
  ASSERT_EQ(key.setValue(u"Large", platform::kRegBinary, std::vector<uint8_t>(257, 1)), 0);
  EXPECT_FALSE(reg.Read(u"Large", bytes.data(), static_cast<int>(bytes.size()))) << "at most 256 bytes";
  // The full size is reported although nothing was copied.
  EXPECT_EQ(reg.GetLastSize(), 257);

  ASSERT_TRUE(reg.DeleteValue(u"Number"));
  EXPECT_FALSE(reg.HasValue(u"Number"));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegFileNotFound);
}

TEST_F(CRegistryExTest, ShapesAndCollectionsRoundTrip) {
  CRegistryEx reg = openUserKey(u"Software\\Ex");
  // Four different numbers, so that a mix-up between the stored order and the field order would
  // show.
  ASSERT_TRUE(reg.WriteRect(u"Rect", {1, 2, 3, 4}));
  EXPECT_EQ(reg.GetLastType(), 1);
  ASSERT_TRUE(reg.WritePoint(u"Point", {-5, 6}));
  EXPECT_EQ(reg.GetLastType(), 2);
  CRegistryEx::Rect rect;
  ASSERT_TRUE(reg.ReadRect(u"Rect", rect));
  EXPECT_EQ(std::vector<int32_t>({rect.left, rect.top, rect.right, rect.bottom}),
            std::vector<int32_t>({1, 2, 3, 4}));
  // The size of the four fields, although the stored archive has 24 bytes.
  EXPECT_EQ(reg.GetLastSize(), 16);
  CRegistryEx::Point point;
  ASSERT_TRUE(reg.ReadPoint(u"Point", point));
  EXPECT_EQ(point.x, -5);
  EXPECT_EQ(point.y, 6);
  EXPECT_EQ(reg.GetLastSize(), 8);

  // The empty string in the middle is stored as a bare length of 0 and must not end the list or
  // vanish from it.
  const std::list<std::u16string> list = {u"one", u"", u"three"};
  const std::vector<std::u16string> strings = {u"α", u"β"};
  const std::vector<uint8_t> bytes = {1, 2, 3};
  const std::vector<uint32_t> words = {7, 0xFFFFFFFF};
  const std::vector<uint16_t> shorts = {9, 10, 11};
  ASSERT_TRUE(reg.WriteCollection(u"List", list));
  EXPECT_EQ(reg.GetLastType(), 3);
  ASSERT_TRUE(reg.WriteCollection(u"Strings", strings));
  ASSERT_TRUE(reg.WriteCollection(u"Bytes", bytes));
  ASSERT_TRUE(reg.WriteCollection(u"Words", words));
  ASSERT_TRUE(reg.WriteCollection(u"Shorts", shorts));

  // The old element must go: a list is replaced, not added to.
  std::list<std::u16string> listRead = {u"old"};
  ASSERT_TRUE(reg.ReadCollection(u"List", listRead));
  EXPECT_EQ(listRead, list);
  // Arrays keep the element count they had before the read.
  std::vector<std::u16string> stringsRead(2);
  ASSERT_TRUE(reg.ReadCollection(u"Strings", stringsRead));
  EXPECT_EQ(stringsRead, strings);
  // Smaller than the three stored bytes, so the last one is cut off.
  std::vector<uint8_t> bytesRead(2);
  ASSERT_TRUE(reg.ReadCollection(u"Bytes", bytesRead));
  EXPECT_EQ(bytesRead, (std::vector<uint8_t>{1, 2}));
  // Larger than the two stored numbers, so a zero fills the third place.
  std::vector<uint32_t> wordsRead(3);
  ASSERT_TRUE(reg.ReadCollection(u"Words", wordsRead));
  EXPECT_EQ(wordsRead, (std::vector<uint32_t>{7, 0xFFFFFFFF, 0}));
  std::vector<uint16_t> shortsRead(3);
  ASSERT_TRUE(reg.ReadCollection(u"Shorts", shortsRead));
  EXPECT_EQ(shortsRead, shorts);
}

// Each case is read both as strings and as a rectangle; both must fail and leave the caller's
// variable as it was.
TEST_F(CRegistryExTest, DamagedCollectionsAreRefused) {
  CRegistryEx reg = openUserKey(u"Software\\Ex");
  RegKey key;
  ASSERT_EQ(RegKey::currentUser().openSubKey(u"Software\\Ex", platform::kKeySetValue, key), 0);
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
  };
  // The first two lack a whole count. The third claims 0xFFFFFFFF elements with two bytes left,
  // and the fourth a string of 9 units with room for one. The last is a sound archive of three
  // numbers where a rectangle needs four; read as strings, it breaks at the second one, whose
  // length comes out as 0x00030000.
  const Case cases[] = {
      {"empty", {}},
      {"short count", {1, 0}},
      {"count past the data", {0xFF, 0xFF, 0xFF, 0xFF, 1, 2}},
      {"string past the data", {1, 0, 0, 0, 9, 0, 0, 0, 'a', 0}},
      {"too few for a rectangle", {3, 0, 0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Set through a plain RegKey, because CRegistryEx has no method that writes raw bytes.
    ASSERT_EQ(key.setValue(u"Bad", platform::kRegBinary, c.data), 0);
    std::vector<std::u16string> strings(1, u"kept");
    EXPECT_FALSE(reg.ReadCollection(u"Bad", strings)) << c.what;
    EXPECT_EQ(reg.GetLastStatus(), platform::kRegInvalidData) << c.what;
    EXPECT_EQ(strings, std::vector<std::u16string>(1, u"kept")) << c.what;
    CRegistryEx::Rect rect{9, 9, 9, 9};
    EXPECT_FALSE(reg.ReadRect(u"Bad", rect)) << c.what;
    EXPECT_EQ(rect.left, 9) << c.what;
  }
  // A value that is not binary is no damage: the read succeeds and the point keeps its 4.
  ASSERT_EQ(key.setValue(u"Text", platform::kRegSz, platform::regTextData(u"x")), 0);
  CRegistryEx::Point point{4, 4};
  EXPECT_TRUE(reg.ReadPoint(u"Text", point)) << "read, but not a shape";
  EXPECT_EQ(point.x, 4);
}

TEST_F(CRegistryExTest, ListingSubKeysAndValueNames) {
  CRegistryEx reg = openUserKey(u"Software\\List");
  ASSERT_TRUE(reg.WriteText(u"First", u"1"));
  ASSERT_TRUE(reg.WriteDword(u"Second", 2));
  RegKey key;
  // Created out of alphabetical order, so the check below shows that the listing follows the order
  // of creation.
  for (const char16_t* name : {u"B", u"A", u"C"}) {
    ASSERT_EQ(RegKey::currentUser().createSubKey(std::u16string(u"Software\\List\\") + name,
                                                 platform::kKeyAllAccess, false, key),
              0);
  }
  CRegistryEx root(RegKey::currentUser());
  // The stale name must be gone after the listing.
  std::vector<std::u16string> names = {u"stale"};
  ASSERT_TRUE(root.ListSubKeys(u"Software\\List", names));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"B", u"A", u"C"}));
  ASSERT_TRUE(root.ListValueNames(u"Software\\List", names));
  EXPECT_EQ(names, (std::vector<std::u16string>{u"First", u"Second"}));
  // An existing key without subkeys succeeds with no names, unlike the missing key after it.
  ASSERT_TRUE(root.ListSubKeys(u"Software\\List\\A", names));
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(root.ListSubKeys(u"Software\\Missing", names));
  EXPECT_EQ(root.GetLastStatus(), platform::kRegFileNotFound);

  struct Case {
    size_t length;
    bool listed;
  };
  // The longest name that can be listed and the first that is too long.
  for (const Case& c : {Case{199, true}, Case{200, false}}) {
    // The last digit of the length ends the parent's name, 9 for 199 and 0 for 200, so each case
    // lists a key with a single subkey.
    const std::u16string parent = u"Software\\Names" + std::u16string(1, char16_t(u'0' + c.length % 10));
    ASSERT_EQ(RegKey::currentUser().createSubKey(parent + u"\\" + std::u16string(c.length, u'n'),
                                                 platform::kKeyAllAccess, false, key),
              0);
    EXPECT_EQ(root.ListSubKeys(parent.c_str(), names), c.listed) << c.length;
    // The refused listing has already cleared the names of the case before, so none are left.
    EXPECT_EQ(names.size(), c.listed ? 1u : 0u) << c.length;
  }
}

TEST_F(CRegistryExTest, TheMachineRootOpensForReading) {
  installMachineKeys({{kModems + std::u16string(u"\\0000"), u"COM3"}});
  CRegistryEx reg(RegKey::machine());
  ASSERT_TRUE(reg.Open(RegKey::machine(), (kModems + std::u16string(u"\\0000")).c_str()));
  std::u16string port;
  ASSERT_TRUE(reg.ReadText(u"AttachedTo", port));
  EXPECT_EQ(port, u"COM3");
  // Open asks for read rights under this root, so the write is refused at the key.
  EXPECT_FALSE(reg.WriteText(u"AttachedTo", u"COM4"));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegAccessDenied);
  EXPECT_FALSE(reg.DeleteValue(u"AttachedTo"));
  // Goes through the root passed in, not the key reg has open, so this checks the root's own
  // refusal.
  EXPECT_FALSE(reg.DeleteKey(RegKey::machine(), (kModems + std::u16string(u"\\0000")).c_str()));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegAccessDenied);
  // The value must have survived the refused write and both refused deletions.
  ASSERT_TRUE(reg.ReadText(u"AttachedTo", port));
  EXPECT_EQ(port, u"COM3");
  EXPECT_FALSE(reg.CreateVolatileKey(RegKey::machine(), u"Volatile"));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegAccessDenied);
}

TEST_F(CRegistryExTest, FindKeyByValueSearchesDepthFirst) {
  // Three keys match COM7 without regard to case. Depth first, the child of 0000 comes before
  // 0002, which a search level by level would reach first. 0001 has no value, so it must not match
  // the empty text.
  installMachineKeys({
      {kModems + std::u16string(u"\\0000"), u"COM1"},
      {kModems + std::u16string(u"\\0000\\Child"), u"com7"},
      {kModems + std::u16string(u"\\0001"), u""},
      {kModems + std::u16string(u"\\0001\\Deep\\Deeper"), u"COM7"},
      {kModems + std::u16string(u"\\0002"), u"Com7"},
  });
  CRegistryEx reg(RegKey::machine());
  struct Case {
    const char16_t* wanted;
    std::u16string found;
  };
  const Case cases[] = {
      {u"COM7", kModems + std::u16string(u"\\0000\\Child")},
      {u"com1", kModems + std::u16string(u"\\0000")},
      {u"COM9", u""},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(reg.FindKeyByValue(kModems, u"AttachedTo", c.wanted), c.found) << narrow(c.wanted);
  }
  // Starts lower down and has to pass through 0001 and Deep, neither of which has the value.
  EXPECT_EQ(reg.FindKeyByValue((kModems + std::u16string(u"\\0001")).c_str(), u"AttachedTo", u"COM7"),
            kModems + std::u16string(u"\\0001\\Deep\\Deeper"));
  EXPECT_EQ(reg.FindKeyByValue(u"SYSTEM\\Missing", u"AttachedTo", u"COM7"), u"");
}

TEST_F(CRegistryExTest, KeysOpenCreateAndDelete) {
  CRegistryEx reg(RegKey::currentUser());
  EXPECT_FALSE(reg.Open(RegKey::currentUser(), u"Software\\Nothing"));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegFileNotFound);
  // The failed Open has also dropped the root that the constructor had set.
  EXPECT_FALSE(reg.WriteText(u"v", u"1")) << "no key after a failed open";
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegInvalidHandle);

  RegKey created;
  // Creates Parent on the way to Child; both are opened and deleted below.
  ASSERT_EQ(
      RegKey::currentUser().createSubKey(u"Software\\Parent\\Child", platform::kKeyAllAccess, false, created),
      0);
  ASSERT_TRUE(reg.CreateVolatileKey(RegKey::currentUser(), u"Software\\Session"));
  ASSERT_TRUE(reg.WriteText(u"v", u"1"));
  RegKey lasting;
  // A lasting key is refused below a volatile one.
  EXPECT_EQ(RegKey::currentUser().createSubKey(u"Software\\Session\\Lasting", platform::kKeyAllAccess, false,
                                               lasting),
            platform::kRegChildMustBeVolatile);

  ASSERT_TRUE(reg.Open(RegKey::currentUser(), u"Software"));
  EXPECT_FALSE(reg.OpenSubKey(u"Missing"));
  ASSERT_TRUE(reg.OpenSubKey(u"Parent")) << "a failed OpenSubKey keeps the key";
  // The path is taken from Parent, which the call before made the current key.
  ASSERT_TRUE(reg.OpenSubKey(u"Child"));
  ASSERT_TRUE(reg.WriteText(u"here", u"1"));
  EXPECT_EQ(stored(u"Software\\Parent\\Child", u"here").type, platform::kRegSz);

  EXPECT_FALSE(reg.DeleteKey(RegKey::currentUser(), u"Software\\Parent")) << "a key with subkeys stays";
  // Child has to go first, as Parent cannot be deleted while it has a subkey.
  EXPECT_TRUE(reg.DeleteKey(RegKey::currentUser(), u"Software\\Parent\\Child"));
  EXPECT_TRUE(reg.DeleteKey(RegKey::currentUser(), u"Software\\Parent"));
  // reg still holds Child, deleted just now through the root, so the write finds its key gone.
  EXPECT_FALSE(reg.WriteText(u"here", u"2"));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegKeyDeleted);

  ASSERT_TRUE(reg.OpenKey(RegKey::currentUser(), u"Software"));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegKeyDeleted) << "a good OpenKey leaves the status fields";
  reg.Close();
  // With the key closed, HasValue is false because the read fails, which the status tells apart
  // from a missing value.
  EXPECT_FALSE(reg.HasValue(u"v"));
  EXPECT_EQ(reg.GetLastStatus(), platform::kRegInvalidHandle);
}

}  // namespace
