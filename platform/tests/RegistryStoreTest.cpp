#include "RegistryStore.h"

#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DataProtection.h"
#include "Environment.h"
#include "KillWriter.h"
#include "TempDir.h"

namespace platform {
namespace {

using Store = std::shared_ptr<RegistryStore>;

std::vector<uint8_t> textBytes(std::u16string_view text) { return regTextData(text); }

// Runs body in a child process, which ends with its result without running the parent's exit
// handlers. The parent must not have the store file open while it forks: SQLite connections do
// not survive a fork.
pid_t startChild(const std::function<int()>& body) {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  return pid;
}

int waitChild(pid_t pid) {
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class RegistryStoreTest : public testsupport::TempDirTest {
 protected:
  std::filesystem::path userFile() const { return tempPath() / "settings.db"; }
  std::filesystem::path machineFile() const { return tempPath() / "machine-settings.db"; }

  static Store openStore(const std::filesystem::path& file,
                         RegistryStore::Mode mode = RegistryStore::Mode::kReadWrite) {
    Store store;
    EXPECT_EQ(RegistryStore::open(file, mode, store), kRegSuccess) << file;
    return store;
  }

  static RegKey createKey(const RegKey& parent, std::u16string_view path, bool isVolatile = false) {
    RegKey key;
    EXPECT_EQ(parent.createSubKey(path, kKeyAllAccess, isVolatile, key), kRegSuccess);
    return key;
  }

  static std::u16string textOf(const RegKey& key, std::u16string_view name) {
    RegValue value;
    return key.queryValue(name, value) == kRegSuccess ? regTextOf(value.data) : u"<missing>";
  }

  static void setText(const RegKey& key, std::u16string_view name, std::u16string_view text) {
    EXPECT_EQ(key.setValue(name, kRegSz, textBytes(text)), kRegSuccess);
  }
};

TEST_F(RegistryStoreTest, ValuesKeepTypeDataAndSpellingAndAreFoundInAnyCase) {
  Store store = openStore(userFile());
  RegKey key = createKey(store->rootKey(), u"Software\\Kestav Applications\\Velorit\\OptionsSetting");
  struct Case {
    std::u16string name;
    std::u16string lookup;
    RegType type;
    std::vector<uint8_t> data;
  };
  const std::vector<Case> cases = {
      {u"DistanceUnit", u"distanceunit", kRegSz, textBytes(u"km")},
      {u"Path", u"PATH", kRegExpandSz, textBytes(u"%HOME%/x")},
      {u"Blob", u"bLOB", kRegBinary, {0, 1, 2, 255}},
      {u"Count", u"COUNT", kRegDword, {42, 0, 0, 0}},
      {u"List", u"list", kRegMultiSz, textBytes(std::u16string(u"a\0b\0", 4))},
      {u"Empty", u"empty", kRegBinary, {}},
      {u"Größe", u"gRÖßE", kRegSz, textBytes(u"x")},
      {u"Ωmega", u"ωMEGA", kRegSz, textBytes(u"y")},
      {u"", u"", kRegSz, textBytes(u"default value")},
  };
  for (const Case& c : cases)
    ASSERT_EQ(key.setValue(c.name, c.type, c.data), kRegSuccess) << "case " << &c - cases.data();
  for (size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    RegValue value;
    EXPECT_EQ(key.queryValue(c.lookup, value), kRegSuccess) << "case " << i;
    EXPECT_EQ(value.type, c.type) << "case " << i;
    EXPECT_EQ(value.data, c.data) << "case " << i;
    EXPECT_EQ(value.size, c.data.size()) << "case " << i;
    std::u16string name;
    ASSERT_EQ(key.enumValue(static_cast<uint32_t>(i), name, value), kRegSuccess) << "case " << i;
    EXPECT_EQ(name, c.name) << "case " << i;
  }
  std::u16string name;
  RegValue value;
  EXPECT_EQ(key.enumValue(static_cast<uint32_t>(cases.size()), name, value), kRegNoMoreItems);
  EXPECT_EQ(key.queryValue(u"Missing", value), kRegFileNotFound);
}

TEST(RegistryTextTest, TextDataRoundTrips) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    std::u16string text;
  };
  const Case cases[] = {
      {"terminated", {'h', 0, 'i', 0, 0, 0}, u"hi"},
      {"not terminated", {'h', 0, 'i', 0}, u"hi"},
      {"odd last byte", {'h', 0, 'i'}, u"h"},
      {"stops at the first NUL", {'a', 0, 0, 0, 'b', 0}, u"a"},
      {"beyond Latin-1", {0xAC, 0x20, 0x3D, 0xD8, 0x00, 0xDE}, u"\u20AC\U0001F600"},
      {"empty", {}, u""},
  };
  for (const Case& c : cases) EXPECT_EQ(regTextOf(c.data), c.text) << c.what;
  EXPECT_EQ(regTextData(u"hi"), (std::vector<uint8_t>{'h', 0, 'i', 0, 0, 0}));
  EXPECT_EQ(regTextOf(regTextData(u"\u20AC\U0001F600")), u"\u20AC\U0001F600");
  EXPECT_EQ(regUnitsOf(std::vector<uint8_t>{'a', 0, 0, 0, 'b', 0, 'c'}), std::u16string(u"a\0b", 3));
  EXPECT_EQ(regUnitsData(std::u16string(u"a\0", 2)), (std::vector<uint8_t>{'a', 0, 0, 0}));
}

TEST(RegistryTextTest, NumberData) {
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    uint32_t number;
  };
  const Case cases[] = {
      {"four bytes", {0xEF, 0xBE, 0xAD, 0xDE}, 0xDEADBEEF},
      {"short", {5}, 5},
      {"long", {1, 0, 0, 0, 9}, 1},
      {"empty", {}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(regDwordOf(c.data), c.number) << c.what;
  EXPECT_EQ(regDwordData(0xDEADBEEF), (std::vector<uint8_t>{0xEF, 0xBE, 0xAD, 0xDE}));
}

TEST(RegistryNameTest, NamesCompareWithoutCase) {
  struct Case {
    std::u16string a, b;
    bool equal;
  };
  const Case cases[] = {
      {u"DistanceUnit", u"distanceunit", true},
      {u"Äpfel", u"äPFEL", true},
      {u"ωmega", u"ΩMEGA", true},
      {u"Straße", u"STRASSE", false},
      {u"a", u"ab", false},
      {u"\U0001F600", u"\U0001F600", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(regNamesEqual(c.a, c.b), c.equal) << std::string(c.a.begin(), c.a.end());
    EXPECT_EQ(regFoldName(c.a) == regFoldName(c.b), c.equal);
  }
}

TEST_F(RegistryStoreTest, OverwriteKeepsPlaceAndSpellingAndEnumerationFollowsCreation) {
  Store store = openStore(userFile());
  RegKey key = createKey(store->rootKey(), u"Order");
  for (const char16_t* name : {u"Zeta", u"alpha", u"Mid"}) setText(key, name, u"1");
  setText(key, u"ZETA", u"2");
  ASSERT_EQ(key.deleteValue(u"ALPHA"), kRegSuccess);
  setText(key, u"Alpha", u"3");
  const std::vector<std::u16string> expected = {u"Zeta", u"Mid", u"Alpha"};
  for (uint32_t i = 0; i < expected.size(); ++i) {
    std::u16string name;
    RegValue value;
    ASSERT_EQ(key.enumValue(i, name, value), kRegSuccess) << i;
    EXPECT_EQ(name, expected[i]) << i;
  }
  EXPECT_EQ(textOf(key, u"zeta"), u"2");

  for (const char16_t* name : {u"Sub2", u"sub1", u"Sub3"}) createKey(key, name);
  createKey(key, u"SUB2\\Deeper\\");
  const std::vector<std::u16string> subKeys = {u"Sub2", u"sub1", u"Sub3"};
  RegKeyInfo info;
  ASSERT_EQ(key.queryInfo(info), kRegSuccess);
  EXPECT_EQ(info.subKeys, 3u);
  EXPECT_EQ(info.values, 3u);
  for (uint32_t i = 0; i < subKeys.size(); ++i) {
    std::u16string name;
    ASSERT_EQ(key.enumSubKey(i, name), kRegSuccess) << i;
    EXPECT_EQ(name, subKeys[i]) << i;
  }
  std::u16string name;
  EXPECT_EQ(key.enumSubKey(3, name), kRegNoMoreItems);
  RegKey deeper;
  EXPECT_EQ(store->rootKey().openSubKey(u"order\\sub2\\DEEPER", kKeyRead, deeper), kRegSuccess);
}

TEST_F(RegistryStoreTest, BadNamesAndPathsAreRefused) {
  Store store = openStore(userFile());
  RegKey root = store->rootKey();
  RegKey key;
  struct Case {
    const char* what;
    std::u16string path;
    RegStatus expected;
  };
  const Case cases[] = {
      {"name of 255 characters", std::u16string(255, u'k'), kRegSuccess},
      {"name of 256 characters", std::u16string(256, u'k'), kRegInvalidParameter},
      {"NUL in a name", std::u16string(u"a\0b", 3), kRegInvalidParameter},
      {"long part after a good one", u"Good\\" + std::u16string(300, u'x'), kRegInvalidParameter},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(root.createSubKey(c.path, kKeyAllAccess, false, key), c.expected) << c.what;
    EXPECT_EQ(key.isOpen(), c.expected == kRegSuccess) << c.what;
  }
  EXPECT_EQ(root.openSubKey(u"Good", kKeyRead, key), kRegFileNotFound);
  EXPECT_EQ(root.setValue(std::u16string(u"a\0b", 3), kRegSz, textBytes(u"")), kRegInvalidParameter);
  EXPECT_EQ(root.setValue(std::u16string(16384, u'v'), kRegSz, textBytes(u"")), kRegInvalidParameter);
  EXPECT_EQ(root.setValue(std::u16string(16383, u'v'), kRegSz, textBytes(u"")), kRegSuccess);
  RegKeyInfo info;
  EXPECT_EQ(RegKey().queryInfo(info), kRegInvalidHandle);
}

TEST_F(RegistryStoreTest, HandlesHoldOnlyTheRightsAskedFor) {
  Store store = openStore(userFile());
  createKey(store->rootKey(), u"Rights\\Child");
  struct Case {
    const char* what;
    uint32_t access;
    RegStatus query, set, enumerate, create;
  };
  const Case cases[] = {
      {"query only", kKeyQueryValue, kRegSuccess, kRegAccessDenied, kRegAccessDenied, kRegAccessDenied},
      {"set only", kKeySetValue, kRegAccessDenied, kRegSuccess, kRegAccessDenied, kRegAccessDenied},
      {"read", kKeyRead, kRegSuccess, kRegAccessDenied, kRegSuccess, kRegAccessDenied},
      {"write", kKeyWrite, kRegAccessDenied, kRegSuccess, kRegAccessDenied, kRegSuccess},
      {"all", kKeyAllAccess, kRegSuccess, kRegSuccess, kRegSuccess, kRegSuccess},
  };
  for (const Case& c : cases) {
    RegKey key;
    ASSERT_EQ(store->rootKey().openSubKey(u"Rights", c.access, key), kRegSuccess) << c.what;
    RegValue value;
    RegKeyInfo info;
    std::u16string name;
    RegKey child;
    EXPECT_EQ(key.queryInfo(info), c.query) << c.what;
    EXPECT_EQ(key.setValue(u"v", kRegDword, std::vector<uint8_t>{1, 0, 0, 0}), c.set) << c.what;
    EXPECT_EQ(key.enumSubKey(0, name), c.enumerate) << c.what;
    EXPECT_EQ(key.createSubKey(u"New", kKeyRead, false, child), c.create) << c.what;
    // Opening an existing subkey needs no right on the parent.
    EXPECT_EQ(key.createSubKey(u"child", kKeyRead, false, child), kRegSuccess) << c.what;
  }
}

TEST_F(RegistryStoreTest, LimitsGiveMoreDataWithTheSize) {
  Store store = openStore(userFile());
  RegKey key = createKey(store->rootKey(), u"Limits");
  const std::vector<uint8_t> data(300, 7);
  ASSERT_EQ(key.setValue(u"Value", kRegBinary, data), kRegSuccess);
  createKey(key, std::u16string(200, u's'));
  RegValue value;
  EXPECT_EQ(key.queryValue(u"Value", value, 299), kRegMoreData);
  EXPECT_EQ(value.size, 300u);
  EXPECT_EQ(value.type, kRegBinary);
  EXPECT_TRUE(value.data.empty());
  EXPECT_EQ(key.queryValue(u"Value", value, 300), kRegSuccess);
  EXPECT_EQ(value.data, data);
  std::u16string name;
  EXPECT_EQ(key.enumValue(0, name, value, 4), kRegMoreData);
  EXPECT_EQ(key.enumValue(0, name, value, 5, 10), kRegMoreData);
  EXPECT_EQ(name, u"Value");
  EXPECT_EQ(key.enumSubKey(0, name, 199), kRegMoreData);
  EXPECT_EQ(key.enumSubKey(0, name, 200), kRegSuccess);
}

TEST_F(RegistryStoreTest, DeletingKeysAndValues) {
  Store store = openStore(userFile());
  RegKey root = store->rootKey();
  RegKey parent = createKey(root, u"Del");
  RegKey child = createKey(parent, u"Child");
  setText(child, u"v", u"1");
  EXPECT_EQ(root.deleteSubKey(u"Del"), kRegAccessDenied) << "a key with subkeys stays";
  EXPECT_EQ(root.deleteSubKey(u"Del\\Missing"), kRegFileNotFound);
  EXPECT_EQ(root.deleteSubKey(u""), kRegInvalidParameter);
  EXPECT_EQ(parent.deleteSubKey(u"CHILD"), kRegSuccess);
  RegValue value;
  EXPECT_EQ(child.queryValue(u"v", value), kRegKeyDeleted);
  EXPECT_EQ(child.setValue(u"v", kRegSz, textBytes(u"2")), kRegKeyDeleted);
  EXPECT_EQ(parent.createSubKey(u"Child", kKeyAllAccess, false, child), kRegSuccess);
  EXPECT_EQ(child.queryValue(u"v", value), kRegFileNotFound) << "values went with their key";
  EXPECT_EQ(child.deleteValue(u"v"), kRegFileNotFound);
}

TEST_F(RegistryStoreTest, MachineStoreIsReadOnly) {
  RegKey key;
  EXPECT_EQ(RegKey::machine().openSubKey(u"Software", kKeyRead, key), kRegFileNotFound)
      << "no machine file yet";
  {
    Store installer = openStore(machineFile());
    setText(createKey(installer->rootKey(), u"Software\\Kestav Applications\\Bundle"), u"Path",
            u"/opt/kestav");
  }
  RegKey machine = RegKey::machine();
  EXPECT_TRUE(machine.isReadOnly());
  ASSERT_EQ(machine.openSubKey(u"software\\kestav applications\\bundle", kKeyRead, key), kRegSuccess);
  EXPECT_TRUE(key.isReadOnly());
  EXPECT_EQ(textOf(key, u"path"), u"/opt/kestav");
  struct Case {
    const char* what;
    std::function<RegStatus()> call;
  };
  RegKey other;
  const Case cases[] = {
      {"open for all access", [&] { return machine.openSubKey(u"Software", kKeyAllAccess, other); }},
      {"open to set values", [&] { return machine.openSubKey(u"Software", kKeySetValue, other); }},
      {"create a missing key", [&] { return machine.createSubKey(u"New", kKeyRead, false, other); }},
      {"set a value", [&] { return key.setValue(u"Path", kRegSz, textBytes(u"/tmp")); }},
      {"delete a value", [&] { return key.deleteValue(u"Path"); }},
      {"delete a key", [&] { return machine.deleteSubKey(u"Software\\Kestav Applications\\Bundle"); }},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), kRegAccessDenied) << c.what;
  EXPECT_EQ(machine.createSubKey(u"Software", kKeyRead, false, other), kRegSuccess)
      << "an existing key opens";
  EXPECT_EQ(textOf(key, u"Path"), u"/opt/kestav");
}

TEST_F(RegistryStoreTest, RootsFollowTheEnvironment) {
  setText(createKey(RegKey::currentUser(), u"Env"), u"v", u"first");
  EXPECT_TRUE(std::filesystem::exists(userFile()));
  testsupport::TempDir other;
  {
    testsupport::ScopedEnv moved(env::kSettingsFile, (other / "elsewhere.db").string());
    RegKey key;
    EXPECT_EQ(RegKey::currentUser().openSubKey(u"Env", kKeyRead, key), kRegFileNotFound);
    EXPECT_TRUE(std::filesystem::exists(other / "elsewhere.db"));
  }
  RegKey key;
  ASSERT_EQ(RegKey::currentUser().openSubKey(u"Env", kKeyRead, key), kRegSuccess);
  EXPECT_EQ(textOf(key, u"v"), u"first");
}

TEST_F(RegistryStoreTest, DefaultFilesLiveInTheSuiteFolder) {
  testsupport::ScopedEnv noUser(env::kSettingsFile, std::nullopt);
  testsupport::ScopedEnv noMachine(env::kMachineSettingsFile, std::nullopt);
  testsupport::ScopedEnv config("XDG_CONFIG_HOME", tempPath().string());
  testsupport::ScopedEnv dirs("XDG_CONFIG_DIRS", "/opt/conf:/etc/xdg");
  EXPECT_EQ(RegistryStore::defaultFile(RegRoot::kCurrentUser),
            tempPath() / "Kestav Applications" / "settings.db");
  EXPECT_EQ(RegistryStore::defaultFile(RegRoot::kMachine), "/opt/conf/Kestav Applications/settings.db");
  testsupport::ScopedEnv relative("XDG_CONFIG_HOME", "relative");
  testsupport::ScopedEnv home("HOME", tempPath().string());
  EXPECT_EQ(RegistryStore::defaultFile(RegRoot::kCurrentUser),
            tempPath() / ".config" / "Kestav Applications" / "settings.db");
}

TEST_F(RegistryStoreTest, OtherFilesAreRefusedUntouched) {
  const auto garbage = temp().writeFile("garbage.db", std::string(4096, 'x'));
  Store store;
  EXPECT_EQ(RegistryStore::open(garbage, RegistryStore::Mode::kReadWrite, store), kRegBadDb);
  EXPECT_EQ(testsupport::TempDir::readFile(garbage), std::string(4096, 'x'));

  const auto foreign = tempPath() / "foreign.db";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE keys(x)", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  const std::string before = testsupport::TempDir::readFile(foreign);
  EXPECT_EQ(RegistryStore::open(foreign, RegistryStore::Mode::kReadWrite, store), kRegBadDb);
  EXPECT_EQ(RegistryStore::open(foreign, RegistryStore::Mode::kReadOnly, store), kRegBadDb);
  EXPECT_EQ(testsupport::TempDir::readFile(foreign), before);
  EXPECT_FALSE(store);
}

// A store planted with its own triggers and views: opening it and writing to it runs none of them.
TEST_F(RegistryStoreTest, TriggersAndViewsOfAPlantedStoreNeverRun) {
  {
    Store store = openStore(userFile());
    setText(createKey(store->rootKey(), u"Software\\Kestav"), u"Before", u"kept");
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(userFile().c_str(), &db), SQLITE_OK);
  const char* planted =
      "CREATE TABLE ran(what TEXT);"
      "CREATE TRIGGER on_insert AFTER INSERT ON vals BEGIN INSERT INTO ran VALUES('insert'); END;"
      "CREATE TRIGGER on_update AFTER UPDATE ON vals BEGIN INSERT INTO ran VALUES('update'); END;"
      "CREATE TRIGGER on_delete AFTER DELETE ON vals BEGIN INSERT INTO ran VALUES('delete'); END;"
      "CREATE VIEW peek AS SELECT 1;";
  ASSERT_EQ(sqlite3_exec(db, planted, nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  {
    Store store = openStore(userFile());
    ASSERT_TRUE(store);
    const RegKey key = createKey(store->rootKey(), u"Software\\Kestav");
    EXPECT_EQ(textOf(key, u"Before"), u"kept");
    setText(key, u"New", u"value");
    setText(key, u"Before", u"changed");
    EXPECT_EQ(key.deleteValue(u"New"), kRegSuccess);
    EXPECT_EQ(textOf(key, u"Before"), u"changed");
  }
  ASSERT_EQ(sqlite3_open(userFile().c_str(), &db), SQLITE_OK);
  sqlite3_stmt* count = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT count(*) FROM ran", -1, &count, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(count, 0), 0) << "a planted trigger ran";
  sqlite3_finalize(count);
  sqlite3_close(db);
}

TEST_F(RegistryStoreTest, VolatileKeysLastWhileAnyProgramHasTheStoreOpen) {
  auto exists = [](const Store& store, std::u16string_view path) {
    RegKey key;
    return store->rootKey().openSubKey(path, kKeyRead, key) == kRegSuccess;
  };
  {
    Store first = openStore(userFile());
    RegKey session = createKey(first->rootKey(), u"Session", true);
    setText(session, u"v", u"1");
    RegKey child;
    EXPECT_EQ(session.createSubKey(u"Lasting", kKeyAllAccess, false, child), kRegChildMustBeVolatile);
    createKey(session, u"Child", true);
    createKey(first->rootKey(), u"Lasting");
    Store second = openStore(userFile());
    EXPECT_TRUE(exists(second, u"Session\\Child"));
    first.reset();
    session.close();
    Store third = openStore(userFile());
    EXPECT_TRUE(exists(third, u"Session")) << "the second program still runs";
  }
  Store next = openStore(userFile());
  EXPECT_FALSE(exists(next, u"Session"));
  EXPECT_TRUE(exists(next, u"Lasting"));
}

TEST_F(RegistryStoreTest, VolatileKeysOfAKilledLastProgramAreGone) {
  openStore(userFile());
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = startChild([&] {
    Store store;
    if (RegistryStore::open(userFile(), RegistryStore::Mode::kReadWrite, store) != kRegSuccess) return 1;
    RegKey key;
    if (store->rootKey().createSubKey(u"Session", kKeyAllAccess, true, key) != kRegSuccess) return 2;
    const char ready = 'r';
    if (::write(pipeEnds[1], &ready, 1) != 1) return 3;
    ::pause();
    return 4;
  });
  char ready = 0;
  ASSERT_EQ(::read(pipeEnds[0], &ready, 1), 1);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  RegKey key;
  EXPECT_EQ(openStore(userFile())->rootKey().openSubKey(u"Session", kKeyRead, key), kRegSuccess)
      << "the other program still runs";
  key.close();
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  EXPECT_EQ(waitChild(child), 128 + SIGKILL);
  EXPECT_EQ(openStore(userFile())->rootKey().openSubKey(u"Session", kKeyRead, key), kRegFileNotFound);
}

TEST_F(RegistryStoreTest, TwoProgramsWritingAtOnceLoseNothing) {
  openStore(userFile());  // created before the children start
  constexpr int kPerChild = 150;
  auto writer = [&](char16_t tag) {
    return [=] {
      RegKey key;
      if (RegKey::currentUser().createSubKey(u"Shared", kKeyAllAccess, false, key) != kRegSuccess) return 1;
      for (int i = 0; i < kPerChild; ++i) {
        const std::u16string name = std::u16string(1, tag) + std::u16string(u"value") +
                                    char16_t(u'0' + i % 10) + char16_t(u'0' + i / 10 % 10) +
                                    char16_t(u'0' + i / 100);
        if (key.setValue(name, kRegSz, textBytes(name)) != kRegSuccess) return 2;
        RegKey sub;
        if (key.createSubKey(u"Common\\" + name, kKeyAllAccess, false, sub) != kRegSuccess) return 3;
      }
      return 0;
    };
  };
  const pid_t a = startChild(writer(u'a'));
  const pid_t b = startChild(writer(u'b'));
  EXPECT_EQ(waitChild(a), 0);
  EXPECT_EQ(waitChild(b), 0);
  Store store = openStore(userFile());
  RegKey key;
  ASSERT_EQ(store->rootKey().openSubKey(u"Shared", kKeyRead, key), kRegSuccess);
  RegKeyInfo info;
  ASSERT_EQ(key.queryInfo(info), kRegSuccess);
  EXPECT_EQ(info.values, 2u * kPerChild);
  RegKey common;
  ASSERT_EQ(key.openSubKey(u"Common", kKeyRead, common), kRegSuccess);
  ASSERT_EQ(common.queryInfo(info), kRegSuccess);
  EXPECT_EQ(info.subKeys, 2u * kPerChild);
  for (uint32_t i = 0; i < 2 * kPerChild; ++i) {
    std::u16string name;
    RegValue value;
    ASSERT_EQ(key.enumValue(i, name, value), kRegSuccess);
    EXPECT_EQ(value.data, textBytes(name)) << i;
  }
  EXPECT_EQ(testsupport::SqliteIntegrity(userFile()), "ok");
}

TEST_F(RegistryStoreTest, ReadersSeeTheOldOrTheNewValue) {
  const std::vector<uint8_t> first(6000, 'a');
  const std::vector<uint8_t> second(3000, 'b');
  {
    Store store = openStore(userFile());
    ASSERT_EQ(createKey(store->rootKey(), u"Flip").setValue(u"v", kRegBinary, first), kRegSuccess);
  }
  const pid_t writer = startChild([&] {
    Store store;
    if (RegistryStore::open(userFile(), RegistryStore::Mode::kReadWrite, store) != kRegSuccess) return 1;
    RegKey key;
    if (store->rootKey().openSubKey(u"Flip", kKeySetValue, key) != kRegSuccess) return 2;
    for (int i = 0; i < 300; ++i) {
      if (key.setValue(u"v", kRegBinary, i % 2 ? second : first) != kRegSuccess) return 3;
    }
    return 0;
  });
  Store store = openStore(userFile());
  RegKey key;
  ASSERT_EQ(store->rootKey().openSubKey(u"Flip", kKeyRead, key), kRegSuccess);
  int writerStatus = -1;
  int seenSecond = 0;
  for (int reads = 0; writerStatus < 0 || reads < 50; ++reads) {
    if (writerStatus < 0) {
      int status = 0;
      if (::waitpid(writer, &status, WNOHANG) == writer)
        writerStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    }
    RegValue value;
    ASSERT_EQ(key.queryValue(u"v", value), kRegSuccess);
    ASSERT_TRUE(value.data == first || value.data == second) << "read " << reads << " size " << value.size;
    seenSecond += value.data == second;
  }
  EXPECT_EQ(writerStatus, 0);
  EXPECT_GT(seenSecond, 0);
}

TEST_F(RegistryStoreTest, KillInsideAWriteKeepsTheOldData) {
  const std::vector<uint8_t> old(100000, 'o');
  {
    Store store = openStore(userFile());
    ASSERT_EQ(createKey(store->rootKey(), u"Kill").setValue(u"big", kRegBinary, old), kRegSuccess);
  }
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = startChild([&] {
    Store store;
    if (RegistryStore::open(userFile(), RegistryStore::Mode::kReadWrite, store) != kRegSuccess) return 1;
    store->setBeforeCommitHook([&] {
      const char ready = 'r';
      if (::write(pipeEnds[1], &ready, 1) != 1) ::_exit(2);
      ::pause();
    });
    RegKey key;
    if (store->rootKey().openSubKey(u"Kill", kKeyAllAccess, key) != kRegSuccess) return 3;
    key.setValue(u"big", kRegBinary, std::vector<uint8_t>(200000, 'n'));
    return 4;
  });
  char ready = 0;
  ASSERT_EQ(::read(pipeEnds[0], &ready, 1), 1);
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  EXPECT_EQ(waitChild(child), 128 + SIGKILL);

  Store store = openStore(userFile());
  RegKey key;
  ASSERT_EQ(store->rootKey().openSubKey(u"Kill", kKeyAllAccess, key), kRegSuccess);
  RegValue value;
  ASSERT_EQ(key.queryValue(u"big", value), kRegSuccess);
  EXPECT_EQ(value.data, old);
  EXPECT_EQ(key.setValue(u"after", kRegDword, std::vector<uint8_t>{1, 0, 0, 0}), kRegSuccess);
  EXPECT_EQ(testsupport::SqliteIntegrity(userFile()), "ok");
}

TEST_F(RegistryStoreTest, KillAtAnyMomentLeavesAWholeValue) {
  auto openChurn = [&](uint32_t access, Store& store, RegKey& key) {
    store = openStore(userFile());
    return store && store->rootKey().createSubKey(u"Churn", access, false, key) == kRegSuccess;
  };
  for (int round = 0; round < 5; ++round) {
    {
      Store store;
      RegKey key;
      ASSERT_TRUE(openChurn(kKeyAllAccess, store, key));
      key.deleteValue(u"v");
    }
    const pid_t child = startChild([&] {
      Store store;
      RegKey key;
      if (!openChurn(kKeyAllAccess, store, key)) return 1;
      for (uint8_t i = 0;; ++i) key.setValue(u"v", kRegBinary, std::vector<uint8_t>(50000 + i * 100, i));
    });
    // Kill at some moment after the child has written a few values.
    Store store;
    RegKey key;
    ASSERT_TRUE(openChurn(kKeyRead, store, key));
    for (RegValue value; key.queryValue(u"v", value) != kRegSuccess || value.data[0] < 2 + round;) {
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, WNOHANG), 0) << "the writer stopped by itself";
    }
    ASSERT_EQ(::kill(child, SIGKILL), 0);
    EXPECT_EQ(waitChild(child), 128 + SIGKILL);
    key.close();

    ASSERT_TRUE(openChurn(kKeyRead, store, key));
    RegValue value;
    ASSERT_EQ(key.queryValue(u"v", value), kRegSuccess) << "round " << round;
    ASSERT_FALSE(value.data.empty());
    const uint8_t fill = value.data[0];
    EXPECT_EQ(value.data, std::vector<uint8_t>(50000 + fill * 100, fill)) << "round " << round;
    EXPECT_EQ(testsupport::SqliteIntegrity(userFile()), "ok") << "round " << round;
  }
}


mode_t modeOf(const std::filesystem::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The suite's folder and its settings file are private to the user whichever comes first, the
// store or the key of protected secrets, and a folder left wider by an earlier version is tightened.
TEST_F(RegistryStoreTest, SettingsFolderAndFileArePrivate) {
  struct Case {
    const char* name;
    bool keyFirst;
    std::optional<mode_t> existingFolder;
  } cases[] = {
      {"store first", false, std::nullopt},
      {"key first", true, std::nullopt},
      {"wide folder, store first", false, 0755},
      {"wide folder, key first", true, 0777},
  };
  const mode_t oldMask = ::umask(022);
  for (const Case& c : cases) {
    testsupport::TempDir config;
    testsupport::ScopedEnv noUser(env::kSettingsFile, std::nullopt);
    testsupport::ScopedEnv home("XDG_CONFIG_HOME", config.path().string());
    const std::filesystem::path folder = config / "Kestav Applications";
    if (c.existingFolder) {
      ASSERT_TRUE(std::filesystem::create_directory(folder));
      ASSERT_EQ(::chmod(folder.c_str(), *c.existingFolder), 0);
    }
    std::vector<uint8_t> sealed;
    if (c.keyFirst) {
      ASSERT_TRUE(protectData(std::vector<uint8_t>{1, 2, 3}, sealed)) << c.name;
    }
    setText(createKey(RegKey::currentUser(), u"Private"), u"v", u"1");
    if (!c.keyFirst) {
      ASSERT_TRUE(protectData(std::vector<uint8_t>{1, 2, 3}, sealed)) << c.name;
    }
    EXPECT_EQ(modeOf(folder), 0700u) << c.name;
    EXPECT_EQ(modeOf(folder / "settings.db"), 0600u) << c.name;
    EXPECT_EQ(modeOf(folder / "settings.db-wal"), 0600u) << c.name;
    EXPECT_EQ(modeOf(folder / "datakey"), 0600u) << c.name;
  }
  ::umask(oldMask);
}

TEST_F(RegistryStoreTest, FolderNamedByTheEnvironmentIsCreatedPrivateAndOtherwiseLeftAlone) {
  const mode_t oldMask = ::umask(022);
  const std::filesystem::path fresh = tempPath() / "fresh" / "settings.db";
  openStore(fresh);
  EXPECT_EQ(modeOf(fresh.parent_path()), 0700u);
  EXPECT_EQ(modeOf(fresh), 0600u);
  ASSERT_EQ(::chmod(tempPath().c_str(), 0755), 0);
  openStore(userFile());
  EXPECT_EQ(modeOf(tempPath()), 0755u) << "a folder the user chose keeps its rights";
  EXPECT_EQ(modeOf(userFile()), 0600u);
  ::umask(oldMask);
}

}  // namespace
}  // namespace platform
