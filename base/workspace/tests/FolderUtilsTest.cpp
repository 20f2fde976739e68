/*
 * Exercises the path, folder and zip helpers on real files in temporary folders. The first tests
 * cover joining paths, creating folders, finding files and comparing names, including which names
 * are refused because they lead out of a folder. The zip tests share two helpers: ZipPhotoTree
 * packs a folder while another folder is current, and ZipContents reads the archive back into a
 * map with the minizip reader. Comparing that map with the files written beforehand shows what was
 * packed and from where.
 */
#include "FolderUtils.h"

#include <gtest/gtest.h>
#include <unzip.h>

#include <filesystem>
#include <map>
#include <string>

#include "TempDir.h"
#include "ZipFile.h"

namespace {

namespace fs = std::filesystem;

// An empty text becomes an empty string without using its pointer.
std::u16string Str(const utWString_C& text) { return text.GetLength() ? text.GetStr() : u""; }
utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

TEST(FolderUtilsTest, CombineAndTrailingSeparators) {
  struct Case {
    const char* name;
    const char16_t* folder;
    bool trailing;
    const char16_t* expected;
  };
  // The separator is added only where one is missing: /w/db/ and P give /w/db/P, not /w/db//P. The
  // flag decides the end of the result alone.
  const Case cases[] = {
      {"folder without separator", u"/w/db", false, u"/w/db/P"},
      {"folder with separator", u"/w/db/", false, u"/w/db/P"},
      {"trailing wanted", u"/w/db", true, u"/w/db/P/"},
      {"trailing wanted, folder with one", u"/w/db/", true, u"/w/db/P/"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Str(CombinePath(utWString_C(c.folder), utWString_C(u"P"), c.trailing)), c.expected) << c.name;
  EXPECT_EQ(Str(SetTrailingSlash(utWString_C(u"/a/"), false)), u"/a");
  EXPECT_EQ(Str(SetTrailingSlash(utWString_C(u"/a"), true)), u"/a/");
  EXPECT_EQ(Str(SetTrailingSlash(utWString_C(u"/a/"), true)), u"/a/");
}

TEST(FolderUtilsTest, EnsureFolderCreatesOneLevel) {
  testsupport::TempDir dir;
  // The path ends in a separator, which must not stop the folder from being made.
  EnsureFolder(Wide(dir / "one/"));
  EXPECT_TRUE(fs::is_directory(dir / "one"));
  dir.writeFile("one/keep", "x");
  EnsureFolder(Wide(dir / "one"));
  EXPECT_TRUE(fs::exists(dir / "one/keep")) << "an existing folder is left alone";
  // Two levels are missing here, and only the last could be made, so nothing is created.
  EnsureFolderExists(Wide(dir / "missing/child"));
  EXPECT_FALSE(fs::exists(dir / "missing")) << "no parent is made";
}

TEST(FolderUtilsTest, FindFileInFolderTakesTheLastMatchInNameOrder) {
  testsupport::TempDir dir;
  dir.writeFile("track.gpx", "1");
  dir.writeFile("track.bin", "2");
  dir.writeFile("tracker.txt", "3");
  const utWString_C folder = Wide(dir.path());
  // Without an extension the name matches both track.bin and track.gpx, and the later in name
  // order wins. tracker.txt does not count, since the name before the extension must match in
  // full.
  EXPECT_EQ(Str(FindFileInFolder(folder, utWString_C(u"track"))), Wide(dir / "track.gpx").GetStr());
  EXPECT_EQ(Str(FindFileInFolder(folder, utWString_C(u"track.bin"))), Wide(dir / "track.bin").GetStr());
  EXPECT_TRUE(FindFileInFolder(folder, utWString_C(u"Track")).IsEmpty()) << "names match exactly";
  EXPECT_TRUE(FindFileInFolder(folder, utWString_C(u"trac")).IsEmpty());
}

TEST(FolderUtilsTest, SubFolderAndCaseFreeCompare) {
  testsupport::TempDir dir;
  fs::create_directory(dir / "imagegrid");
  dir.writeFile("icon", "not a folder");
  EXPECT_TRUE(FolderHasSubFolder(Wide(dir.path()), utWString_C(u"imagegrid")));
  EXPECT_FALSE(FolderHasSubFolder(Wide(dir.path()), utWString_C(u"ImageGrid")));
  // An entry of the right name is not enough: icon is a file.
  EXPECT_FALSE(FolderHasSubFolder(Wide(dir.path()), utWString_C(u"icon")));
  EXPECT_EQ(CompareTextNoCase(utWString_C(u"IMAGE"), u"image"), 0);
  EXPECT_NE(CompareTextNoCase(utWString_C(u"images"), u"image"), 0);
}

TEST(FolderUtilsTest, NamesThatWouldLeaveTheFolderAreRefused) {
  testsupport::TempDir dir;
  fs::create_directory(dir / "ws");
  fs::create_directory(dir / "outside");
  // The name link is a plain single entry, but it resolves to a folder outside ws. A check of the
  // characters alone would accept it.
  fs::create_directory_symlink(dir / "outside", dir / "ws" / "link");
  struct Case {
    const char* name;
    std::u16string entry;
    bool accepted;
  };
  const Case cases[] = {
      {"plain", u"SportProjIndex", true},
      {"with dot inside", u"a.b", true},
      {"empty", u"", false},
      {"dot", u".", false},
      {"dot dot", u"..", false},
      {"separator", u"a/b", false},
      {"backslash", u"a\\b", false},
      {"parent path", u"../outside", false},
      {"link out of the folder", u"link", false},
  };
  for (const Case& c : cases) {
    utWString_C name;
    // The name is passed with its length, so the empty case goes through the same call as the
    // others.
    name.AssignN(c.entry.data(), static_cast<int32_t>(c.entry.size()));
    utWString_C path;
    EXPECT_EQ(EntryPathInFolder(Wide(dir / "ws"), name, path), c.accepted) << c.name;
    // The output path tells the same as the result: filled for an accepted name, empty for a
    // refused one.
    EXPECT_EQ(path.IsEmpty(), !c.accepted) << c.name;
  }
}

// Entry name -> stored data of every entry (folders with empty data).
std::map<std::string, std::string> ZipContents(const fs::path& archive) {
  std::map<std::string, std::string> contents;
  unzFile zip = unzOpen(archive.c_str());
  // An archive that cannot be opened gives an empty map, so a test that looks for its entries
  // fails there.
  if (!zip) return contents;
  for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
    char name[512];
    unz_file_info info;
    if (unzGetCurrentFileInfo(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) continue;
    if (unzOpenCurrentFile(zip) != UNZ_OK) continue;
    // The buffer has the entry's full unpacked size, so one read is enough. A folder entry has
    // size 0 and ends up with empty data.
    std::string data(info.uncompressed_size, '\0');
    const int read = unzReadCurrentFile(zip, data.data(), static_cast<unsigned>(data.size()));
    unzCloseCurrentFile(zip);
    // A negative count is a read error. The entry is left out, and the caller sees it as missing.
    if (read >= 0) contents[name] = data.substr(0, static_cast<size_t>(read));
  }
  unzClose(zip);
  return contents;
}

// Zips the tree of folder under "photo" with current as the current folder, which it leaves as
// it was; the archive's contents.
std::map<std::string, std::string> ZipPhotoTree(const fs::path& folder, const fs::path& current,
                                                const fs::path& archive) {
  // The current folder belongs to the whole process, so it is put back at the end for the tests
  // that follow.
  const fs::path before = fs::current_path();
  fs::current_path(current);
  ZipFile_S* zip = nullptr;
  EXPECT_EQ(ZipCreateFile(&zip, Wide(archive).GetStr(), nullptr), kZipOk);
  // The folder gets an entry of its own, named with a closing slash, before its files are added
  // below it.
  EXPECT_EQ(ZipAddFolder(zip, u"photo"), kZipOk);
  EXPECT_EQ(ZipAddFolderTree(zip, Wide(folder), utWString_C(u"photo"), 1), kZipOk);
  EXPECT_EQ(ZipClose(zip), kZipOk);
  EXPECT_EQ(fs::current_path(), current) << "the current folder is left as it was";
  fs::current_path(before);
  // The archive is read only after ZipClose, because a zip file's directory of entries stands at
  // its end.
  return ZipContents(archive);
}

TEST(FolderUtilsTest, ZipFolderTreeReadsTheFolderFromAnyCurrentFolder) {
  testsupport::TempDir dir;
  dir.writeFile("project/photo/a.jpg", "a");
  dir.writeFile("project/photo/sub/b.jpg", "b");
  // Files of the same relative names under the current folder must not be read.
  dir.writeFile("elsewhere/photo/a.jpg", "decoy");
  // The decoy has the same path as the entry photo/a.jpg, seen from the current folder. Opening
  // files by their entry names would pack "decoy" instead of "a".
  const std::map<std::string, std::string> contents =
      ZipPhotoTree(dir / "project/photo", dir / "elsewhere", dir / "out.zip");
  const std::map<std::string, std::string> expected = {{"photo/a.jpg", "a"}, {"photo/sub/b.jpg", "b"}};
  // The first loop finds entries that should not be there and lets folder entries pass, which end
  // in a slash. The second finds files that are missing or hold other data.
  for (const auto& [name, data] : contents) EXPECT_TRUE(expected.count(name) || name.back() == '/') << name;
  for (const auto& [name, data] : expected) {
    ASSERT_TRUE(contents.count(name)) << name;
    EXPECT_EQ(contents.at(name), data) << name;
  }
}

TEST(FolderUtilsTest, ZipFolderTreeSkipsTheTopImageFolder) {
  testsupport::TempDir dir;
  dir.writeFile("photo/a.jpg", "a");
  // Depth decides: Image directly under the packed folder is left out, while photo/sub/image below
  // is kept.
  dir.writeFile("photo/Image/big.jpg", "skipped");
  dir.writeFile("photo/sub/image/deep.jpg", "kept");
  const std::map<std::string, std::string> contents =
      ZipPhotoTree(dir / "photo", dir.path(), dir / "out.kmz");
  EXPECT_TRUE(contents.count("photo/a.jpg")) << "file under its relative name";
  EXPECT_TRUE(contents.count("photo/sub/image/deep.jpg")) << "a nested image folder is packed";
  // The search covers the whole entry name, so the skipped file is noticed under whatever folder
  // it might have been packed.
  for (const auto& [name, data] : contents) EXPECT_EQ(name.find("big.jpg"), std::string::npos) << name;
}

}  // namespace
