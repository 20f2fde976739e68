/*
 * Checks the reading of logger files, which come in two kinds: session files made of 64-byte
 * records and copies of a logger's flash memory. ReadLogFile looks at the name and the content,
 * then reads records itself or hands sectors to the flash decoder, and both ways append to a
 * LogRecordList. Session files are built in memory by the helpers, while flash copies come from
 * the test data folder and are checked against a decode of the whole copy in one go. Progress and
 * cancelling are tested through the same call.
 */
#include "wayfarn/RawBinRecords.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "CancelScope.h"
#include "FlashLogDecoder.h"
#include "LogRecord.h"
#include "TempDir.h"
#include "wayfarn/V9kLogRecord.h"
#include "utFiles.h"

namespace {

// Writes the lowest count bytes of the value, least significant first. The text must already reach
// to at + count, as nothing is appended here.
void Put(std::string& bytes, size_t at, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A 64-byte record with the tag and the position in ddmm.mmmm.
std::string Record(char tag, double latDM, double lonDM, int32_t time = 1273672980) {
  std::string bytes(V9kLogRecord::kSize, '\0');
  bytes[1] = tag;
  // The fields lie without padding: milliseconds at 2, latitude at 4, longitude at 12, time at 20,
  // speed at 24 and height at 28. Fields not set here stay zero.
  Put(bytes, 2, 250, 2);
  Put(bytes, 4, std::bit_cast<uint64_t>(latDM), 8);
  // bit_cast copies the bit pattern of the double; a plain conversion to an integer would lose the
  // fraction, such as the .5 in 2503.5.
  Put(bytes, 12, std::bit_cast<uint64_t>(lonDM), 8);
  Put(bytes, 20, static_cast<uint32_t>(time), 4);
  Put(bytes, 24, std::bit_cast<uint32_t>(36.5f), 4);
  Put(bytes, 28, std::bit_cast<uint32_t>(120.25f), 4);
  return bytes;
}

class RawBinRecordsTest : public testsupport::TempDirTest {
 protected:
  // Calls the record reader directly, so neither the file name nor the choice between the two
  // kinds plays a part. The caller passes the list in so that it can look at the records
  // afterwards.
  std::vector<uint16_t> Reasons(const std::string& bytes, LogRecordList& records) {
    const auto path = temp().writeFile("log.BIN", bytes);
    std::FILE* file = utFileOpen(path.u16string().c_str(), u"rb");
    RawBinRecords::ReadBinRecords(file, records);
    utFileClose(file);
    std::vector<uint16_t> reasons;
    for (int i = 0; i < records.Count(); ++i) reasons.push_back(records.GetAt(i).reason);
    return reasons;
  }
};

TEST_F(RawBinRecordsTest, TagsAndPendingMarksGiveTheReasons) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<uint16_t> reasons;
  };
  // R, M and N are marks: they add no record of their own, even with a position, but set the
  // reason of the next record that is kept. M (64) beats N (32), which beats R (16), and the mark
  // replaces the record's own reason, so R then T gives 16, not 17. A record is dropped when both
  // coordinates are 0; a single 0 is a real position. A length that is no multiple of 64 yields
  // nothing.
  const Case cases[] = {
      {"R then T", Record('R', 2503.5, 12130.0) + Record('T', 2503.5, 12130.0), {16}},
      {"N, M then S: M wins", Record('N', 1, 1) + Record('M', 1, 1) + Record('S', 2503.5, 12130.0), {64}},
      {"M, N then T: M wins whatever the order", Record('M', 1, 1) + Record('N', 1, 1) + Record('T', 2503.5, 12130.0),
       {64}},
      {"N then R: N wins", Record('N', 1, 1) + Record('R', 1, 1) + Record('T', 2503.5, 12130.0), {32}},
      {"the marks are used up by the record they mark",
       Record('M', 1, 1) + Record('T', 2503.5, 12130.0) + Record('R', 1, 1) + Record('S', 2503.5, 12130.0), {64, 16}},
      {"a mark waits over a record without position",
       Record('R', 1, 1) + Record('T', 0.0, 0.0) + Record('D', 2503.5, 12130.0), {16}},
      {"the equator and the prime meridian count", Record('B', 0.0, 12130.0) + Record('T', 2503.5, 0.0), {8, 1}},
      {"other tags give no reason", Record('x', 2503.5, 12130.0), {0}},
      {"not whole records", Record('T', 2503.5, 12130.0) + "abc", {}},
      {"empty", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogRecordList records;
    EXPECT_EQ(Reasons(c.bytes, records), c.reasons);
  }
}

TEST_F(RawBinRecordsTest, ARecordCarriesItsFields) {
  LogRecordList records;
  ASSERT_EQ(Reasons(Record('T', -2530.5, 12130.0), records).size(), 1u);
  const LogRecord& record = records.GetAt(0);
  // 2530.5 is 25 degrees and 30.5 minutes, so the value is 25 + 30.5 / 60 = 25.508333, and the
  // sign covers degrees and minutes alike. For the longitude, 12130.0 gives 121 + 30 / 60 = 121.5.
  EXPECT_NEAR(record.latitude, -25.508333333, 1e-8);
  EXPECT_DOUBLE_EQ(record.longitude, 121.5);
  EXPECT_EQ(record.time, 1273672980u);
  EXPECT_EQ(record.milliseconds, 250);
  EXPECT_FLOAT_EQ(record.speed, 36.5f);
  EXPECT_FLOAT_EQ(record.height, 120.25f);
}

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A file that cannot be opened gives an empty vector and no error, so a missing data file shows up
// only in the checks that use the bytes.
std::vector<uint8_t> Dump(const char* name) {
  std::ifstream in(std::filesystem::path(LOGGER_TEST_DATA) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(RawBinRecordsTest, TheNameAndTheContentTellSessionFilesFromFlashCopies) {
  const std::vector<uint8_t> records = Bytes(Record('T', 2530.5, 12130.0) + Record('S', 2530.5, 12130.0));
  const std::vector<uint8_t> dump = Dump("mtk_logger.bin");
  std::vector<uint8_t> partRecord = records;
  // 127 bytes, one short of two records.
  partRecord.pop_back();
  struct Case {
    const char* name;
    const char16_t* path;
    // Held by reference so that the dumps are not copied. The {} of the empty case makes a
    // temporary that lives as long as the array only because the struct is initialised as an
    // aggregate with braces; a constructor would end that.
    const std::vector<uint8_t>& content;
    bool session;
  };
  // A session file needs three things together: a name that begins with six digits, the extension
  // BIN in any case, and content made of whole valid records. The name is what follows the last
  // slash or backslash, so a folder called BIN or BINGO has no say.
  const Case cases[] = {
      {"a session file", u"/trip/10051201.BIN", records, true},
      {"its copy in lower case", u"/trip/10051201.bin", records, true},
      {"a Windows path", u"C:\\trip\\991231A.Bin", records, true},
      {"a flash dump named .bin", u"/trip/mtk_logger.bin", dump, false},
      {"a flash dump named as a session", u"/trip/10051201.BIN", dump, false},
      {"records under another name", u"/trip/x.bin", records, false},
      {"no date digits", u"/trip/1005AB01.BIN", records, false},
      {"not whole records", u"/trip/10051201.BIN", partRecord, false},
      {"empty", u"/trip/10051201.BIN", {}, false},
      {"another extension", u"/BIN/100512.dat", records, false},
      {"a flash copy in a folder whose name holds BIN", u"/home/BINGO/trip/mtk_logger.bin", dump, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RawBinRecords::IsSessionFile(utWString_C(c.path), c.content, c.content.size()), c.session)
        << c.name;
}

TEST_F(RawBinRecordsTest, ALoggersFlashDumpNamedBinIsDecodedAsFlash) {
  // Read a sector at a time, every record is the one the whole copy gives (the GR-245 copy tells its
  // layout by a model marker).
  for (const char* name : {"mtk_logger.bin", "mtk_logger_m241.bin", "mtk_logger_gp245.bin"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> dump = Dump(name);
    LogRecordList direct;
    // Decoding the whole copy at once gives the reference for the reads below.
    const int expected = direct.LoadFromMemory(dump.data(), dump.size());
    ASSERT_GT(expected, 100);
    // The second name looks like a session file, so here only the content can send the copy to the
    // flash decoder.
    for (const char* as : {"mtk_logger.bin", "100512A.BIN"}) {
      const auto copy = temp().path() / as;
      // copy_file throws when the target exists, and both names are used again for each of the
      // three dumps.
      std::filesystem::remove(copy);
      std::filesystem::copy_file(std::filesystem::path(LOGGER_TEST_DATA) / name, copy);
      LogRecordList records;
      EXPECT_EQ(RawBinRecords::ReadLogFile(utWString_C(copy.u16string().c_str()), records), expected) << as;
      ASSERT_EQ(records.Count(), expected);
      for (int i = 0; i < expected; ++i) {
        // Equality is exact, floating-point fields included, because both ways decode the same
        // bytes and should not differ even by rounding.
        ASSERT_EQ(records.GetAt(i).time, direct.GetAt(i).time) << as << " record " << i;
        ASSERT_EQ(records.GetAt(i).latitude, direct.GetAt(i).latitude) << as << " record " << i;
        ASSERT_EQ(records.GetAt(i).height, direct.GetAt(i).height) << as << " record " << i;
      }
    }
  }
}

TEST_F(RawBinRecordsTest, AnErasedSectorEndsAFlashCopyReadEitherWay) {
  for (const char* name : {"mtk_logger.bin", "mtk_logger_m241.bin"}) {
    SCOPED_TRACE(name);
    const std::vector<uint8_t> dump = Dump(name);
    LogRecordList logged;
    const int expected = logged.LoadFromMemory(dump.data(), dump.size());
    ASSERT_GT(expected, 100);
    std::vector<uint8_t> extended = dump;
    // Flash that was erased reads as FF. A full second copy of the dump follows the erased sector,
    // so a decoder that went on past it would return more than the expected number of records.
    extended.insert(extended.end(), FlashLogDecoder::kSectorSize, 0xFF);
    extended.insert(extended.end(), dump.begin(), dump.end());
    LogRecordList direct;
    EXPECT_EQ(direct.LoadFromMemory(extended.data(), extended.size()), expected);
    const auto path = temp().writeFile("erased.dump", std::string(extended.begin(), extended.end()));
    LogRecordList records;
    EXPECT_EQ(RawBinRecords::ReadLogFile(utWString_C(path.u16string().c_str()), records), expected);
    ASSERT_EQ(records.Count(), expected);
    // With the count equal, the time of the last record shows that the list ends where the
    // unextended dump does.
    EXPECT_EQ(records.GetAt(expected - 1).time, logged.GetAt(expected - 1).time);
  }
}

// Before record i of n the read tells i x 100 / n, each time that grew.
TEST_F(RawBinRecordsTest, AReadTellsItsProgressOnlyWhenThePercentageGrows) {
  struct Case {
    int records;
    int firstAt;  // the record before which the first percentage is told
    int firstPercent;
    size_t told;
  };
  // With 250 records, 3 x 100 / 250 = 1 is the first whole percent, and 1 to 99 make 99 calls.
  // With 50 the steps are 2, 4 up to 98, so 49 calls. A single record stays at 0 x 100 / 1 = 0,
  // which is no growth, so nothing is told.
  const Case cases[] = {{250, 3, 1, 99}, {50, 1, 2, 49}, {1, 0, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.records);
    std::string log;
    for (int i = 0; i < c.records; ++i) log += Record('T', 2503.5, 12130.0);
    const auto path = temp().writeFile("trip/10051201.BIN", log);
    LogRecordList records;
    std::vector<std::pair<int, int>> told;  // percentage, records read before it
    // The callback looks at the list while it is being filled; its count is then the number of
    // records read so far, which is how firstAt is checked.
    EXPECT_EQ(RawBinRecords::ReadLogFile(utWString_C(path.u16string().c_str()), records,
                                         [&](int percent) { told.emplace_back(percent, records.Count()); }),
              c.records);
    ASSERT_EQ(told.size(), c.told);
    if (told.empty()) continue;
    EXPECT_EQ(told.front(), std::make_pair(c.firstPercent, c.firstAt));
    for (size_t i = 1; i < told.size(); ++i) EXPECT_GT(told[i].first, told[i - 1].first);
    // The percentage is worked out before a record is read, so even the last one stays below 100,
    // and a caller must not wait for 100 to know that the read is over.
    EXPECT_LT(told.back().first, 100);
  }
}

TEST_F(RawBinRecordsTest, AFlashCopyGoesThroughTheFlashDecoder) {
  const auto copy = temp().path() / "m241.dump";
  // The extension .dump rules out a session file, so the content goes to the flash decoder.
  std::filesystem::copy_file(std::filesystem::path(LOGGER_TEST_DATA) / "mtk_logger_m241.bin", copy);
  LogRecordList records;
  const int count = RawBinRecords::ReadLogFile(utWString_C(copy.u16string().c_str()), records);
  EXPECT_GT(count, 0);
  EXPECT_EQ(count, records.Count());
  LogRecordList direct;
  // A file that cannot be opened gives -1, which sets it apart from a log without records.
  EXPECT_EQ(RawBinRecords::ReadLogFile(utWString_C(u"/no/such/file"), direct), -1);
}

// A Cancel or a quit during the read (the thread's CancelScope set) ends it before the next
// record or sector, for both kinds of file: here once a tenth of the session records is read, and
// before the first sector of the flash copy (which is one sector long).
TEST_F(RawBinRecordsTest, ACancelEndsTheReadBeforeTheNextRecord) {
  std::string log;
  for (int i = 0; i < 250; ++i) log += Record('T', 2503.5, 12130.0);
  const auto session = temp().writeFile("trip/10051201.BIN", log);
  const auto flash = temp().path() / "m241.dump";
  std::filesystem::copy_file(std::filesystem::path(LOGGER_TEST_DATA) / "mtk_logger_m241.bin", flash);
  struct Case {
    std::filesystem::path path;
    int cancelAtPercent;  // -1: before the read
  };
  for (const Case& c : {Case{session, 10}, Case{flash, -1}}) {
    SCOPED_TRACE(c.path.filename().string());
    LogRecordList whole;
    // Read before the scope below exists, so this full read cannot be cancelled and gives the
    // count to compare with.
    const int all = RawBinRecords::ReadLogFile(utWString_C(c.path.u16string().c_str()), whole);
    ASSERT_GT(all, 0);
    std::atomic<bool> cancel{c.cancelAtPercent < 0};
    // The scope holds a pointer to the flag, so the flag is declared first and outlives it.
    const CancelScope scope(&cancel);
    LogRecordList records;
    int readWhenCancelled = 0;
    EXPECT_EQ(RawBinRecords::ReadLogFile(utWString_C(c.path.u16string().c_str()), records,
                                         [&](int percent) {
                                           // Only the first call at or above the limit gets past
                                           // this line, so the count is taken once. For the
                                           // session file that is 10 percent, told before record
                                           // 25 of 250 (25 x 100 / 250), with 25 records in the
                                           // list. For the flash copy the flag is already set and
                                           // the count stays 0.
                                           if (percent < c.cancelAtPercent || cancel) return;
                                           cancel = true;
                                           readWhenCancelled = records.Count();
                                         }),
              RawBinRecords::kReadCancelled);
    // Records read before the cancel stay in the list, and none is added after it. A caller that
    // gets kReadCancelled therefore has to expect a partly filled list.
    EXPECT_EQ(records.Count(), readWhenCancelled);
    EXPECT_LT(records.Count(), all);
  }
}

}  // namespace
