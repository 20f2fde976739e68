/*
 * Checks the tar functions on archives that CFileTar builds in a temporary folder. MakeArchive
 * adds entries relative to the source folder and writes pack.tar; the tests then read its table or
 * extract it, some after patching its bytes. The patches rest on one layout: a 520-byte header
 * with the count at 512, then 780-byte entries with offset, size and UTF-16 name at 0, 4 and 8,
 * then the bodies. Entry numbers start at 1.
 */
#include "FileTar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

class FileTarTest : public testsupport::TempDirTest {
 protected:
  std::u16string Path(const std::string& name) const { return utFromUtf8((tempPath() / name).string()); }

  // src/a.txt (10 bytes), src/sub/, src/sub/b.bin (20 bytes) packed into pack.tar.
  std::string MakeArchive() {
    temp().writeFile("src/a.txt", "0123456789");
    temp().writeFile("src/sub/b.bin", std::string(20, '\x7f'));
    CFileTar tar;
    tar.SetSourceFolder(Path("src").c_str());
    EXPECT_EQ(tar.AddFile(u"a.txt", nullptr), 0);
    EXPECT_EQ(tar.AddFolder(u"sub", "note"), 0);
    EXPECT_EQ(tar.AddFile(u"sub\\b.bin", nullptr), 0);
    EXPECT_EQ(tar.Write(Path("pack.tar").c_str()), 0);
    return testsupport::TempDir::readFile(tempPath() / "pack.tar");
  }

  // Stores value low byte first, so 1025 becomes 01 04 00 00. It overwrites in place, so at + 3
  // must lie inside bytes.
  static void Put32(std::string& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
  }
};

TEST_F(FileTarTest, LayoutOfTwoFilesAndAFolder) {
  const std::string bytes = MakeArchive();
  // Bodies start after the header and table, at 520 + 3 * 780 = 2860; the last 30 bytes are 10 of
  // a.txt and 20 of b.bin.
  ASSERT_EQ(bytes.size(), 520u + 3 * 780 + 30);
  FileTarHeader_S header;
  ASSERT_EQ(FileTarReadHeader(Path("pack.tar").c_str(), &header), 0);
  EXPECT_EQ(header.count, 3);
  EXPECT_EQ(header.magic, kFileTarMagic);
  struct Case {
    int number;
    uint32_t offset;
    uint32_t size;
    std::u16string name;
    uint8_t folder;
  };
  // The folder has an offset but no body, so b.bin starts at the same 2870.
  const Case cases[] = {{1, 2860, 10, u"a.txt", 0}, {2, 2870, 0, u"sub", 1}, {3, 2870, 20, u"sub\\b.bin", 0}};
  for (const Case& c : cases) {
    FileTarEntry_S entry;
    ASSERT_EQ(FileTarReadEntry(Path("pack.tar").c_str(), &entry, c.number), 0) << c.number;
    EXPECT_EQ(entry.offset, c.offset) << c.number;
    EXPECT_EQ(entry.size, c.size) << c.number;
    EXPECT_EQ(entry.Name(), c.name) << c.number;
    EXPECT_EQ(entry.folder, c.folder) << c.number;
  }
  EXPECT_EQ(bytes.substr(2860, 10), "0123456789");
}

TEST_F(FileTarTest, ExtractAllGivesTheSameFiles) {
  MakeArchive();
  // The destination must exist beforehand, while the folder sub inside it is made during
  // extraction.
  ASSERT_EQ(FileTarExtractAll(Path("pack.tar").c_str(), Path("out").c_str()), 1) << "out does not exist yet";
  fs::create_directory(tempPath() / "out");
  ASSERT_EQ(FileTarExtractAll(Path("pack.tar").c_str(), Path("out").c_str()), 0);
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "out/a.txt"), "0123456789");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "out/sub/b.bin"), std::string(20, '\x7f'));
}

TEST_F(FileTarTest, TableHoldsAtMost1024Entries) {
  CFileTar tar;
  for (int i = 0; i < 1024; ++i) ASSERT_EQ(tar.AddFolder(u"f", nullptr), 0);
  // The loop shows that repeated names are accepted; it is the full table that refuses this one.
  EXPECT_EQ(tar.AddFolder(u"g", nullptr), 1);
  temp().writeFile("x", "x");
  tar.SetSourceFolder(utFromUtf8(tempPath().string()).c_str());
  EXPECT_EQ(tar.AddFile(u"x", nullptr), 1);
  EXPECT_EQ(tar.Count(), 1024);
  EXPECT_EQ(tar.Entry(1024).Name(), u"f");
}

TEST_F(FileTarTest, LabelAndRefusedAdds) {
  CFileTar tar;
  // The label shares its 512 bytes with a terminator, so 511 characters are the limit.
  EXPECT_FALSE(tar.SetLabel(std::string(512, 'l').c_str()));
  EXPECT_TRUE(tar.SetLabel(std::string(511, 'l').c_str()));
  EXPECT_EQ(tar.GetLabel(), std::string(511, 'l'));
  tar.SetSourceFolder(utFromUtf8(tempPath().string()).c_str());
  EXPECT_EQ(tar.AddFile(u"missing", nullptr), 1);
  // The name field has 256 UTF-16 units, so 256 characters leave no room for the terminator.
  EXPECT_EQ(tar.AddFolder(std::u16string(256, u'n').c_str(), nullptr), 1);
  EXPECT_EQ(tar.Count(), 0);
}

TEST_F(FileTarTest, SourceThatChangedSizeFailsTheWrite) {
  temp().writeFile("src/a.txt", "0123456789");
  CFileTar tar;
  tar.SetSourceFolder(Path("src").c_str());
  ASSERT_EQ(tar.AddFile(u"a.txt", nullptr), 0);
  // The entry was added at 10 bytes. A body of 4 would no longer match the table, so Write fails
  // and leaves no output.
  temp().writeFile("src/a.txt", "0123");
  EXPECT_EQ(tar.Write(Path("pack.tar").c_str()), 1);
  EXPECT_FALSE(fs::exists(tempPath() / "pack.tar"));
}

TEST_F(FileTarTest, HostileArchivesAreRefused) {
  const std::string good = MakeArchive();
  struct Case {
    const char* what;
    std::string bytes;
    int number;
  };
  std::vector<Case> cases;
  std::string tooMany = good;
  Put32(tooMany, 512, 1025);
  cases.push_back({"count over 1024", tooMany, 1});
  std::string negative = good;
  Put32(negative, 512, 0xFFFFFFFFu);
  cases.push_back({"negative count", negative, 1});
  std::string pastEnd = good;
  // Entry 1 starts at 2860, so 1000 bytes would run to 3860 in an archive of 2890.
  Put32(pastEnd, 520 + 4, 1000);
  cases.push_back({"size past the end", pastEnd, 1});
  std::string offsetPastEnd = good;
  Put32(offsetPastEnd, 520, 0xFFFFFFF0u);
  cases.push_back({"offset past the end", offsetPastEnd, 1});
  std::string intoTable = good;
  // Offset 100 lies in the header; no body can start before 2860.
  Put32(intoTable, 520, 100);
  cases.push_back({"body inside the table", intoTable, 1});
  std::string unterminated = good;
  // Sets the low byte of all 256 units, leaving no zero unit to end the name.
  for (size_t i = 0; i < 512; i += 2) unterminated[520 + 8 + i] = 'A';
  cases.push_back({"unterminated name", unterminated, 1});
  // The cut falls 100 bytes into the second entry, so number 2 is the one asked for.
  cases.push_back({"table cut short", good.substr(0, 520 + 780 + 100), 2});
  cases.push_back({"header only", good.substr(0, 300), 1});
  cases.push_back({"number 0", good, 0});
  cases.push_back({"number past the count", good, 4});
  for (const Case& c : cases) {
    const fs::path file = temp().writeFile("bad.tar", c.bytes);
    const std::u16string path = utFromUtf8(file.string());
    FileTarEntry_S entry;
    EXPECT_EQ(FileTarReadEntry(path.c_str(), &entry, c.number), 1) << c.what;
    EXPECT_EQ(FileTarExtractEntry(path.c_str(), c.number, Path("target.bin").c_str()), 1) << c.what;
    EXPECT_FALSE(fs::exists(tempPath() / "target.bin")) << c.what;
  }
}

TEST_F(FileTarTest, NamesThatClimbOutStayInside) {
  temp().writeFile("src/evil", "payload");
  CFileTar tar;
  tar.SetSourceFolder(Path("src").c_str());
  ASSERT_EQ(tar.AddFile(u"evil", nullptr), 0);
  ASSERT_EQ(tar.Write(Path("pack.tar").c_str()), 0);
  std::string bytes = testsupport::TempDir::readFile(tempPath() / "pack.tar");
  const std::u16string name = u"..\\..\\evil";
  // Runs one past the name to write its terminator; unit i sits at 528 + 2 * i, low byte first.
  for (size_t i = 0; i <= name.size(); ++i) {
    bytes[520 + 8 + 2 * i] = static_cast<char>(i < name.size() ? name[i] : 0);
    bytes[520 + 9 + 2 * i] = 0;
  }
  temp().writeFile("pack.tar", bytes);
  // Two levels deep, so following both climbing parts would put evil in the temporary folder
  // itself, and following one would put it in a.
  fs::create_directories(tempPath() / "a/b");
  ASSERT_EQ(FileTarExtractAll(Path("pack.tar").c_str(), Path("a/b").c_str()), 0);
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "a/b/evil"), "payload");
  EXPECT_FALSE(fs::exists(tempPath() / "evil"));
  EXPECT_FALSE(fs::exists(tempPath() / "a/evil"));
}

}  // namespace
