/*
 * Checks that a trip folder survives being packed into an archive and unpacked into a workspace,
 * and that a failure on either way leaves existing trips and archives as they were. A test writes
 * a source folder or builds an archive by hand, runs the export or import, then compares the error
 * code, the returned name and the entries of the workspace. Listing hidden entries too makes a
 * forgotten staging folder show up. Hooks play the program's part: answering questions, receiving
 * progress and choosing the thread that unpacks.
 */
#include "wayfarn/TripArchive.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FileLock.h"
#include "FileSizeLimit.h"
#include "FileTar.h"
#include "TempDir.h"
#include "ZipTestArchive.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

class TripArchiveTest : public testsupport::TempDirTest {
 protected:
  // The workspace is a subfolder, with sources and archives beside it, so a file that escapes from
  // the workspace lands where a test can look for it.
  TripArchiveTest() { fs::create_directories(tempPath() / "ws"); }

  utWString_C Wide(const fs::path& path) const { return utWString_C(utFromUtf8(path.string()).c_str()); }
  utWString_C Workspace() const { return Wide(tempPath() / "ws"); }

  // Every file below the folder by relative path, with its bytes.
  static std::map<std::string, std::string> Tree(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      const std::string relative = fs::relative(entry.path(), folder).string();
      // Folders get an entry of their own, so an empty folder that was lost makes two trees
      // differ.
      files[relative] = entry.is_directory() ? "<folder>" : testsupport::TempDir::readFile(entry.path());
    }
    return files;
  }
  std::vector<std::string> Workspaces() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(tempPath() / "ws"))
      names.push_back(entry.path().filename());
    // A directory iterator gives no fixed order. The sort is by byte: names with a leading dot
    // come first, capitals before small letters, and "Trip2" before "Trip_2".
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string Import(const fs::path& archive, int32_t& error, const TripImportHooks_S& hooks = {}) {
    // The empty name argument lets the import take the trip's name from the archive's file name,
    // so "Trip.oxm" becomes "Trip".
    const utWString_C name = ImportTripArchive(Workspace(), Wide(archive), utWString_C(), hooks, error);
    return utToUtf8(std::u16string(name.GetStr(), name.GetLength()));
  }
  static std::string Binary(size_t size, int seed) {
    std::string bytes(size, '\0');
    // Repeatable bytes that differ by seed. Mixing in i >> 7 changes the pattern every 128 bytes,
    // so it repeats after 32768 bytes instead of 256 and misplaced blocks show. With seed 1, byte
    // 2 is (262 + 1) ^ 0 = 263, stored as 7.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + seed) ^ (i >> 7));
    return bytes;
  }
};

TEST_F(TripArchiveTest, ExportAndImportKeepEveryFile) {
  const fs::path project = tempPath() / "src/Trip";
  temp().writeFile("src/Trip/oxuser.oxx", "<project/>");
  temp().writeFile("src/Trip/oxuser.poi", Binary(70000, 1));
  temp().writeFile("src/Trip/log.bin", Binary(5000, 2));
  temp().writeFile("src/Trip/imagegrid/IMG_1/index", "3 2");
  temp().writeFile("src/Trip/imagegrid/IMG_1/0_0.jpg", Binary(20000, 3));
  temp().writeFile("src/Trip/imagegrid/image/kept", "inner image folder stays");
  temp().writeFile("src/Trip/icon/pin.png", Binary(300, 4));
  // An empty folder has to come through the archive as well.
  fs::create_directories(project / "attachfile");
  temp().writeFile("src/Trip/Image/old.jpg", "left out");
  temp().writeFile("src/Trip/image.old/x", "left out too");
  std::map<std::string, std::string> expected = Tree(project);
  for (auto it = expected.begin(); it != expected.end();) {
    // rfind with position 0 asks whether the path starts with the text. That drops the top-level
    // "Image" and "image.old" with their contents, but keeps "imagegrid" and the "image" folder
    // inside it.
    const bool top = it->first.rfind("Image", 0) == 0 || it->first.rfind("image.old", 0) == 0;
    it = top ? expected.erase(it) : std::next(it);
  }
  // The working directory belongs to the whole process, so neither the export nor the import may
  // leave it changed.
  const fs::path before = fs::current_path();
  ASSERT_EQ(ExportTripArchive(Wide(project), Wide(tempPath() / "Trip.oxm")), kTripOk);
  int32_t error = -1;
  ASSERT_EQ(Import(tempPath() / "Trip.oxm", error), "Trip");
  EXPECT_EQ(error, kTripOk);
  EXPECT_EQ(Tree(tempPath() / "ws/Trip"), expected);
  EXPECT_EQ(fs::current_path(), before);
  EXPECT_EQ(Workspaces(), std::vector<std::string>{"Trip"}) << "no staging folder is left";
}

TEST_F(TripArchiveTest, NameClashes) {
  temp().writeFile("src/T/oxuser.oxx", "new");
  // The source folder is "T" but the archive "Trip.oxm": the clash below shows that the archive's
  // name counts, not the folder's.
  ASSERT_EQ(ExportTripArchive(Wide(tempPath() / "src/T"), Wide(tempPath() / "Trip.oxm")), kTripOk);
  temp().writeFile("ws/Trip/oxuser.oxx", "old");
  int32_t error = -1;
  // Two numbering styles tell the cases apart: "_2" when there is no hook to ask, a plain "2" when
  // the user was asked and declined.
  EXPECT_EQ(Import(tempPath() / "Trip.oxm", error), "Trip_2") << "without asking";
  TripImportHooks_S no;
  no.askReplace = [](const utWString_C&) { return false; };
  EXPECT_EQ(Import(tempPath() / "Trip.oxm", error, no), "Trip2") << "replace declined";
  TripImportHooks_S yes;
  yes.askReplace = [](const utWString_C&) { return true; };
  yes.closeProject = [](const utWString_C&) { return true; };
  // This file is not in the archive, so it would survive if the import merged into the old folder
  // instead of replacing it.
  temp().writeFile("ws/Trip/old.bin", "old log");
  EXPECT_EQ(Import(tempPath() / "Trip.oxm", error, yes), "Trip");
  EXPECT_EQ(Tree(tempPath() / "ws/Trip"), (std::map<std::string, std::string>{{"oxuser.oxx", "new"}}))
      << "the old trip is replaced whole";
  EXPECT_EQ(Workspaces(), (std::vector<std::string>{"Trip", "Trip2", "Trip_2"})) << "nothing of the import is left";
  TripImportHooks_S locked = yes;
  bool told = false;
  // The user agrees to replace, but the open project cannot be closed. The import then reports the
  // failed delete and falls back to a numbered name, which is "Trip3" because "Trip2" is already
  // taken.
  locked.closeProject = [](const utWString_C&) { return false; };
  locked.deleteFailed = [&](const utWString_C&) { told = true; };
  EXPECT_EQ(Import(tempPath() / "Trip.oxm", error, locked), "Trip3");
  EXPECT_TRUE(told);
}

// An archive named like a trip in another case is that trip's: replaced on Yes, else beside it
// under a numbered name, never a second trip that differs only in case.
TEST_F(TripArchiveTest, ANameInAnotherCaseIsTheSameTrip) {
  temp().writeFile("src/z/oxuser.oxx", "new");
  ASSERT_EQ(ExportTripArchive(Wide(tempPath() / "src/z"), Wide(tempPath() / "zweite.oxm")), kTripOk);
  temp().writeFile("ws/Zweite/oxuser.oxx", "old");
  int32_t error = -1;
  std::vector<std::string> asked;
  TripImportHooks_S no;
  no.askReplace = [&](const utWString_C& name) {
    // Records the name the question shows: it is that of the existing trip, "Zweite", not the
    // spelling of the archive. The replaced trip keeps the existing spelling too.
    asked.push_back(utToUtf8(std::u16string_view(name.GetStr())));
    return false;
  };
  EXPECT_EQ(Import(tempPath() / "zweite.oxm", error, no), "zweite2");
  EXPECT_EQ(asked, std::vector<std::string>{"Zweite"});
  EXPECT_EQ(Import(tempPath() / "zweite.oxm", error), "zweite_2") << "without asking";
  TripImportHooks_S yes;
  yes.askReplace = [](const utWString_C&) { return true; };
  yes.closeProject = [](const utWString_C&) { return true; };
  EXPECT_EQ(Import(tempPath() / "zweite.oxm", error, yes), "Zweite");
  EXPECT_EQ(Tree(tempPath() / "ws/Zweite"), (std::map<std::string, std::string>{{"oxuser.oxx", "new"}}));
  EXPECT_EQ(Workspaces(), (std::vector<std::string>{"Zweite", "zweite2", "zweite_2"}));
}

// A replacing import that fails while unpacking keeps the old trip as it was.
TEST_F(TripArchiveTest, AFailedReplaceKeepsTheOldTrip) {
  temp().writeFile("ws/Trip/oxuser.oxx", "old");
  // The zip signature at the start gets the file recognised as an archive, so the import fails as
  // damaged and not as something that is no archive. The space after \x04 ends the hex escape,
  // which would otherwise swallow the "c".
  temp().writeFile("Trip.oxm", "PK\x03\x04 cut short");
  TripImportHooks_S yes;
  yes.askReplace = [](const utWString_C&) { return true; };
  yes.closeProject = [](const utWString_C&) { return true; };
  int32_t error = -1;
  EXPECT_EQ(Import(tempPath() / "Trip.oxm", error, yes), "");
  EXPECT_EQ(error, kTripDamaged);
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "ws/Trip/oxuser.oxx"), "old");
  EXPECT_EQ(Workspaces(), std::vector<std::string>{"Trip"});
}

// What a killed import leaves: the staging folder goes; a trip moved aside comes back when its
// place is still free, else it goes; an import still running and whatever is no plain folder of an
// import are left alone.
TEST_F(TripArchiveTest, LeftOverImportsArePutBackOrRemoved) {
  // The names carry the meaning: .import-5 is the staging folder of import 5, .import-5-Trip the
  // old trip it moved aside, .import-5.lock the file a running import holds. A lock file that
  // exists but is not held does not count as running.
  struct Case {
    const char* what;
    std::map<std::string, std::string> files;  // under ws/
    bool held;                                 // an import holds .import-5.lock
    std::vector<std::string> after;            // the workspace's entries
    std::string trip;                          // ws/Trip/oxuser.oxx after, if any
  } cases[] = {
      {"killed while unpacking", {{".import-5/oxuser.oxx", "new"}, {"Trip/oxuser.oxx", "old"}}, false, {"Trip"}, "old"},
      {"killed with the old trip aside",
       {{".import-5/oxuser.oxx", "new"}, {".import-5-Trip/oxuser.oxx", "old"}}, false, {"Trip"}, "old"},
      {"killed before the old trip was deleted",
       {{".import-5-Trip/oxuser.oxx", "old"}, {"Trip/oxuser.oxx", "new"}, {".import-5.lock", ""}}, false, {"Trip"},
       "new"},
      {"an import still running",
       {{".import-5/oxuser.oxx", "new"}, {".import-5-Trip/oxuser.oxx", "old"}}, true,
       {".import-5", ".import-5-Trip", ".import-5.lock"}, ""},
      {"not an import's", {{".import-x/a", "a"}, {".imports/a", "a"}, {".import-6", "a file"}}, false,
       {".import-6", ".import-x", ".imports"}, ""},
  };
  for (const Case& c : cases) {
    // The cases reuse the number 5, so the workspace must be emptied before each one.
    fs::remove_all(tempPath() / "ws");
    fs::create_directories(tempPath() / "ws");
    for (const auto& [path, bytes] : c.files) temp().writeFile("ws/" + path, bytes);
    // Declared inside the loop, so the lock is released before the next case deletes the
    // workspace. Taking it also creates the lock file, which the held case expects afterwards
    // without listing it among its files.
    platform::FileLock running;
    if (c.held) ASSERT_TRUE(running.tryLock(tempPath() / "ws/.import-5.lock")) << c.what;
    RemoveLeftOverImports(Workspace());
    EXPECT_EQ(Workspaces(), c.after) << c.what;
    if (!c.trip.empty()) EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "ws/Trip/oxuser.oxx"), c.trip) << c.what;
  }
}

// A left-over name that is a link is never followed: what it points to stays.
TEST_F(TripArchiveTest, ALeftOverLinkIsNotFollowed) {
  temp().writeFile("documents/taxes.txt", "keep");
  // One link for each way of clearing up: .import-7 would be deleted as a staging folder, and
  // .import-8-Trip would be moved back, as no Trip stands in its place.
  fs::create_directory_symlink(tempPath() / "documents", tempPath() / "ws/.import-7");
  fs::create_directory_symlink(tempPath() / "documents", tempPath() / "ws/.import-8-Trip");
  RemoveLeftOverImports(Workspace());
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "documents/taxes.txt"), "keep");
  EXPECT_TRUE(fs::is_symlink(tempPath() / "ws/.import-7"));
  EXPECT_FALSE(fs::exists(tempPath() / "ws/Trip"));
}

TEST_F(TripArchiveTest, HostileZipsChangeNothing) {
  temp().writeFile("ws/Existing/oxuser.oxx", "keep");
  struct Case {
    const char* what;
    std::vector<ziptest::Item> items;
  };
  // Each bad entry follows a good one, so a refused import must leave nothing of the good entry
  // either. In the last case 0120777 is the Unix mode of a symbolic link, held in the upper 16
  // bits of a zip entry's attributes.
  const std::vector<Case> cases = {
      {"climbing name", {{"oxuser.oxx", "x"}, {"../evil", "x"}}},
      {"absolute name", {{"oxuser.oxx", "x"}, {"/tmp/evil", "x"}}},
      {"drive name", {{"oxuser.oxx", "x"}, {"C:\\evil", "x"}}},
      {"symbolic link", {{"oxuser.oxx", "x"}, {"icon", "../../..", false, 0x031E, 0120777ul << 16}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(ziptest::Write(tempPath() / "Bad.oxm", c.items)) << c.what;
    int32_t error = -1;
    EXPECT_EQ(Import(tempPath() / "Bad.oxm", error), "") << c.what;
    EXPECT_EQ(error, kTripRefused) << c.what;
    // A name that climbs one level out of a staging folder ends up in the workspace and shows
    // here. One that climbs out of the workspace itself is caught by the next check.
    EXPECT_EQ(Workspaces(), std::vector<std::string>{"Existing"}) << c.what;
    EXPECT_FALSE(fs::exists(tempPath() / "evil")) << c.what;
  }
  ASSERT_TRUE(
      ziptest::Write(tempPath() / "good.zip", {{"oxuser.oxx", "x"}, {"oxuser.poi", Binary(9000, 5), false}}));
  std::string bytes = testsupport::TempDir::readFile(tempPath() / "good.zip");
  std::string damaged = bytes;
  // Finds the data by its first 64 bytes, which works because this entry lies unpacked in the
  // file, and changes a byte 4000 into its 9000. The headers stay intact, so the contents alone
  // are wrong.
  damaged[damaged.find(Binary(9000, 5).substr(0, 64)) + 4000] ^= 0x55;
  struct File {
    const char* what;
    std::string content;
    int32_t error;
  };
  // Cutting the file in half keeps the signature at the start but loses the directory at the end,
  // which counts as damaged. Content without a signature, or none at all, counts as no archive.
  const std::vector<File> files = {{"damaged data", damaged, kTripDamaged},
                                   {"cut short", bytes.substr(0, bytes.size() / 2), kTripDamaged},
                                   {"not an archive", Binary(3000, 9), kTripNotArchive},
                                   {"empty file", std::string(), kTripNotArchive}};
  for (const auto& [what, content, expected] : files) {
    temp().writeFile("Bad.oxm", content);
    int32_t error = -1;
    EXPECT_EQ(Import(tempPath() / "Bad.oxm", error), "") << what;
    EXPECT_EQ(error, expected) << what;
    EXPECT_EQ(Workspaces(), std::vector<std::string>{"Existing"}) << what;
  }
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "ws/Existing/oxuser.oxx"), "keep");
}

TEST_F(TripArchiveTest, ATripOfZeroedPagesComesBackAndOnlyItsTotalSizeIsRefused) {
  // A database with most rows deleted: freed pages are zeros and pack far beyond 200:1.
  std::string database(24 << 20, '\0');
  database.replace(0, 16, "SQLite format 3");
  ASSERT_TRUE(ziptest::Write(tempPath() / "Sparse.oxm", {{"oxuser.oxx", "<project/>"}, {"oxuser.poi", database}}));
  // Guards the test itself: the archive must be smaller than about 125 KB for these 24 MB, or the
  // high ratio would not be tried at all.
  ASSERT_GT(database.size() / fs::file_size(tempPath() / "Sparse.oxm"), 200u);
  int32_t error = -1;
  ASSERT_EQ(Import(tempPath() / "Sparse.oxm", error), "Sparse");
  EXPECT_EQ(error, kTripOk);
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "ws/Sparse/oxuser.poi"), database);

  // Entries whose table claims 2 GB each: together beyond what a trip may hold.
  ASSERT_TRUE(ziptest::Write(tempPath() / "Huge.oxm", {{"a", "x"}, {"b", "x"}, {"c", "x"}}));
  std::string huge = testsupport::TempDir::readFile(tempPath() / "Huge.oxm");
  // The size in the central directory and in each local header.
  int patched = 0;
  // A zip entry's unpacked size is 4 little-endian bytes, at offset 24 in a central directory
  // record and 22 in a local header. Each becomes F0 FF FF 7F, or 2147483632. Three of them come
  // to 6442450896, more than 32 bits can hold.
  for (const auto& [header, offset] : {std::pair<std::string, size_t>{"PK\x01\x02", 24}, {"PK\x03\x04", 22}})
    for (size_t at = huge.find(header); at != std::string::npos; at = huge.find(header, at + 4), ++patched)
      for (size_t i = 0; i < 4; ++i) huge[at + offset + i] = static_cast<char>(0x7FFFFFF0u >> (8 * i));
  // Three entries with two headers each. Another count would mean that a size was missed and the
  // archive contradicts itself.
  ASSERT_EQ(patched, 6);
  temp().writeFile("Huge.oxm", huge);
  EXPECT_EQ(Import(tempPath() / "Huge.oxm", error), "");
  EXPECT_EQ(error, kTripTooLarge);
  EXPECT_EQ(Workspaces(), std::vector<std::string>{"Sparse"});
}

TEST_F(TripArchiveTest, AFailedExportKeepsTheArchiveThatWasThere) {
  temp().writeFile("src/T/oxuser.oxx", "<project/>");
  temp().writeFile("src/T/oxuser.poi", Binary(200000, 7));
  const std::string old = "the archive exported before";
  const fs::path archive = temp().writeFile("Trip.oxm", old);
  utWString_C reason;
  {
    // Caps files at 65536 bytes, well below the 200000 of oxuser.poi, so writing fails partway
    // with EFBIG. The inner block lifts the cap before the checks.
    testsupport::FileSizeLimit full(64 * 1024);
    EXPECT_EQ(ExportTripArchive(Wide(tempPath() / "src/T"), Wide(archive), &reason), kTripWriteFailed);
  }
  EXPECT_EQ(utToUtf8(std::u16string(reason.GetStr(), reason.GetLength())), std::strerror(EFBIG));
  EXPECT_EQ(testsupport::TempDir::readFile(archive), old);
  // Neither the old archive may change nor a half-written one stay beside it.
  EXPECT_FALSE(fs::exists(tempPath() / "Trip.oxm.part"));
}

// A link in the trip is never followed out of it nor packed: the export fails and names it.
TEST_F(TripArchiveTest, AnExportOfATripHoldingALinkNamesTheLink) {
  temp().writeFile("src/T/oxuser.oxx", "<project/>");
  temp().writeFile("elsewhere/secret.txt", "not the trip's");
  fs::create_directories(tempPath() / "src/T/attachfile");
  // The link has the name of an ordinary picture and sits one folder down, so the reason must give
  // its path relative to the trip.
  fs::create_symlink(tempPath() / "elsewhere/secret.txt", tempPath() / "src/T/attachfile/pic.jpg");
  utWString_C reason;
  EXPECT_EQ(ExportTripArchive(Wide(tempPath() / "src/T"), Wide(tempPath() / "Trip.oxm"), &reason), kTripWriteFailed);
  EXPECT_EQ(utToUtf8(std::u16string(reason.GetStr(), reason.GetLength())),
            "attachfile/pic.jpg: is a link, which a trip archive never carries");
  EXPECT_FALSE(fs::exists(tempPath() / "Trip.oxm"));
}

TEST_F(TripArchiveTest, PackerArchivesOldAndHostile) {
  temp().writeFile("src/oxuser.oxx", "<old/>");
  temp().writeFile("src/imagegrid/IMG/index", Binary(900, 6));
  // Builds an archive in the packer's own format with four entries, each folder before its
  // contents and with backslashes in the paths. Their order matters below, where single entries
  // are altered by position.
  CFileTar tar;
  tar.SetSourceFolder(utFromUtf8((tempPath() / "src").string()).c_str());
  ASSERT_EQ(tar.AddFile(u"oxuser.oxx", nullptr), 0);
  ASSERT_EQ(tar.AddFolder(u"imagegrid", nullptr), 0);
  ASSERT_EQ(tar.AddFolder(u"imagegrid\\IMG", nullptr), 0);
  ASSERT_EQ(tar.AddFile(u"imagegrid\\IMG\\index", nullptr), 0);
  ASSERT_EQ(tar.Write(utFromUtf8((tempPath() / "Old.oxm").string()).c_str()), 0);
  const std::string good = testsupport::TempDir::readFile(tempPath() / "Old.oxm");
  std::vector<int32_t> positions;
  TripImportHooks_S hooks;
  hooks.progress = [&](int32_t p) { positions.push_back(p); };
  int32_t error = -1;
  ASSERT_EQ(Import(tempPath() / "Old.oxm", error, hooks), "Old");
  // With four entries this format reports after each one, so the positions end at 100. A zip
  // reports before each entry instead.
  EXPECT_EQ(positions, (std::vector<int32_t>{25, 50, 75, 100}));
  EXPECT_EQ(Tree(tempPath() / "ws/Old"), Tree(tempPath() / "src"));

  // Writes the value with its lowest byte first: 1025 becomes 01 04 00 00.
  auto put32 = [](std::string& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(v >> (8 * i));
  };
  struct Case {
    const char* what;
    std::string bytes;
    int32_t error;
  };
  std::vector<Case> cases;
  std::string many = good;
  // The entry count is at byte 512 and the table starts at 520, with 780 bytes per entry. Within
  // an entry the size is at offset 4 and the name at offset 8.
  put32(many, 512, 1025);
  cases.push_back({"count over 1024", many, kTripDamaged});
  std::string pastEnd = good;
  // Entry 3 is the index file: 520 + 2340 + 4 = 2864 is where its size stands. It really holds 900
  // bytes, so 100000 runs past the end of the archive.
  put32(pastEnd, 520 + 3 * 780 + 4, 100000);
  cases.push_back({"size past the end", pastEnd, kTripDamaged});
  std::string unterminated = good;
  // Fills the 512 name bytes of entry 1. Stepping by two sets the low byte of each of the 256
  // UTF-16 units, which leaves no zero unit to end the name.
  for (size_t i = 0; i < 512; i += 2) unterminated[520 + 780 + 8 + i] = 'N';
  cases.push_back({"unterminated name", unterminated, kTripDamaged});
  std::string climbing = good;
  const std::u16string evil = u"..\\evil";
  // Runs one step past the text so that a terminating zero unit is written too; without it the
  // rest of the old name would follow "..\evil".
  for (size_t i = 0; i <= evil.size(); ++i) {
    climbing[520 + 8 + 2 * i] = static_cast<char>(i < evil.size() ? evil[i] : 0);
    climbing[520 + 9 + 2 * i] = 0;
  }
  cases.push_back({"climbing name", climbing, kTripRefused});
  // 600 bytes keep the count but end inside the first table entry, which reaches to byte 1300.
  cases.push_back({"table cut short", good.substr(0, 600), kTripDamaged});
  for (const auto& [what, bytes, expected] : cases) {
    temp().writeFile("Bad.oxm", bytes);
    EXPECT_EQ(Import(tempPath() / "Bad.oxm", error), "") << what;
    EXPECT_EQ(error, expected) << what;
    EXPECT_EQ(Workspaces(), std::vector<std::string>{"Old"}) << what;
    EXPECT_FALSE(fs::exists(tempPath() / "ws/evil")) << what;
  }
}

TEST_F(TripArchiveTest, ProgressOfAZip) {
  ASSERT_TRUE(ziptest::Write(tempPath() / "Four.oxm", {{"a", "1"}, {"b", "2"}, {"c", "3"}, {"d", "4"}}));
  std::vector<int32_t> positions;
  std::vector<std::u16string> texts;
  TripImportHooks_S hooks;
  hooks.progress = [&](int32_t p) { positions.push_back(p); };
  hooks.status = [&](const utWString_C& t) { texts.emplace_back(t.GetStr()); };
  int32_t error = -1;
  ASSERT_EQ(Import(tempPath() / "Four.oxm", error, hooks), "Four");
  // Each position is told before its entry is unpacked, so four entries give 0 to 75 and 100 is
  // not reported. The status text is the entry's name, hence "d" at the end.
  EXPECT_EQ(positions, (std::vector<int32_t>{0, 25, 50, 75}));
  EXPECT_EQ(texts.back(), u"d");
}

// The unpacking runs where the program's hook runs it (a worker), its progress told from there; the
// trip is moved in once it ended.
TEST_F(TripArchiveTest, TheUnpackingRunsWhereTheHookRunsIt) {
  ASSERT_TRUE(ziptest::Write(tempPath() / "Two.oxm", {{"oxuser.poi", "db"}, {"log.bin", "log"}}));
  std::thread::id worker;
  std::vector<std::thread::id> told;
  TripImportHooks_S hooks;
  // Called on the worker without a lock. That works because the test reads the list after the
  // join.
  hooks.status = [&](const utWString_C&) { told.push_back(std::this_thread::get_id()); };
  hooks.unpack = [&](const Store_F& work) {
    std::thread run([&] {
      worker = std::this_thread::get_id();
      work({});
    });
    // The hook must not return before the work has ended, as the import goes on to move the trip
    // in once it does.
    run.join();
    EXPECT_FALSE(fs::exists(tempPath() / "ws/Two")) << "moved in only after the unpacking";
  };
  int32_t error = -1;
  ASSERT_EQ(Import(tempPath() / "Two.oxm", error, hooks), "Two");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "ws/Two/log.bin"), "log");
  // One status per entry, both told from the worker's thread.
  EXPECT_EQ(told, (std::vector<std::thread::id>{worker, worker}));
  EXPECT_NE(worker, std::this_thread::get_id());
}

TEST_F(TripArchiveTest, ProjectNamesThatAreNoFolderNames) {
  ASSERT_TRUE(ziptest::Write(tempPath() / "ok.oxm", {{"oxuser.oxx", "x"}}));
  fs::create_directories(tempPath() / "outside");
  // A link is already in the place of the trip "jump". An import that followed it would unpack
  // into "outside", which must stay empty.
  fs::create_directory_symlink(tempPath() / "outside", tempPath() / "ws/jump");
  for (const char16_t* name : {u".", u"..", u"a/b", u"a\\b", u"jump"}) {
    int32_t error = -1;
    const utWString_C got = ImportTripArchive(Workspace(), Wide(tempPath() / "ok.oxm"), utWString_C(name),
                                              TripImportHooks_S(), error);
    EXPECT_TRUE(got.IsEmpty()) << utToUtf8(name);
    EXPECT_EQ(error, kTripBadName) << utToUtf8(name);
  }
  EXPECT_TRUE(fs::is_empty(tempPath() / "outside"));
  EXPECT_EQ(Workspaces(), std::vector<std::string>{"jump"});
  // An empty name is no project name, although the import takes an empty name argument to mean the
  // archive's own name.
  EXPECT_FALSE(IsProjectName(utWString_C(u"")));
  EXPECT_TRUE(IsProjectName(utWString_C(u"Trip 2024")));
}

}  // namespace
