/*
 * Builds 64-byte records in memory and checks what RawBinRecords makes of them: the reasons, the
 * converted fields, the choice of decoder by file name, and the results for a flash copy and a
 * missing file. Record and Put lay out the bytes; Reasons writes them to a temporary file, has it
 * decoded and returns the reasons, leaving the records with the caller.
 */
#include "RawBinRecords.h"

#include <gtest/gtest.h>

#include <bit>
#include <string>
#include <vector>

#include "LogRecord.h"
#include "TempDir.h"
#include "V9kLogRecord.h"
#include "utFiles.h"

namespace {

// Stores the low count bytes of value, lowest first, so 250 in two bytes becomes FA 00. The string
// must already reach that far, as nothing is grown here.
void Put(std::string& bytes, size_t at, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

// A 64-byte record with the tag and the position in ddmm.mmmm.
std::string Record(char tag, double latDM, double lonDM, int32_t time = 1273672980) {
  // The tag is at byte 1, the milliseconds at 2, latitude at 4, longitude at 12, time at 20, speed
  // at 24 and height at 28; the bytes not set here stay zero.
  std::string bytes(V9kLogRecord::kSize, '\0');
  bytes[1] = tag;
  Put(bytes, 2, 250, 2);
  Put(bytes, 4, std::bit_cast<uint64_t>(latDM), 8);
  Put(bytes, 12, std::bit_cast<uint64_t>(lonDM), 8);
  Put(bytes, 20, static_cast<uint32_t>(time), 4);
  Put(bytes, 24, std::bit_cast<uint32_t>(36.5f), 4);
  Put(bytes, 28, std::bit_cast<uint32_t>(120.25f), 4);
  return bytes;
}

class RawBinRecordsTest : public testsupport::TempDirTest {
 protected:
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
  // A mark such as R, N or M adds no record of its own; its reason replaces that of the next kept
  // record, so R then T gives only 16 although T alone gives 1. A position counts as missing when
  // both coordinates are 0, not when one is. A length that is no multiple of 64 voids the whole
  // file: 67 bytes give no record, not even the first.
  const Case cases[] = {
      {"R then T", Record('R', 2503.5, 12130.0) + Record('T', 2503.5, 12130.0), {16}},
      {"N, M then S: the last mark wins", Record('N', 1, 1) + Record('M', 1, 1) + Record('S', 2503.5, 12130.0), {64}},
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
  // -2530.5 is 25 degrees and 30.5 minutes south: 30.5 / 60 is 0.508333, hence -25.508333. In the
  // same way 12130.0 is 121 + 30 / 60 = 121.5.
  EXPECT_NEAR(record.latitude, -25.508333333, 1e-8);
  EXPECT_DOUBLE_EQ(record.longitude, 121.5);
  EXPECT_EQ(record.time, 1273672980u);
  EXPECT_EQ(record.milliseconds, 250);
  EXPECT_FLOAT_EQ(record.speed, 36.5f);
  EXPECT_FLOAT_EQ(record.height, 120.25f);
}

TEST_F(RawBinRecordsTest, TheFileNamesExtensionChoosesTheDecoder) {
  struct Case {
    const char16_t* path;
    bool session;
  };
  // Only the suffix of the file name counts, in either case of letters; a folder called BIN or
  // BINARY does not make a session file.
  const Case cases[] = {{u"/trip/10051201.BIN", true},
                        {u"/trip/10051201.bin", true},
                        {u"/BIN/flash.dat", false},
                        {u"/trip/BINARY/copy", false},
                        {u"C:\\trip\\x.Bin", true}};
  for (const Case& c : cases) EXPECT_EQ(RawBinRecords::IsSessionFile(utWString_C(c.path)), c.session);
}

TEST_F(RawBinRecordsTest, AFlashCopyGoesThroughTheFlashDecoder) {
  // The copy must not end in .bin as its source does, or it would be taken for a session file.
  const auto copy = temp().path() / "m241.dump";
  std::filesystem::copy_file(std::filesystem::path(LOGGER_TEST_DATA) / "mtk_logger_m241.bin", copy);
  LogRecordList records;
  const int count = RawBinRecords::ReadLogFile(utWString_C(copy.u16string().c_str()), records);
  EXPECT_GT(count, 0);
  EXPECT_EQ(count, records.Count());
  LogRecordList direct;
  // A file that cannot be opened gives -1, not a count of 0.
  EXPECT_EQ(RawBinRecords::ReadLogFile(utWString_C(u"/no/such/file"), direct), -1);
}

}  // namespace
