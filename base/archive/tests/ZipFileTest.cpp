/*
 * Builds small archives with the Zip functions and checks them from two sides. Header fields are
 * read straight from the bytes at fixed offsets, and outside programs (unzip, zipinfo, bsdtar,
 * gzip and a python3 script) must accept the result, so these have to be installed where the tests
 * run. A test creates an archive, sets options before the first entry, adds entries, ends with
 * ZipClose or ZipGetMemory, and only then looks at the output. Sources and archives lie in the
 * fixture's temporary directory. The error tests also pin down which failed calls still count when
 * the archive is closed.
 */
#include "ZipFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "TempDir.h"
#include "utUtf8Text.h"

namespace {

using testsupport::TempDirTest;

// Output and exit code of a command line.
struct RunResult {
  // Stays -1 when the command cannot be started, so a check for 0 fails in that case too.
  int status = -1;
  std::string output;
};

// Joins stderr to the output so that a failed check can print the tool's own message. It also
// means that a comparison with the exact output fails if the tool prints a warning.
RunResult RunCommand(const std::string& command) {
  RunResult result;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char chunk[4096];
  size_t n = 0;
  while ((n = fread(chunk, 1, sizeof(chunk), pipe)) > 0) result.output.append(chunk, n);
  // This is the wait status, not the bare exit code: on Linux an exit code of 1 arrives as 256.
  // Compare it with 0 only. The pipe is read to its end first, as a command still writing would
  // otherwise lose its reader.
  result.status = pclose(pipe);
  return result;
}

// Single quotes keep the shell from splitting at spaces or expanding $. The text itself must not
// contain a single quote, which would end the quoting early.
std::string Quote(const std::string& text) { return "'" + text + "'"; }

// Every reader accepts the archive; returns zipfile's listing (name|flags|time|size|csize|crc).
std::vector<std::string> CheckWithReaders(const std::filesystem::path& archive,
                                          const std::string& password = "") {
  const std::string path = Quote(archive.string());
  const std::string pw = password.empty() ? "" : " -P " + Quote(password);
  // The checks are EXPECT, not ASSERT, so one reader's refusal does not hide what the others say.
  // Only unzip and the script get the password; zipinfo and bsdtar just list the entries here.
  RunResult unzip = RunCommand("unzip -t" + pw + " " + path);
  EXPECT_EQ(unzip.status, 0) << unzip.output;
  RunResult zipinfo = RunCommand("zipinfo -v " + path);
  EXPECT_EQ(zipinfo.status, 0) << zipinfo.output;
  RunResult bsdtar = RunCommand("bsdtar -tvf " + path);
  EXPECT_EQ(bsdtar.status, 0) << bsdtar.output;
  RunResult python = RunCommand("python3 " + Quote(testsupport::testData("zipcheck.py").string()) + " " +
                                path + (password.empty() ? "" : " " + Quote(password)));
  EXPECT_EQ(python.status, 0) << python.output;
  std::vector<std::string> lines;
  std::istringstream in(python.output);
  // getline yields no extra empty line after a final newline, so the tests can take the number of
  // lines as the number of entries.
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string ReadAll(const std::filesystem::path& file) { return testsupport::TempDir::readFile(file); }

// Reads a little-endian value: the bytes 50 4B give 0x4B50. The casts to uint8_t matter where char
// is signed, since a byte such as 0xE9 would otherwise turn negative and set the upper bits. Both
// bytes must lie inside the string.
uint16_t Get16(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}
// The upper half is widened before the shift, because a uint16_t is promoted to int and a large
// value shifted by 16 would overflow it. The bytes 50 4B 03 04 give 0x4B50 | 0x0403 << 16 =
// 0x04034B50.
uint32_t Get32(const std::string& bytes, size_t at) {
  return Get16(bytes, at) | static_cast<uint32_t>(Get16(bytes, at + 2)) << 16;
}

// Gives the time as a DOS time field can hold it, in steps of two seconds: 21 / 2 * 2 = 20. The
// result follows the process's current time zone, so it must be called under the same TZ as the
// archive was written.
std::string LocalDosText(time_t t) {
  std::tm parts{};
  localtime_r(&t, &parts);
  char text[64];
  std::snprintf(text, sizeof(text), "%04d-%02d-%02d %02d:%02d:%02d", parts.tm_year + 1900, parts.tm_mon + 1,
                parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec / 2 * 2);
  return text;
}

// Sets access and write time alike, with no fraction of a second. It returns void because
// ASSERT_EQ needs that.
void SetWriteTime(const std::filesystem::path& file, time_t t) {
  struct timespec times[2] = {{t, 0}, {t, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

class ZipFileTest : public TempDirTest {
 protected:
  std::u16string Wide(const std::filesystem::path& p) const { return utFromUtf8(p.string()); }
  // A KMZ file's layout under the options: track.kml, the folder "photo" and one file in it.
  void WriteKmz(const std::filesystem::path& archive, uint32_t options, const std::filesystem::path& kml,
                const char16_t* photoName, const std::filesystem::path& photo) {
    // A failed assertion leaves only this method. The callers therefore wrap the call in
    // ASSERT_NO_FATAL_FAILURE, or they would go on to read an unfinished archive.
    ZipFile_S* zip = nullptr;
    ASSERT_EQ(ZipCreateFile(&zip, Wide(archive).c_str(), nullptr), kZipOk);
    ASSERT_EQ(ZipOptions(zip, options), kZipOk);
    ASSERT_EQ(ZipAddFile(zip, u"track.kml", Wide(kml).c_str()), kZipOk);
    ASSERT_EQ(ZipAddFolder(zip, u"photo"), kZipOk);
    ASSERT_EQ(ZipAddFile(zip, photoName, Wide(photo).c_str()), kZipOk);
    ASSERT_EQ(ZipClose(zip), kZipOk);
  }
};

// With options 0 the packed size equals the original size, and both stand in the local header. The
// fixed offsets below are those of that header: flags at 6, CRC at 14, sizes at 18 and 22, name
// length at 26, extra field length at 28.
TEST_F(ZipFileTest, KmzLayoutIsStoredWithRealSizesAndNoDescriptor) {
  const std::string kml = "<kml>track</kml>\n";
  const auto kmlPath = temp().writeFile("track.kml", kml);
  const auto photo = temp().writeFile("a.jpg", std::string(70000, 'x'));
  const time_t stamp = 1276609530;  // 2010-06-15 13:45:30 UTC
  SetWriteTime(kmlPath, stamp);
  const auto archive = tempPath() / "out.kmz";
  ASSERT_NO_FATAL_FAILURE(WriteKmz(archive, 0, kmlPath, u"photo\\a.jpg", photo));

  const std::string bytes = ReadAll(archive);
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(Get32(bytes, 0), 0x04034B50u);
  EXPECT_EQ(Get16(bytes, 6), 0u) << "flags of a stored file entry";
  EXPECT_EQ(Get32(bytes, 14), crc32(0, reinterpret_cast<const Bytef*>(kml.data()), kml.size()));
  EXPECT_EQ(Get32(bytes, 18), kml.size());
  EXPECT_EQ(Get32(bytes, 22), kml.size());
  EXPECT_EQ(Get16(bytes, 26), 9u);
  EXPECT_EQ(Get16(bytes, 28), 17u);
  // The next local header follows the data directly: no data descriptor.
  const size_t next = 30 + 9 + 17 + kml.size();
  // The header's fixed part takes 30 bytes, the name 9, the extra field 17 and the text 17, so the
  // next header is expected at 73. A descriptor in between would shift it.
  EXPECT_EQ(Get32(bytes, next), 0x04034B50u);
  EXPECT_EQ(Get16(bytes, next + 26), 6u);
  // The folder was added as "photo"; the slash at the end, which marks it as a folder, comes from
  // ZipAddFolder.
  EXPECT_EQ(bytes.substr(next + 30, 6), "photo/");

  const auto listing = CheckWithReaders(archive);
  ASSERT_EQ(listing.size(), 3u);
  // "track.kml|0|" is 12 characters long, so the search from 12 finds the bar after the time and
  // the comparison covers name, flags and time.
  EXPECT_EQ(listing[0].substr(0, listing[0].find('|', 12)), "track.kml|0|" + LocalDosText(stamp));
  EXPECT_EQ(listing[1].substr(0, 8), "photo/|0");
  // The name was passed with a backslash and must come out with a forward slash.
  EXPECT_EQ(listing[2].substr(0, 14), "photo/a.jpg|0|");
}

TEST_F(ZipFileTest, TheDeflateOptionCompressesFileEntriesOnly) {
  std::string kml;
  // The lines repeat after 89 rounds, which makes the text pack far below the quarter demanded
  // further down.
  for (int i = 0; i < 4000; ++i) kml += "<coordinates>8.0" + std::to_string(i % 89) + ",47.0</coordinates>\n";
  const auto kmlPath = temp().writeFile("track.kml", kml);
  const auto empty = temp().writeFile("empty.txt", "");
  const auto archive = tempPath() / "out.kmz";
  ASSERT_NO_FATAL_FAILURE(WriteKmz(archive, kZipOptionDeflate, kmlPath, u"photo\\empty.txt", empty));

  const std::string bytes = ReadAll(archive);
  ASSERT_GT(bytes.size(), 30u);
  EXPECT_EQ(Get16(bytes, 6), 0u) << "no data descriptor: the local header was rewritten";
  EXPECT_EQ(Get16(bytes, 8), 8u) << "deflated";
  EXPECT_EQ(Get32(bytes, 14), crc32(0, reinterpret_cast<const Bytef*>(kml.data()), kml.size()));
  // The packed size cannot be known beforehand, so it is taken from the header and then used to
  // find the folder's header. If the field were wrong, the signature check there would fail.
  const uint32_t packed = Get32(bytes, 18);
  EXPECT_LT(packed, kml.size() / 4);
  EXPECT_EQ(Get32(bytes, 22), kml.size());
  const size_t folder = 30 + 9 + 17 + packed;
  ASSERT_EQ(Get32(bytes, folder), 0x04034B50u);
  EXPECT_EQ(Get16(bytes, folder + 8), 0u) << "a folder stays stored";

  const auto listing = CheckWithReaders(archive);
  ASSERT_EQ(listing.size(), 3u);
  RunResult unpacked = RunCommand("unzip -p " + Quote(archive.string()) + " track.kml");
  // EXPECT_TRUE instead of EXPECT_EQ keeps a failure from printing thousands of lines; the byte
  // count is shown instead.
  EXPECT_TRUE(unpacked.output == kml) << "unzip -p gave " << unpacked.output.size() << " bytes";
}

// Runs one archive per time zone, among them one with summer time in force and one with an odd
// second. For EST5, 1700000001 is 17:13:21 local time: the hour field must hold 17, the seconds
// field 10, and the readers show second 20.
TEST_F(ZipFileTest, DosTimeIsLocalWithSecondsHalved) {
  struct Case {
    const char* zone;
    time_t stamp;
  };
  const Case cases[] = {
      {"UTC0", 1276597230}, {"CET-1CEST,M3.5.0,M10.5.0/3", 1276597230}, {"EST5", 1700000001}};
  for (const Case& c : cases) {
    testsupport::ScopedEnv tz("TZ", std::string(c.zone));
    // localtime_r need not look at TZ again by itself, so the C library is told of the new zone
    // before any time is converted.
    tzset();
    const auto file = temp().writeFile("f.txt", "abc");
    SetWriteTime(file, c.stamp);
    const auto archive = tempPath() / "t.zip";
    ZipFile_S* zip = nullptr;
    ASSERT_EQ(ZipCreateFileA(&zip, archive.c_str(), nullptr), kZipOk);
    ASSERT_EQ(ZipAddFileA(zip, "f.txt", file.c_str()), kZipOk);
    ASSERT_EQ(ZipClose(zip), kZipOk);
    const std::string bytes = ReadAll(archive);
    std::tm parts{};
    localtime_r(&c.stamp, &parts);
    // The time word at offset 10 keeps the halved seconds in its low five bits and the hour in its
    // top five.
    EXPECT_EQ(Get16(bytes, 10) & 0x1F, parts.tm_sec / 2) << c.zone;
    EXPECT_EQ(Get16(bytes, 10) >> 11, parts.tm_hour) << c.zone;
    const auto listing = CheckWithReaders(archive);
    ASSERT_EQ(listing.size(), 1u) << c.zone;
    EXPECT_EQ(listing[0].substr(0, 27), "f.txt|0|" + LocalDosText(c.stamp)) << c.zone;
  }
  // The last tz object is gone by now. Without this call the C library could keep the last case's
  // zone for the tests that follow.
  tzset();
}

// 2048 is flag bit 11, which declares a name to be UTF-8. The cases cover a surrogate pair that
// becomes one four-byte sequence, and a narrow name whose single byte E9 must become C3 A9. A pure
// ASCII name leaves the flag clear.
TEST_F(ZipFileTest, NonAsciiNamesCarryTheUtf8Flag) {
  struct Case {
    const char* label;
    bool wide;
    std::u16string wideName;
    std::string narrowName;
    std::string expected;  // UTF-8 name and flag bits
  };
  const Case cases[] = {
      {"wide accents", true, u"Caf\u00e9/na\u00efve.txt", "", "Caf\xC3\xA9/na\xC3\xAFve.txt|2048"},
      {"wide beyond BMP", true, u"\U0001F600.txt", "", "\xF0\x9F\x98\x80.txt|2048"},
      {"narrow code page", false, u"", "\xE9t\xE9.txt", "\xC3\xA9t\xC3\xA9.txt|2048"},
      {"plain ASCII", false, u"", "plain.txt", "plain.txt|0"},
  };
  for (const Case& c : cases) {
    const auto archive = tempPath() / "n.zip";
    ZipFile_S* zip = nullptr;
    ASSERT_EQ(ZipCreateFileA(&zip, archive.c_str(), nullptr), kZipOk);
    const int rc = c.wide ? ZipAddBuffer(zip, c.wideName.c_str(), "data", 4)
                          : ZipAddBufferA(zip, c.narrowName.c_str(), "data", 4);
    ASSERT_EQ(rc, kZipOk) << c.label;
    ASSERT_EQ(ZipClose(zip), kZipOk) << c.label;
    const auto listing = CheckWithReaders(archive);
    ASSERT_EQ(listing.size(), 1u) << c.label;
    EXPECT_EQ(listing[0].substr(0, c.expected.size()), c.expected) << c.label;
  }
}

// An empty file is a valid entry, while a missing file and a folder passed as a file are refused.
// Neither refusal lasts: ZipClose still succeeds and the listing holds the one good entry.
TEST_F(ZipFileTest, EmptyAndMissingSources) {
  const auto empty = temp().writeFile("empty.txt", "");
  const auto archive = tempPath() / "e.zip";
  ZipFile_S* zip = nullptr;
  ASSERT_EQ(ZipCreateFileA(&zip, archive.c_str(), nullptr), kZipOk);
  EXPECT_EQ(ZipAddFileA(zip, "empty.txt", empty.c_str()), kZipOk);
  EXPECT_EQ(ZipAddFileA(zip, "gone.txt", (tempPath() / "gone.txt").c_str()), kZipCannotOpen);
  EXPECT_EQ(ZipAddFileA(zip, "folder", tempPath().c_str()), kZipCannotOpen);
  ASSERT_EQ(ZipClose(zip), kZipOk);
  const auto listing = CheckWithReaders(archive);
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_EQ(listing[0].substr(0, 12), "empty.txt|0|");
  // The last 13 characters are size, packed size and CRC, and the CRC of no bytes is 0.
  EXPECT_EQ(listing[0].substr(listing[0].size() - 13), "|0|0|00000000");
}

TEST_F(ZipFileTest, PasswordEntriesKeepDescriptorAndDecrypt) {
  const std::string data(40000, 'q');
  const auto file = temp().writeFile("secret.txt", data);
  const auto archive = tempPath() / "p.zip";
  ZipFile_S* zip = nullptr;
  ASSERT_EQ(ZipCreateFileA(&zip, archive.c_str(), "pa55"), kZipOk);
  ASSERT_EQ(ZipAddFileA(zip, "secret.txt", file.c_str()), kZipOk);
  ASSERT_EQ(ZipAddBufferA(zip, "mem.txt", "hello", 5), kZipOk);
  ASSERT_EQ(ZipClose(zip), kZipOk);
  const std::string bytes = ReadAll(archive);
  // 9 is bit 0, encrypted, plus bit 3, data descriptor.
  EXPECT_EQ(Get16(bytes, 6), 9u);
  // The encryption header of 12 bytes counts as packed data: 40000 + 12 = 40012. The descriptor
  // therefore starts at 30 + 10 + 17 + 40012 = 40069.
  EXPECT_EQ(Get32(bytes, 18), data.size() + 12);
  const size_t descriptor = 30 + 10 + 17 + data.size() + 12;
  EXPECT_EQ(Get32(bytes, descriptor), 0x08074B50u);
  const auto listing = CheckWithReaders(archive, "pa55");
  ASSERT_EQ(listing.size(), 2u);
  EXPECT_EQ(listing[0].substr(0, 13), "secret.txt|9|");
  EXPECT_EQ(RunCommand("unzip -t -P wrong " + Quote(archive.string())).status == 0, false);
  // Two archives of the same content differ in their random encryption headers.
  const auto second = tempPath() / "p2.zip";
  ASSERT_EQ(ZipCreateFileA(&zip, second.c_str(), "pa55"), kZipOk);
  ASSERT_EQ(ZipAddFileA(zip, "secret.txt", file.c_str()), kZipOk);
  ASSERT_EQ(ZipClose(zip), kZipOk);
  // Byte 57 = 30 + 10 + 17 is where the encryption header starts; 11 of its 12 bytes are compared.
  EXPECT_NE(ReadAll(second).substr(57, 11), bytes.substr(57, 11));
}

TEST_F(ZipFileTest, MemoryOutputNeedsOneSpareByte) {
  ZipFile_S* zip = nullptr;
  ASSERT_EQ(ZipCreateBuffer(&zip, nullptr, 1 << 20, nullptr), kZipOk);
  ASSERT_EQ(ZipAddBufferA(zip, "a.txt", "abcdef", 6), kZipOk);
  ZipMapping_S mapping;
  void* base = nullptr;
  size_t length = 0;
  ASSERT_EQ(ZipGetMemory(zip, &base, &length, &mapping), kZipOk);
  ASSERT_NE(base, nullptr);
  // Copied out before ZipFreeMapping, after which base must no longer be used.
  const std::string image(static_cast<const char*>(base), length);
  ZipFreeMapping(mapping);
  temp().writeFile("m.zip", image);
  CheckWithReaders(tempPath() / "m.zip");

  struct Case {
    size_t size;
    int expected;
  };
  // Both sizes are taken from length before the first round, so it does no harm that ZipGetMemory
  // writes to length inside the loop.
  for (const Case& c : {Case{length, kZipMemoryTooSmall}, Case{length + 1, kZipOk}}) {
    std::vector<char> block(c.size);
    ASSERT_EQ(ZipCreateBuffer(&zip, block.data(), block.size(), nullptr), kZipOk);
    // The result is left unchecked because it depends on the block's size; the calls below show
    // the outcome.
    ZipAddBufferA(zip, "a.txt", "abcdef", 6);
    // With the caller's own block there is no mapping to hand over, so kZipNotMapping is the
    // answer when all fitted. The archive is finished all the same: the next entry gets
    // kZipFinished and ZipClose succeeds. In the block that is one byte too small, the error stays
    // through to ZipClose.
    EXPECT_EQ(ZipGetMemory(zip, &base, &length, nullptr), c.expected == kZipOk ? kZipNotMapping : c.expected)
        << c.size;
    EXPECT_EQ(ZipAddBufferA(zip, "b.txt", "x", 1), c.expected == kZipOk ? kZipFinished : kZipMemoryTooSmall)
        << c.size;
    EXPECT_EQ(ZipClose(zip), c.expected) << c.size;
    if (c.expected == kZipOk) {
      // Stops at byte 10 because the time fields begin there, and they may differ between two
      // archives.
      EXPECT_EQ(std::string(block.data(), image.size()).substr(0, 10), image.substr(0, 10));
    }
  }
  EXPECT_EQ(ZipCreateBuffer(&zip, nullptr, 0, nullptr), kZipMemoryTooSmall);
  // zip still held the pointer of the last closed archive, so this shows that a failed create sets
  // it to null.
  EXPECT_EQ(zip, nullptr);
}

TEST_F(ZipFileTest, HandleOutputCountsOffsetsFromFileStart) {
  const auto archive = tempPath() / "h.zip";
  const int fd = open(archive.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(write(fd, "PREFIX", 6), 6);
  ZipFile_S* zip = nullptr;
  ASSERT_EQ(ZipCreateHandle(&zip, fd, nullptr), kZipOk);
  ASSERT_EQ(ZipAddBufferA(zip, "x.txt", "12345", 5), kZipOk);
  ASSERT_EQ(ZipClose(zip), kZipOk);
  close(fd);
  const std::string bytes = ReadAll(archive);
  // The end record is 22 bytes long when it has no comment. Its field at 16 leads to the central
  // directory, whose first entry keeps the local header's offset at 42: here 6, the length of
  // "PREFIX".
  const size_t end = bytes.size() - 22;
  EXPECT_EQ(Get32(bytes, end), 0x06054B50u);
  const uint32_t central = Get32(bytes, end + 16);
  EXPECT_EQ(Get32(bytes, central + 42), 6u) << "local header offset from the file's start";
  CheckWithReaders(archive);
}

TEST_F(ZipFileTest, UnpositionableSourcesAndOutputs) {
  int source[2];
  ASSERT_EQ(pipe(source), 0);
  ASSERT_EQ(write(source[1], "piped data", 10), 10);
  // The write end must be closed before the entry is added, or reading the pipe would wait forever
  // for more data.
  close(source[1]);
  const auto archive = tempPath() / "s.zip";
  ZipFile_S* zip = nullptr;
  ASSERT_EQ(ZipCreateFileA(&zip, archive.c_str(), nullptr), kZipOk);
  EXPECT_EQ(ZipAddHandleA(zip, "piped.txt", source[0]), kZipOk);
  ASSERT_EQ(ZipClose(zip), kZipOk);
  close(source[0]);
  const auto listing = CheckWithReaders(archive);
  ASSERT_EQ(listing.size(), 1u);
  EXPECT_NE(listing[0].find("|10|10|"), std::string::npos) << listing[0];

  // Output into a pipe: sizes known in advance go into a data descriptor, unknown ones cannot.
  const auto piped = tempPath() / "piped.zip";
  // cat makes the output a real pipe, in which nothing can be rewritten, and still leaves a file
  // for the readers to check.
  FILE* cat = popen(("cat > " + Quote(piped.string())).c_str(), "w");
  ASSERT_NE(cat, nullptr);
  ASSERT_EQ(ZipCreateHandle(&zip, fileno(cat), nullptr), kZipOk);
  EXPECT_EQ(ZipAddBufferA(zip, "known.txt", "abc", 3), kZipOk);
  int unknown[2];
  ASSERT_EQ(pipe(unknown), 0);
  ASSERT_EQ(write(unknown[1], "zz", 2), 2);
  close(unknown[1]);
  // The refusal must leave no trace in the output, as the next entry is accepted and the listing
  // shows two entries.
  EXPECT_EQ(ZipAddHandleA(zip, "unknown.txt", unknown[0]), kZipSizeUnknown);
  close(unknown[0]);
  EXPECT_EQ(ZipAddBufferA(zip, "last.txt", "defg", 4), kZipOk);
  ASSERT_EQ(ZipClose(zip), kZipOk);
  // Waits for cat to end, so that the file is complete before it is read.
  pclose(cat);
  const auto pipedListing = CheckWithReaders(piped);
  ASSERT_EQ(pipedListing.size(), 2u);
  EXPECT_EQ(pipedListing[0].substr(0, 12), "known.txt|8|");
  EXPECT_EQ(pipedListing[1].substr(0, 11), "last.txt|8|");
}

TEST_F(ZipFileTest, PendingErrorAtCloseRemovesTheArchive) {
  const auto archive = tempPath() / "bad.zip";
  const auto sourcePath = temp().writeFile("w.txt", "content");
  // A handle open only for writing makes the read fail after the entry has been accepted for
  // adding, unlike a file that cannot be opened.
  const int writeOnly = open(sourcePath.c_str(), O_WRONLY);
  ASSERT_GE(writeOnly, 0);
  ZipFile_S* zip = nullptr;
  ASSERT_EQ(ZipCreateFileA(&zip, archive.c_str(), nullptr), kZipOk);
  ASSERT_EQ(ZipAddBufferA(zip, "ok.txt", "fine", 4), kZipOk);
  EXPECT_EQ(ZipAddHandleA(zip, "unreadable.txt", writeOnly), kZipReadFailed);
  // The failed entry was the last one, so its error is still pending: ZipClose reports it and
  // deletes the file, although ok.txt was written without trouble.
  EXPECT_EQ(ZipClose(zip), kZipReadFailed);
  close(writeOnly);
  EXPECT_FALSE(std::filesystem::exists(archive));

  // A later good entry clears the error; the failed entry's bytes are gone.
  const int again = open(sourcePath.c_str(), O_WRONLY);
  ASSERT_EQ(ZipCreateFileA(&zip, archive.c_str(), nullptr), kZipOk);
  EXPECT_EQ(ZipAddHandleA(zip, "unreadable.txt", again), kZipReadFailed);
  ASSERT_EQ(ZipAddBufferA(zip, "ok.txt", "fine", 4), kZipOk);
  ASSERT_EQ(ZipClose(zip), kZipOk);
  close(again);
  EXPECT_EQ(Get32(ReadAll(archive), 0), 0x04034B50u);
  EXPECT_EQ(CheckWithReaders(archive).size(), 1u);
}

TEST_F(ZipFileTest, ThirtyTwoBitLimitsAreRefused) {
  // A sparse source past 4 GiB is refused before anything is written.
  const auto big = tempPath() / "big.bin";
  {
    const int fd = open(big.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    // 0x100000000 is one more than a 32-bit size field can hold. Extending the file this way
    // writes no data, so the test stays quick.
    ASSERT_EQ(ftruncate(fd, 0x100000000LL), 0);
    close(fd);
  }
  const auto archive = tempPath() / "l.zip";
  ZipFile_S* zip = nullptr;
  ASSERT_EQ(ZipCreateFileA(&zip, archive.c_str(), nullptr), kZipOk);
  EXPECT_EQ(ZipAddFileA(zip, "big.bin", big.c_str()), kZipTooLarge);
  ASSERT_EQ(ZipAddBufferA(zip, "small.txt", "s", 1), kZipOk);
  ASSERT_EQ(ZipClose(zip), kZipOk);
  EXPECT_LT(std::filesystem::file_size(archive), 200u);
  CheckWithReaders(archive);

  // An archive starting just below 4 GiB in its output cannot take an entry.
  const auto late = tempPath() / "late.zip";
  const int fd = open(late.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(fd, 0);
  // 0xFFFFFFF0 is 16 bytes short of 4 GiB, so not even the 30 bytes of a local header fit below
  // the limit.
  ASSERT_EQ(lseek(fd, 0xFFFFFFF0LL, SEEK_SET), 0xFFFFFFF0LL);
  ASSERT_EQ(ZipCreateHandle(&zip, fd, nullptr), kZipOk);
  EXPECT_EQ(ZipAddBufferA(zip, "x.txt", "0123456789", 10), kZipTooLarge);
  EXPECT_EQ(ZipClose(zip), kZipTooLarge);
  close(fd);

  // 65,535 entries fit; the next is refused.
  ASSERT_EQ(ZipCreateBuffer(&zip, nullptr, 8u << 20, nullptr), kZipOk);
  // Folders carry no data, which keeps the archive small: 8 MiB leaves about 128 bytes for each of
  // the 65,535 entries.
  for (int i = 0; i < 65535; ++i) {
    ASSERT_EQ(ZipAddFolderA(zip, std::to_string(i).c_str()), kZipOk) << i;
  }
  EXPECT_EQ(ZipAddFolderA(zip, "one-more"), kZipTooLarge);
  void* base = nullptr;
  size_t length = 0;
  ZipMapping_S mapping;
  // The refused folder does not spoil the archive, which can still be finished. The end record's
  // 16-bit count at offset 10 then holds its highest value.
  ASSERT_EQ(ZipGetMemory(zip, &base, &length, &mapping), kZipOk);
  const std::string tail(static_cast<const char*>(base) + length - 22, 22);
  EXPECT_EQ(Get16(tail, 10), 65535u);
  ZipFreeMapping(mapping);
}

// Refused arguments leave no pending error: after all the bad calls here the final ZipClose
// succeeds. A name may have 259 bytes at most, and a null or empty source is refused in
// ZipAddBufferA, unlike an empty file in ZipAddFileA.
TEST_F(ZipFileTest, BadArguments) {
  ZipFile_S* zip = nullptr;
  EXPECT_EQ(ZipAddBufferA(nullptr, "a", "b", 1), kZipBadArgument);
  EXPECT_EQ(ZipClose(nullptr), kZipBadArgument);
  EXPECT_EQ(ZipOptions(nullptr, 0), kZipBadArgument);
  EXPECT_EQ(ZipCreate(&zip, nullptr, 0, 3, nullptr), kZipBadArgument);
  // Missing parent folders are not created; the call fails instead.
  EXPECT_EQ(ZipCreateFileA(&zip, (tempPath() / "no/such/dir.zip").c_str(), nullptr), kZipCannotOpen);
  ASSERT_EQ(ZipCreateBuffer(&zip, nullptr, 1 << 16, nullptr), kZipOk);
  struct Case {
    const char* label;
    std::string name;
    const void* data;
    size_t size;
    int expected;
  };
  const Case cases[] = {
      {"empty name", "", "x", 1, kZipBadArgument},
      {"260 bytes", std::string(260, 'n'), "x", 1, kZipBadArgument},
      {"259 bytes", std::string(259, 'n'), "x", 1, kZipOk},
      {"null memory", "a", nullptr, 1, kZipBadArgument},
      {"size 0", "a", "x", 0, kZipBadArgument},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ZipAddBufferA(zip, c.name.c_str(), c.data, c.size), c.expected) << c.label;
  EXPECT_EQ(ZipAddBufferA(zip, nullptr, "x", 1), kZipBadArgument);
  EXPECT_EQ(ZipOptions(zip, 1), kZipBadArgument);
  EXPECT_EQ(ZipOptions(zip, kZipOptionGzip), kZipBadArgument) << "gzip only before the first entry";
  EXPECT_EQ(ZipOptions(zip, 0), kZipOk);
  EXPECT_EQ(ZipClose(zip), kZipOk);
}

TEST_F(ZipFileTest, GzipOptionWritesOneMember) {
  std::string data;
  for (int i = 0; i < 20000; ++i) data += "line " + std::to_string(i % 97) + "\n";
  const auto file = temp().writeFile("track.gpx", data);
  const auto archive = tempPath() / "track.gpx.gz";
  ZipFile_S* zip = nullptr;
  ASSERT_EQ(ZipCreateFileA(&zip, archive.c_str(), nullptr), kZipOk);
  ASSERT_EQ(ZipOptions(zip, kZipOptionGzip), kZipOk);
  ASSERT_EQ(ZipAddFileA(zip, "track.gpx", file.c_str()), kZipOk);
  // A gzip output takes a single entry. The second is turned down with kZipFinished, and ZipClose
  // still succeeds.
  EXPECT_EQ(ZipAddBufferA(zip, "more", "x", 1), kZipFinished);
  ASSERT_EQ(ZipClose(zip), kZipOk);
  EXPECT_LT(std::filesystem::file_size(archive), data.size() / 4);
  RunResult test = RunCommand("gzip -t " + Quote(archive.string()));
  EXPECT_EQ(test.status, 0) << test.output;
  RunResult unpacked = RunCommand("gzip -dc " + Quote(archive.string()));
  EXPECT_TRUE(unpacked.output == data) << "gzip -dc gave " << unpacked.output.size() << " bytes";
  RunResult named = RunCommand("gzip -lN " + Quote(archive.string()));
  EXPECT_NE(named.output.find("track.gpx"), std::string::npos) << named.output;
}

}  // namespace
