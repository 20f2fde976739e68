/*
 * Runs the reader on archives written into a temporary folder: ziptest::Write makes plain ones
 * with chosen attributes and extra fields, the ZipFile writer makes encrypted ones. Tests open
 * them by path, handle or memory, list, locate and extract entries, and compare the result with
 * the data put in. Some spoil bytes of a finished archive first and expect an error code and no
 * output file. Relative paths given to UnzipExtractToPath need UnzipSetTargetFolder beforehand.
 * Extraction to memory keeps its place between calls, returning kUnzMore until the piece that
 * completes the entry returns kUnzOk.
 */
#include "UnzipReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "FileSystem.h"
#include "TempDir.h"
#include "ZipFile.h"
#include "ZipTestArchive.h"
#include "utUtf8Text.h"

namespace {

namespace fs = std::filesystem;

class UnzipReaderTest : public testsupport::TempDirTest {
 protected:
  std::u16string Path(const std::string& name) const { return utFromUtf8((tempPath() / name).string()); }

  // Returns what UnzipOpenPath gives, null on failure, so callers assert it before use and close
  // it themselves. Each call writes the same test.zip, so a test works on one such archive at a
  // time.
  UnzipHandle_S* Make(const std::vector<ziptest::Item>& items, const char* password = nullptr) {
    const fs::path file = tempPath() / "test.zip";
    EXPECT_TRUE(ziptest::Write(file, items));
    return UnzipOpenPath(utFromUtf8(file.string()).c_str(), password);
  }

  // An archive of the framework's writer, whose entries it encrypts with the password.
  fs::path MakeEncrypted(const std::vector<std::pair<std::string, std::string>>& entries,
                         const char* password, bool deflate, const std::string& name = "encrypted.zip") {
    const fs::path file = tempPath() / name;
    ZipFile_S* zip = nullptr;
    EXPECT_EQ(ZipCreateFileA(&zip, file.c_str(), password), 0);
    // The option affects only entries added after it, so it has to precede the loop.
    if (deflate) {
      EXPECT_EQ(ZipOptions(zip, kZipOptionDeflate), 0);
    }
    for (const auto& [entry, data] : entries) {
      EXPECT_EQ(ZipAddBufferA(zip, entry.c_str(), data.data(), data.size()), 0);
    }
    // ZipClose writes the central directory and frees the handle; before it the file is no
    // complete archive to open.
    EXPECT_EQ(ZipClose(zip), 0);
    return file;
  }
};

TEST(UnzipGuardNameTest, NamesThatClimbOutAreCut) {
  struct Case {
    std::u16string stored;
    std::u16string name;
    bool changed;
  };
  // A drive or leading slash is dropped, and so is everything up to the last part that is exactly
  // two dots. The name is cut, not resolved: a/b/.. gives an empty name, not a. Parts that merely
  // contain dots, such as ..b and c.., stay, and separators keep their kind.
  const Case cases[] = {
      {u"C:\\..\\..\\Windows\\x.ini", u"Windows\\x.ini", true},
      {u"/..\\a/../b.txt", u"b.txt", true},
      {u"../a.txt", u"a.txt", true},
      {u"/etc/passwd", u"etc/passwd", true},
      {u"a/b/..", u"", true},
      {u"a/..b/c..", u"a/..b/c..", false},
      {u"imagegrid\\IMG_1\\index", u"imagegrid\\IMG_1\\index", false},
      {u"..", u"", true},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of the expected value, so the function has to set it in both
    // directions.
    bool changed = !c.changed;
    EXPECT_EQ(UnzipGuardName(c.stored, &changed), c.name) << utToUtf8(c.stored);
    EXPECT_EQ(changed, c.changed) << utToUtf8(c.stored);
  }
}

TEST_F(UnzipReaderTest, SummaryEntriesAndCache) {
  UnzipHandle_S* zip =
      Make({{"a.txt", "hello"}, {"sub/", "", false, 20, 0x10}, {"sub/b.bin", std::string(3000, 'b')}});
  ASSERT_NE(zip, nullptr);
  EXPECT_TRUE(UnzipIsReaderHandle(zip));
  UnzipEntry_S entry;
  // Index -1 asks for the archive as a whole: the index field then holds the number of entries, 3,
  // with an empty name and zero size.
  ASSERT_EQ(UnzipGetEntry(zip, -1, &entry), kUnzOk);
  EXPECT_EQ(entry.index, 3);
  EXPECT_TRUE(entry.name.empty());
  EXPECT_EQ(entry.uncompressedSize, 0);
  // With three entries the valid indexes are 0 to 2, plus -1 for the summary.
  EXPECT_EQ(UnzipGetEntry(zip, 3, &entry), kUnzArgs);
  EXPECT_EQ(UnzipGetEntry(zip, -2, &entry), kUnzArgs);
  ASSERT_EQ(UnzipGetEntry(zip, 2, &entry), kUnzOk);
  EXPECT_EQ(entry.name, u"sub/b.bin");
  EXPECT_EQ(entry.uncompressedSize, 3000);
  EXPECT_LT(entry.compressedSize, 3000);
  EXPECT_FALSE(entry.unsafeName);
  UnzipEntry_S again;
  // Asking twice for one entry must give the same answer, without the reader moving on to the next
  // record.
  ASSERT_EQ(UnzipGetEntry(zip, 2, &again), kUnzOk);
  EXPECT_EQ(again.name, entry.name);
  EXPECT_EQ(again.writeTime.Value(), entry.writeTime.Value());
  ASSERT_EQ(UnzipGetEntry(zip, 0, &entry), kUnzOk) << "stepping back restarts";
  EXPECT_EQ(entry.name, u"a.txt");
  ASSERT_EQ(UnzipGetEntry(zip, 1, &entry), kUnzOk);
  EXPECT_EQ(entry.attributes, kUnzAttrFolder);
  // Neither lookup should return 7, so the 2 and the -1 below must come from the reader.
  int32_t index = 7;
  EXPECT_EQ(UnzipLocateEntry(zip, u"SUB/B.BIN", true, &index, &entry), kUnzOk);
  EXPECT_EQ(index, 2);
  EXPECT_EQ(entry.name, u"sub/b.bin");
  // With case respected the name does not match. Index and entry are both reset to -1, so a caller
  // cannot go on with the entry found before.
  EXPECT_EQ(UnzipLocateEntry(zip, u"SUB/B.BIN", false, &index, &entry), kUnzNotFound);
  EXPECT_EQ(index, -1);
  EXPECT_EQ(entry.index, -1);
  EXPECT_EQ(UnzipCloseHandle(zip), kUnzOk);
}

TEST_F(UnzipReaderTest, AttributesByHost) {
  struct Case {
    const char* name;
    unsigned long versionMadeBy;
    unsigned long external;
    uint32_t attributes;
  };
  // The high byte of versionMadeBy picks how external is read. For 0x03 the Unix mode is in the
  // upper 16 bits: 0100444 has no write bit and gives read-only, and 040555 gives a folder even
  // without the 0x10 bit. For 0x00 and 0x0B the low byte is taken as it is, so 0x27 stays 0x27.
  const Case cases[] = {
      {"unix-writable", 0x031E, 0100644ul << 16, kUnzAttrArchive},
      {"unix-readonly", 0x031E, 0100444ul << 16, kUnzAttrArchive | kUnzAttrReadOnly},
      {"unix-folder", 0x031E, (040755ul << 16) | 0x10, kUnzAttrArchive | kUnzAttrFolder},
      {"unix-readonly-folder", 0x031E, 040555ul << 16, kUnzAttrArchive | kUnzAttrFolder | kUnzAttrReadOnly},
      {"dos", 0x0014, 0x27, 0x27},
      {"ntfs", 0x0B14, 0x21, 0x21},
  };
  std::vector<ziptest::Item> items;
  // Items keep the order of the cases, so entry i below belongs to case i.
  for (const Case& c : cases) items.push_back({c.name, "x", false, c.versionMadeBy, c.external});
  UnzipHandle_S* zip = Make(items);
  ASSERT_NE(zip, nullptr);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    UnzipEntry_S entry;
    ASSERT_EQ(UnzipGetEntry(zip, i, &entry), kUnzOk) << cases[i].name;
    EXPECT_EQ(entry.attributes, cases[i].attributes) << cases[i].name;
    EXPECT_FALSE(entry.isLink) << cases[i].name;
  }
  UnzipCloseHandle(zip);
}

TEST_F(UnzipReaderTest, ExtendedTimesReplaceTheDosTime) {
  std::string big(300, 'z');
  // An unrelated extra record ahead of the times: a two-byte id, a two-byte length with the low
  // byte first, then the body. 300 is stored as 2C 01; a reader that used only the low byte would
  // skip 44 bytes and miss the record behind it.
  std::string padding = std::string("zz") + static_cast<char>(300 & 0xFF) + static_cast<char>(300 >> 8) + big;
  UnzipHandle_S* zip =
      Make({{"plain", "x", false},
            {"write-only", "x", false, 20, 0x20, ziptest::ExtendedTime(1, {1000000000})},
            {"after-big-record", "x", false, 20, 0x20, padding + ziptest::ExtendedTime(7, {10, 20, 30})}});
  ASSERT_NE(zip, nullptr);
  UnzipEntry_S plain, writeOnly, all;
  ASSERT_EQ(UnzipGetEntry(zip, 0, &plain), kUnzOk);
  ASSERT_EQ(UnzipGetEntry(zip, 1, &writeOnly), kUnzOk);
  ASSERT_EQ(UnzipGetEntry(zip, 2, &all), kUnzOk);
  // File times count units of 100 ns, so seconds are multiplied by 10,000,000 and moved by the
  // offset of 1970: 10 seconds give kUnixEpoch + 100,000,000.
  const auto unix = [](int64_t s) { return static_cast<uint64_t>(s * 10000000 + utFileTime_C::kUnixEpoch); };
  EXPECT_NE(plain.writeTime.Value(), 0u);
  // Without an extended record, the one DOS time serves for access as well.
  EXPECT_EQ(plain.accessTime.Value(), plain.writeTime.Value());
  EXPECT_EQ(writeOnly.writeTime.Value(), unix(1000000000));
  // Flag 1 announces the write time alone, so the other two keep the DOS time. Comparing with the
  // plain entry works because both entries carry the same DOS time.
  EXPECT_EQ(writeOnly.accessTime.Value(), plain.writeTime.Value());
  EXPECT_EQ(writeOnly.creationTime.Value(), plain.writeTime.Value());
  // Flag 7 announces all three times, in the order write, access, creation.
  EXPECT_EQ(all.writeTime.Value(), unix(10));
  EXPECT_EQ(all.accessTime.Value(), unix(20));
  EXPECT_EQ(all.creationTime.Value(), unix(30));
  UnzipCloseHandle(zip);
}

TEST_F(UnzipReaderTest, MemoryStreamingInPieces) {
  std::string data(40000, 0);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  UnzipHandle_S* zip = Make({{"big", data}});
  ASSERT_NE(zip, nullptr);
  std::string got;
  std::vector<char> buffer(16384);
  std::vector<uint32_t> codes;
  // The bound makes a reader that never stops returning kUnzMore fail the test instead of hanging
  // it.
  for (int guard = 0; guard < 10; ++guard) {
    // The length goes in as the buffer's capacity and comes back as the bytes delivered, so it is
    // set again before each call.
    size_t length = buffer.size();
    const uint32_t code = UnzipExtractToMemory(zip, 0, buffer.data(), &length);
    // Appended before the code is looked at, because the last piece arrives together with kUnzOk.
    got.append(buffer.data(), length);
    codes.push_back(code);
    if (code != kUnzMore) break;
  }
  // 40000 bytes through a 16384-byte buffer come as 16384, 16384 and 7232.
  EXPECT_EQ(codes, (std::vector<uint32_t>{kUnzMore, kUnzMore, kUnzOk}));
  EXPECT_EQ(got, data);
  UnzipCloseHandle(zip);
}

TEST_F(UnzipReaderTest, ResultTexts) {
  char16_t buffer[10];
  // The result is the full length of the text, 35, even though the buffer of 10 takes only 9
  // characters and the terminator.
  EXPECT_EQ(UnzipResultText(0x700, buffer, 10), 35u);
  EXPECT_EQ(std::u16string(buffer), u"Zipfile i");
  // A null buffer of size 0 asks for the length alone, and an unknown code still has a text.
  EXPECT_EQ(UnzipResultText(0x12345, nullptr, 0), std::u16string_view(u"unknown zip result code").size());
  EXPECT_EQ(UnzipCloseHandle(nullptr), kUnzArgs);
  char16_t last[64];
  UnzipResultText(1, last, 64);
  EXPECT_EQ(std::u16string(last), u"Caller: faulty arguments");
  // A handle the reader did not make. It is a local object, so closing it must be refused without
  // freeing it.
  UnzipHandle_S wrong;
  EXPECT_EQ(UnzipCloseHandle(&wrong), kUnzZipMode);
  EXPECT_FALSE(UnzipIsReaderHandle(&wrong));
}

TEST_F(UnzipReaderTest, BadArchivesDoNotOpen) {
  temp().writeFile("not.zip", std::string(2000, 'n'));
  EXPECT_EQ(UnzipOpenPath(Path("not.zip").c_str(), nullptr), nullptr);
  // The open functions return only null on failure; the reason has to be fetched with
  // UnzipLastResult before another call replaces it.
  EXPECT_EQ(UnzipLastResult(), kUnzNoFile);
  EXPECT_EQ(UnzipOpenPath(Path("missing.zip").c_str(), nullptr), nullptr);
  EXPECT_EQ(UnzipLastResult(), kUnzNoFile);
  // These four bytes are just the signature of the end record, which takes at least 22 bytes.
  EXPECT_EQ(UnzipOpenMemory("PK\5\6", 4, nullptr), nullptr);
  EXPECT_EQ(UnzipOpen(nullptr, 0, 9, nullptr), nullptr);
  EXPECT_EQ(UnzipLastResult(), kUnzArgs);
}

TEST_F(UnzipReaderTest, ExtractsUnderTheTargetFolder) {
  UnzipHandle_S* zip = Make({{"a.txt", "alpha"}, {"deep/er/b.txt", "beta", false, 0x031E, 0100444ul << 16}});
  ASSERT_NE(zip, nullptr);
  fs::create_directory(tempPath() / "out");
  ASSERT_EQ(UnzipSetTargetFolder(zip, Path("out").c_str()), kUnzOk);
  EXPECT_EQ(UnzipExtractToPath(zip, 0, u"a.txt"), kUnzOk);
  // Backslashes and slashes both separate folders, and the missing folders deep and er are created
  // on the way.
  EXPECT_EQ(UnzipExtractToPath(zip, 1, u"deep\\er\\b.txt"), kUnzOk);
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "out/a.txt"), "alpha");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "out/deep/er/b.txt"), "beta");
  // A read-only entry does not stop a later overwrite.
  EXPECT_EQ(UnzipExtractToPath(zip, 1, u"deep/er/b.txt"), kUnzOk);
  // This write succeeds only if the extracted file did not take over the entry's read-only mode.
  temp().writeFile("out/deep/er/b.txt", "changed");
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "out/deep/er/b.txt"), "changed");
  // An absolute path is used as given, outside the target folder, and its missing folder is
  // created too.
  const std::u16string absolute = Path("elsewhere/c.txt");
  EXPECT_EQ(UnzipExtractToPath(zip, 0, absolute.c_str()), kUnzOk);
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "elsewhere/c.txt"), "alpha");
  UnzipCloseHandle(zip);
}

TEST_F(UnzipReaderTest, HostileEntriesAreRefused) {
  const std::string zeros(8 << 20, '\0');
  UnzipHandle_S* zip = Make({{"../evil.txt", "x"},
                             {"link", "/etc/passwd", false, 0x031E, 0120777ul << 16},
                             {"zeros", zeros},
                             {"ok.txt", "fine"}});
  ASSERT_NE(zip, nullptr);
  fs::create_directory(tempPath() / "out");
  fs::create_directory(tempPath() / "outside");
  // The link lies inside out but leads to outside, so jump/evil.txt looks like a path within the
  // target; only checking the folders on disk shows that it leaves it.
  fs::create_directory_symlink(tempPath() / "outside", tempPath() / "out/jump");
  ASSERT_EQ(UnzipSetTargetFolder(zip, Path("out").c_str()), kUnzOk);
  UnzipEntry_S entry;
  ASSERT_EQ(UnzipGetEntry(zip, 0, &entry), kUnzOk);
  EXPECT_TRUE(entry.unsafeName);
  EXPECT_EQ(entry.name, u"evil.txt");
  ASSERT_EQ(UnzipGetEntry(zip, 1, &entry), kUnzOk);
  EXPECT_TRUE(entry.isLink);
  // Packing far beyond 200:1 is no sign of a bomb (a database of freed pages does it): the
  // archive's total size is what the importers weigh (UnpackRoom.h).
  ASSERT_EQ(UnzipGetEntry(zip, 2, &entry), kUnzOk);
  EXPECT_FALSE(entry.suspiciousSize);
  EXPECT_EQ(entry.uncompressedSize, static_cast<int32_t>(zeros.size()));
  struct Case {
    const char* what;
    int32_t index;
    std::u16string path;
    uint32_t code;
  };
  // The first two cases extract the ordinary entry 3, so their refusal comes from the path alone.
  // The link entry is refused for what it is, although its path is plain.
  const Case cases[] = {
      {"climbing path", 3, u"../evil.txt", kUnzArgs},
      {"through a link", 3, u"jump/evil.txt", kUnzArgs},
      {"symbolic link entry", 1, u"link", kUnzCorrupt},
      {"highly packed entry", 2, u"zeros", kUnzOk},
  };
  for (const Case& c : cases) EXPECT_EQ(UnzipExtractToPath(zip, c.index, c.path.c_str()), c.code) << c.what;
  size_t length = 100;
  char buffer[100];
  // The 100-byte buffer is filled and more of the 8 MiB remains, so the size of the entry does not
  // matter to a caller reading in pieces.
  EXPECT_EQ(UnzipExtractToMemory(zip, 2, buffer, &length), kUnzMore);
  EXPECT_EQ(length, sizeof buffer);
  // The codes alone would not show a file written before the refusal, so the places where one
  // could have landed are checked.
  EXPECT_FALSE(fs::exists(tempPath() / "evil.txt"));
  EXPECT_TRUE(fs::is_empty(tempPath() / "outside"));
  EXPECT_FALSE(fs::exists(tempPath() / "out/link"));
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "out/zeros"), zeros);
  UnzipCloseHandle(zip);
}

TEST_F(UnzipReaderTest, DamagedDataLeavesNoFile) {
  // One flipped data byte, in a plain and in an encrypted entry: the CRC catches both.
  const std::string data = std::string(5000, 'q') + "end";
  for (const char* password : {static_cast<const char*>(nullptr), "pw"}) {
    const fs::path file = tempPath() / "test.zip";
    if (password) {
      // Named test.zip so that both branches leave their archive at the path read below.
      MakeEncrypted({{"data.txt", data}}, password, false, "test.zip");
    } else {
      ASSERT_TRUE(ziptest::Write(file, {{"data.txt", data, false}}));
    }
    std::string bytes = testsupport::TempDir::readFile(file);
    // Reads a 16-bit field, low byte first. The local header has 30 fixed bytes, with the name
    // length at 26 and the extra length at 28. For data.txt with an empty extra field and a
    // password, the flipped byte is at 30 + 8 + 0 + 12 + 100 = 150.
    auto word = [&](size_t at) {
      return static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8;
    };
    // Past the first local header, its name and extra field, and the encryption header.
    const size_t at = 30 + word(26) + word(28) + (password ? 12 : 0) + 100;
    // Flipping one bit keeps every length and header intact, so the damage shows only in the
    // data's checksum.
    bytes[at] = static_cast<char>(bytes[at] ^ 0x01);
    const fs::path damaged = temp().writeFile("damaged.zip", bytes);
    UnzipHandle_S* zip = UnzipOpenPath(utFromUtf8(damaged.string()).c_str(), password);
    ASSERT_NE(zip, nullptr);
    UnzipSetTargetFolder(zip, utFromUtf8(tempPath().string()).c_str());
    EXPECT_EQ(UnzipExtractToPath(zip, 0, u"data.txt"), kUnzCorrupt) << (password ? "encrypted" : "plain");
    // The checksum can be judged only after the last byte, so whatever was written by then must
    // not stay behind.
    EXPECT_FALSE(fs::exists(tempPath() / "data.txt"));
    UnzipCloseHandle(zip);
  }
}

TEST_F(UnzipReaderTest, WrongPasswordIsRefused) {
  // The encryption header is checked against the password before any data is read. Its check is
  // one byte of a random header, so one wrong password in 256 passes it; the data's own check then
  // refuses it. Either way nothing of the entry comes out.
  const fs::path file = MakeEncrypted({{"secret.txt", "classified"}}, "right", true);
  std::vector<std::string> passwords = {"wrong", "", "righ", "Right", "right "};
  // Together with the five above this makes 16 passwords, enough for the count at the end to mean
  // something.
  for (int i = 0; i < 11; ++i) passwords.push_back("guess" + std::to_string(i));
  size_t refusedAtTheHeader = 0;
  for (const std::string& password : passwords) {
    UnzipHandle_S* zip = UnzipOpenPath(utFromUtf8(file.string()).c_str(), password.c_str());
    ASSERT_NE(zip, nullptr);
    char buffer[64];
    size_t length = sizeof buffer;
    const uint32_t toMemory = UnzipExtractToMemory(zip, 0, buffer, &length);
    // The code is not fixed here, because a password that happens to pass the header check fails
    // later with a different one.
    EXPECT_NE(toMemory, kUnzOk) << password;
    if (toMemory == kUnzPassword) {
      ++refusedAtTheHeader;
      EXPECT_EQ(length, 0u) << password;
    }
    EXPECT_NE(UnzipExtractToPath(zip, 0, Path("secret.txt").c_str()), kUnzOk) << password;
    EXPECT_FALSE(fs::exists(tempPath() / "secret.txt")) << password;
    UnzipCloseHandle(zip);
  }
  // At least 13 of the 16 must fail at the header. Since each passes with a chance of 1 in 256,
  // four or more passing would happen in fewer than one run in a million.
  EXPECT_GE(refusedAtTheHeader, passwords.size() - 3);
  UnzipHandle_S* zip = UnzipOpenPath(utFromUtf8(file.string()).c_str(), nullptr);
  ASSERT_NE(zip, nullptr);
  char buffer[64];
  size_t length = sizeof buffer;
  // A missing password gives the same code as a wrong one, so callers can ask for a password in
  // both cases.
  EXPECT_EQ(UnzipExtractToMemory(zip, 0, buffer, &length), kUnzPassword) << "no password given";
  UnzipCloseHandle(zip);
}

TEST_F(UnzipReaderTest, RightPasswordDecryptsEntries) {
  // Stored and deflated entries come back whole, to memory in small pieces and to a file.
  const std::string text =
      "Trip notes: 42 km along the shore, 37 km back through the hills. " + std::string(300, 'x');
  for (bool deflate : {false, true}) {
    const fs::path file = MakeEncrypted({{"notes.txt", text}, {"short.txt", "GPX"}}, "right", deflate);
    UnzipHandle_S* zip = UnzipOpenPath(utFromUtf8(file.string()).c_str(), "right");
    ASSERT_NE(zip, nullptr);
    UnzipSetTargetFolder(zip, utFromUtf8(tempPath().string()).c_str());
    for (int32_t index = 0; index < 2; ++index) {
      UnzipEntry_S entry;
      ASSERT_EQ(UnzipGetEntry(zip, index, &entry), kUnzOk);
      const std::string expected = index == 0 ? text : "GPX";
      const std::string where = utToUtf8(entry.name) + (deflate ? " deflated" : " stored");
      std::string got;
      // The 365 bytes of text need eight calls, seven of 50 and one of 15, so decryption has to
      // carry its key state from call to call. The three bytes of the other entry fit in the first
      // call.
      char piece[50];
      uint32_t code = kUnzMore;
      while (code == kUnzMore) {
        size_t length = sizeof piece;
        code = UnzipExtractToMemory(zip, index, piece, &length);
        got.append(piece, length);
      }
      EXPECT_EQ(code, kUnzOk) << where;
      EXPECT_EQ(got, expected) << where;
      // The entry was just read to its end; extracting it again must start over from its
      // encryption header with fresh keys.
      ASSERT_EQ(UnzipExtractToPath(zip, index, entry.name.c_str()), kUnzOk) << where;
      EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / utToUtf8(entry.name)), expected) << where;
    }
    UnzipCloseHandle(zip);
  }
}

TEST_F(UnzipReaderTest, ArchiveOfAnotherWriterDecrypts) {
  // Made by Info-ZIP's "zip -P coast-2024": data descriptors, so the check byte is the time's.
  const std::u16string file = utFromUtf8(testsupport::testData("info_zip_encrypted.zip").string());
  struct Case {
    const char* password;
    uint32_t code;
  };
  // The archive is a fixed file, so its encryption header is the same in each run and wrong
  // passwords can be held to the exact code.
  const Case cases[] = {{"coast-2024", kUnzOk}, {"coast-2023", kUnzPassword}, {"", kUnzPassword}};
  for (const Case& c : cases) {
    UnzipHandle_S* zip = UnzipOpenPath(file.c_str(), c.password);
    ASSERT_NE(zip, nullptr);
    int32_t index = -1;
    ASSERT_EQ(UnzipLocateEntry(zip, u"notes.txt", false, &index, nullptr), kUnzOk);
    char buffer[512];
    size_t length = sizeof buffer;
    EXPECT_EQ(UnzipExtractToMemory(zip, index, buffer, &length), c.code) << c.password;
    if (c.code == kUnzOk) {
      EXPECT_EQ(std::string(buffer, length),
                "Trip to the coast, day one: 42 km along the shore.\n"
                "Trip to the coast, day two: 37 km along the shore.\n");
      ASSERT_EQ(UnzipLocateEntry(zip, u"short.txt", false, &index, nullptr), kUnzOk);
      // The length still holds the 102 bytes of the previous text and would be taken as the
      // buffer's size.
      length = sizeof buffer;
      EXPECT_EQ(UnzipExtractToMemory(zip, index, buffer, &length), kUnzOk);
      EXPECT_EQ(std::string(buffer, length), "GPX");
    }
    UnzipCloseHandle(zip);
  }
}

}  // namespace

namespace {

TEST_F(UnzipReaderTest, OpenFromHandleAndMemory) {
  const fs::path file = tempPath() / "test.zip";
  ASSERT_TRUE(ziptest::Write(file, {{"a.txt", "from a handle"}}));
  const std::string bytes = testsupport::TempDir::readFile(file);
  // The archive starts after a prefix; the handle is read from its current position.
  const fs::path prefixed = temp().writeFile("prefixed.bin", "PREFIX" + bytes);
  const int fd = platform::openFileForReading(prefixed.string());
  ASSERT_GE(fd, 0);
  // Skips the six bytes of PREFIX. The offsets inside the archive then count from this position,
  // not from the start of the file.
  ASSERT_TRUE(platform::seekFile(fd, 6));
  UnzipHandle_S* zip = UnzipOpenHandle(fd, nullptr);
  ASSERT_NE(zip, nullptr);
  const int out = platform::createFile((tempPath() / "out.txt").string());
  ASSERT_GE(out, 0);
  EXPECT_EQ(UnzipExtractToHandle(zip, 0, out), kUnzOk);
  platform::closeFile(out);
  EXPECT_EQ(UnzipCloseHandle(zip), kUnzOk);
  // Asking for the position works only on an open descriptor, which shows that closing the reader
  // left it open; the test closes it itself.
  EXPECT_GE(platform::filePosition(fd), 0) << "the caller's handle stays open";
  platform::closeFile(fd);
  EXPECT_EQ(testsupport::TempDir::readFile(tempPath() / "out.txt"), "from a handle");

  zip = UnzipOpenMemory(bytes.data(), bytes.size(), nullptr);
  ASSERT_NE(zip, nullptr);
  char buffer[32];
  size_t length = sizeof buffer;
  // This form takes the length by value and so cannot report how many bytes it delivered; the next
  // call reads the entry again from its start to check them.
  EXPECT_EQ(UnzipExtract(zip, 0, buffer, length, kUnzMemory), kUnzOk);
  EXPECT_EQ(UnzipExtractToMemory(zip, 0, buffer, &length), kUnzOk);
  EXPECT_EQ(std::string(buffer, length), "from a handle");
  UnzipCloseHandle(zip);
}

}  // namespace

namespace {

// The archive's bytes with the signature of central record `damaged` spoilt; the offset of each
// central record in `records`.
std::string WithDamagedCentralRecord(const std::string& bytes, size_t damaged, std::vector<size_t>& records) {
  std::string result = bytes;
  // Searches the whole archive, so a signature inside entry data would be counted too; the
  // caller's check for six records rules that out. Offsets are appended to records, which should
  // come in empty.
  for (size_t at = result.find("PK\1\2"); at != std::string::npos; at = result.find("PK\1\2", at + 4))
    records.push_back(at);
  if (damaged < records.size()) result[records[damaged] + 2] = '\7';
  return result;
}

TEST_F(UnzipReaderTest, ADamagedCentralRecordEndsTheEntriesThereAndTheReaderKeepsItsPlace) {
  std::vector<ziptest::Item> items;
  for (int i = 0; i < 6; ++i)
    items.emplace_back("entry" + std::to_string(i) + ".txt", "data " + std::to_string(i));
  const fs::path file = tempPath() / "test.zip";
  ASSERT_TRUE(ziptest::Write(file, items));
  std::vector<size_t> records;
  std::string bytes = WithDamagedCentralRecord(testsupport::TempDir::readFile(file), 3, records);
  ASSERT_EQ(records.size(), 6u);
  // The reader works on these bytes in place, so they must outlive the handle and must not be
  // reallocated; the later change to them relies on this.
  UnzipHandle_S* zip = UnzipOpenMemory(bytes.data(), bytes.size(), nullptr);
  ASSERT_NE(zip, nullptr);
  UnzipEntry_S entry;
  for (int32_t i = 0; i < 3; ++i) {
    ASSERT_EQ(UnzipGetEntry(zip, i, &entry), kUnzOk) << i;
    EXPECT_EQ(entry.name, utFromUtf8("entry" + std::to_string(i) + ".txt"));
  }
  // A record's place follows from the lengths in the one before it, so nothing behind the damage
  // can be reached. Asking for 3 again must fail the same way instead of stepping past it.
  for (int32_t i : {3, 4, 5, 3}) EXPECT_EQ(UnzipGetEntry(zip, i, &entry), kUnzCorrupt) << i;
  // From here on the first central record cannot be read either: an entry before the damaged one
  // that is reached without walking from the first entry still extracts.
  bytes[records[0] + 2] = '\7';
  char buffer[32];
  size_t length = sizeof buffer;
  // Works only if the failed requests left the reader's place among the good records; a restart
  // from entry 0 would now meet a spoilt signature.
  EXPECT_EQ(UnzipExtractToMemory(zip, 2, buffer, &length), kUnzOk);
  EXPECT_EQ(std::string(buffer, length), "data 2");
  EXPECT_EQ(UnzipGetEntry(zip, 4, &entry), kUnzCorrupt);
  UnzipCloseHandle(zip);
}

}  // namespace
