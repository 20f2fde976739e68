#include "wayfarn/V9kBinFile.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "FlashLogDecoder.h"
#include "wayfarn/tests/TravelProjectFixture.h"
#include "wayfarn/V9kLogRecord.h"
#include "utFileTime.h"
#include "utFiles.h"
#include "vrkWayPointOps.h"

namespace {

using namespace trip_test;

constexpr int32_t k20100512 = 1273672980;  // 2010-05-12 14:03:00 UTC

// One record as the logger writes it; positions in ddmm.mmmm.
struct Rec {
  char mark;
  double latDM;
  double lonDM;
  int32_t time;
  float speed = 20.0f;
  uint16_t ms = 0;
};

void Put(std::string& bytes, size_t at, uint64_t value, int count) {
  for (int i = 0; i < count; ++i) bytes[at + static_cast<size_t>(i)] = static_cast<char>(value >> (8 * i));
}

std::string Encode(const Rec& r) {
  std::string bytes(V9kLogRecord::kSize, '\x5a');  // unused bytes hold junk
  bytes[1] = r.mark;
  Put(bytes, 2, r.ms, 2);
  Put(bytes, 4, std::bit_cast<uint64_t>(r.latDM), 8);
  Put(bytes, 12, std::bit_cast<uint64_t>(r.lonDM), 8);
  Put(bytes, 20, static_cast<uint32_t>(r.time), 4);
  Put(bytes, 24, std::bit_cast<uint32_t>(r.speed), 4);
  Put(bytes, 28, std::bit_cast<uint32_t>(123.5f), 4);
  Put(bytes, 32, std::bit_cast<uint32_t>(7.25f), 4);
  Put(bytes, 36, static_cast<uint16_t>(int16_t{-64}), 2);
  Put(bytes, 38, 128, 2);
  Put(bytes, 40, 32, 2);
  return bytes;
}

std::string Encode(const std::vector<Rec>& records) {
  std::string bytes;
  for (const Rec& r : records) bytes += Encode(r);
  return bytes;
}

// A flash copy of one sector of records of time, latitude and longitude (degrees), each with its
// "*" and checksum; a record marked bad gets an extra byte before its "*" and a wrong checksum.
struct FlashRec {
  uint32_t time;
  double latitude;
  double longitude;
  bool bad = false;
};

std::string FlashCopy(const std::vector<FlashRec>& records) {
  constexpr uint32_t kTimeAndPosition = 0x0D;  // UTC, latitude, longitude
  std::string bytes(FlashLogDecoder::kSectorSize, '\xff');
  Put(bytes, 2, kTimeAndPosition, 4);
  Put(bytes, 508, 0xBBBBBBBBu, 4);
  size_t at = FlashLogDecoder::kHeaderSize;
  for (const FlashRec& r : records) {
    std::string fields(20, '\0');
    Put(fields, 0, r.time, 4);
    Put(fields, 4, std::bit_cast<uint64_t>(r.latitude), 8);
    Put(fields, 12, std::bit_cast<uint64_t>(r.longitude), 8);
    if (r.bad) fields += '\x01';
    uint8_t sum = r.bad ? 0x5A : 0;
    for (const char c : fields) sum ^= static_cast<uint8_t>(c);
    fields += '*';
    fields += static_cast<char>(sum);
    bytes.replace(at, fields.size(), fields);
    at += fields.size();
  }
  return bytes;
}

class V9kBinFileTest : public TravelProjectFixture {
 protected:
  // Writes the bytes to a file and reads it back with the reader.
  int32_t Read(const std::string& bytes, LogPointList& points, V9kReadNotes_S& notes) {
    const std::string path = temp().writeFile("run" + std::to_string(++files_) + ".BIN", bytes).string();
    std::FILE* file = utFileOpen(utFromUtf8(path).c_str(), u"rb");
    EXPECT_NE(file, nullptr);
    const int32_t result = ReadV9kBinFile(*project_, lineType_, lines_, file, points, &notes);
    utFileClose(file);
    return result;
  }
  // Reads the records into a trip of their own, named after the case.
  int32_t ReadInNewTrip(const std::string& name, const std::vector<Rec>& records, V9kReadNotes_S& notes) {
    OpenProject(name + ".db");
    lines_.RemoveAll();
    LogPointList points(false);
    return Read(Encode(records), points, notes);
  }

  utList_C<vrkLine_C*> lines_;
  int files_ = 0;
};

TEST(V9kLogRecordTest, DegreesAndMinutesBecomeDegrees) {
  const struct {
    double dm;
    double degrees;
  } cases[] = {{2503.5, 25.058333333}, {-12130.0, -121.5}, {0.0, 0.0}, {30.0, 0.5},
               {-4.5, -0.075},         {9000.0, 90.0}};
  for (const auto& c : cases) EXPECT_NEAR(V9kLogRecord::DegreesFromDM(c.dm), c.degrees, 1e-8) << c.dm;
}

TEST(V9kLogRecordTest, APositionIsMissingOnlyWhenBothValuesAreZeroOrItIsNotOnTheGlobe) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* name;
    double lat;
    double lon;
    bool kept;
  } cases[] = {{"north east", 25.0, 121.5, true},
               {"south west", -33.9, -70.6, true},
               {"equator", 0.0, 32.5, true},
               {"prime meridian", 51.47, 0.0, true},
               {"no fix", 0.0, 0.0, false},
               {"negative zero", -0.0, 0.0, false},
               {"poles", -90.0, 180.0, true},
               {"latitude over 90", 90.01, 10.0, false},
               {"longitude under -180", 10.0, -180.01, false},
               {"NaN latitude", nan, 10.0, false},
               {"NaN longitude", 10.0, nan, false},
               {"infinite", inf, 10.0, false}};
  for (const auto& c : cases) {
    LogPoint p;
    p.latitude = c.lat;
    p.longitude = c.lon;
    EXPECT_EQ(V9kLogRecord::HasPosition(p), c.kept) << c.name;
  }
}

TEST_F(V9kBinFileTest, RecordsBecomePointsInBothHemispheresAndOnTheZeroLines) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const int32_t t = k20100512;
  const std::vector<Rec> records = {
      {0, 2503.5, 12130.0, t},         // north east
      {'b', -3354.0, -7036.0, t + 1},  // south west; a lower-case mark is plain
      {0, 0.0, 3230.0, t + 2},         // equator
      {0, 5128.2, 0.0, t + 3},         // prime meridian
      {0, 0.0, 0.0, t + 4},            // no position: dropped
      {0, nan, 1000.0, t + 5},         // dropped
      {0, 2503.5, nan, t + 6},         // dropped
      {0, 9500.0, 1000.0, t + 7},      // 95 degrees: dropped
      {'B', 2504.0, 12131.0, t + 8},   // marked
  };
  LogPointList points(false);
  V9kReadNotes_S notes;
  ASSERT_EQ(Read(Encode(records), points, notes), 5);
  EXPECT_EQ(notes.droppedRecords, 4);
  EXPECT_EQ(notes.tailBytes, 0);
  ASSERT_EQ(points.GetCount(), 5);
  const struct {
    double lat;
    double lon;
    int32_t kind;
    int64_t time;
  } expected[] = {{25.058333333, 121.5, LogPoint::kTrackPoint, t},
                  {-33.9, -70.6, LogPoint::kTrackPoint, t + 1},
                  {0.0, 32.5, LogPoint::kTrackPoint, t + 2},
                  {51.47, 0.0, LogPoint::kTrackPoint, t + 3},
                  {25.066666667, 121.516666667, LogPoint::kMarkerOnly, t + 8}};
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    const LogPoint& p = *points.GetAt(i);
    EXPECT_NEAR(p.latitude, expected[i].lat, 1e-8) << i;
    EXPECT_NEAR(p.longitude, expected[i].lon, 1e-8) << i;
    EXPECT_EQ(p.kind, expected[i].kind) << i;
    EXPECT_EQ(p.time, expected[i].time) << i;
    EXPECT_EQ(p.validity, 1) << i;
    EXPECT_FLOAT_EQ(p.speed, 20.0f) << i;
    EXPECT_FLOAT_EQ(p.height, 123.5f) << i;
    EXPECT_FLOAT_EQ(p.heading, 7.25f) << i;
    EXPECT_EQ(p.gX, -64) << i;
    EXPECT_EQ(p.gY, 128) << i;
    EXPECT_EQ(p.gZ, 32) << i;
  }
  const std::vector<vrkLine_C*> lines = Lines(lines_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(WayPoints(lines[0]).size(), 4u);
  EXPECT_EQ(POIs().size(), 1u);
}

TEST_F(V9kBinFileTest, ACutFileGivesItsWholeRecordsAndCountsTheTail) {
  const struct {
    const char* name;
    int records;
    size_t tail;
    int32_t result;
  } cases[] = {{"empty", 0, 0, 0},     {"one byte", 0, 1, 0},        {"63 bytes", 0, 63, 0},
               {"129 bytes", 2, 1, 2}, {"two and a half", 2, 32, 2}, {"whole", 3, 0, 3}};
  for (const auto& c : cases) {
    std::string bytes;
    for (int i = 0; i < c.records; ++i) bytes += Encode({0, 2503.5, 12130.0, k20100512 + i});
    bytes += Encode({0, 2503.5, 12130.0, k20100512 + 99}).substr(0, c.tail);
    LogPointList points(false);
    V9kReadNotes_S notes;
    EXPECT_EQ(Read(bytes, points, notes), c.result) << c.name;
    EXPECT_EQ(points.GetCount(), c.records) << c.name;
    EXPECT_EQ(notes.tailBytes, static_cast<int64_t>(c.tail)) << c.name;
  }
}

TEST_F(V9kBinFileTest, NothingUsableGivesMinusOne) {
  const struct {
    const char* name;
    std::vector<Rec> records;
    int32_t result;
    size_t placemarks;
  } cases[] = {
      {"every position zero", {{0, 0.0, 0.0, k20100512}, {'B', 0.0, 0.0, k20100512}}, -1, 0},
      {"every time zero", {{0, 2503.5, 12130.0, 0}}, -1, 0},
      {"negative speeds", {{0, 2503.5, 12130.0, k20100512, -1.0f}}, -1, 0},
      {"marked points only",
       {{'B', 2503.5, 12130.0, k20100512}, {'B', 2504.5, 12130.0, k20100512 + 5}},
       2,
       2},
  };
  for (const auto& c : cases) {
    V9kReadNotes_S notes;
    EXPECT_EQ(ReadInNewTrip(c.name, c.records, notes), c.result) << c.name;
    EXPECT_TRUE(lines_.IsEmpty()) << c.name;
    EXPECT_EQ(POIs().size(), c.placemarks) << c.name;
  }
}

TEST_F(V9kBinFileTest, RecordsDatedWhenNoLoggerLoggedStartNoTrack) {
  // As a flash copy read as a session file decodes: dates from 1924 to years ahead among good ones.
  const int32_t t = k20100512;
  const std::vector<Rec> records = {
      {0, 2503.5, 12130.0, -1451606400},  // 1924-01-01
      {0, 2503.5, 12130.0, t},           {0, 2503.6, 12130.1, t + 5},
      {0, 4000.0, 2000.0, 946600000},                                      // 1999-12-31
      {0, 2503.7, 12130.2, t + 10},      {0, 5000.0, 1000.0, 2145916800},  // 2038-01-01
  };
  LogPointList points(false);
  V9kReadNotes_S notes;
  ASSERT_EQ(Read(Encode(records), points, notes), 3);
  EXPECT_EQ(notes.droppedRecords, 3);
  for (int32_t i = 0; i < points.GetCount(); ++i) EXPECT_EQ(points.GetAt(i)->time, t + 5 * i) << i;
  const std::vector<vrkLine_C*> lines = Lines(lines_);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(WayPoints(lines[0]).size(), 3u);
}

// A record that lies alone, more than the track gap from the records around it or out of their
// order, is left out: a file that holds nothing else is no log.
TEST_F(V9kBinFileTest, LoneRecordsStartNoTrack) {
  const int32_t t = k20100512;
  constexpr int32_t kYear = 31536000;
  const struct {
    const char* name;
    std::vector<Rec> records;
    int32_t result;
    int32_t lone;
    std::vector<size_t> tracks;  // the waypoints of each track made
  } cases[] = {
      {"one record", {{0, 2503.5, 12130.0, t}}, -1, 1, {}},
      {"years apart",
       {{0, 2503.5, 12130.0, t - 5 * kYear},
        {0, 4000.0, 2000.0, t - kYear},
        {0, 5000.0, 1000.0, t + 4 * kYear}},
       -1,
       3,
       {}},
      {"a stray among a run",
       {{0, 2503.5, 12130.0, t},
        {0, 2503.6, 12130.1, t + 5},
        {0, 4000.0, 2000.0, t + 3 * kYear},
        {0, 2503.7, 12130.2, t + 10},
        {0, 2503.8, 12130.3, t + 15}},
       4,
       1,
       {4}},
      {"two runs an hour apart",
       {{0, 2503.5, 12130.0, t},
        {0, 2503.6, 12130.1, t + 3600},
        {0, 2503.7, 12130.2, t + 7201},
        {0, 2503.8, 12130.3, t + 7206}},
       4,
       0,
       {2, 2}},
  };
  for (const auto& c : cases) {
    V9kReadNotes_S notes;
    EXPECT_EQ(ReadInNewTrip(c.name, c.records, notes), c.result) << c.name;
    EXPECT_EQ(notes.loneRecords, c.lone) << c.name;
    std::vector<size_t> tracks;
    for (vrkLine_C* line : Lines(lines_)) tracks.push_back(WayPoints(line).size());
    EXPECT_EQ(tracks, c.tracks) << c.name;
  }
}

TEST_F(V9kBinFileTest, NoFileReadsNothing) {
  LogPointList points(false);
  V9kReadNotes_S notes;
  EXPECT_EQ(ReadV9kBinFile(*project_, lineType_, lines_, nullptr, points, &notes), 0);
  EXPECT_EQ(points.GetCount(), 0);
}

// A copy of an MTK logger's flash memory on the drive is read as its download over the serial link
// reads it: a record whose checksum fails is no point (its bytes may say anything), and a pause of
// over 20 minutes in which the logger moved 1 km or more starts a new track instead of joining the
// places with a straight line.
TEST_F(V9kBinFileTest, AFlashCopyIsReadAsTheSerialDownloadReadsIt) {
  std::vector<FlashRec> records;
  for (uint32_t i = 0; i < 5; ++i) records.push_back({k20100512 + i * 10, 46.05 + i * 0.0001, 14.5});
  records.push_back({k20100512 + 45, -33.9, 151.2, true});
  for (uint32_t i = 0; i < 5; ++i) records.push_back({k20100512 + 2400 + i * 10, 46.1 + i * 0.0001, 14.5});
  LogPointList points(false);
  V9kReadNotes_S notes;
  EXPECT_EQ(Read(FlashCopy(records), points, notes), 10);
  const std::vector<vrkLine_C*> lines = Lines(lines_);
  ASSERT_EQ(lines.size(), 2u);
  for (size_t t = 0; t < lines.size(); ++t) {
    const std::vector<vrkWayPoint_C*> taken = WayPoints(lines[t]);
    ASSERT_EQ(taken.size(), 5u) << t;
    for (const vrkWayPoint_C* w : taken) {
      EXPECT_NEAR(w->lat, t == 0 ? 46.05 : 46.1, 0.001) << t;
      EXPECT_NEAR(w->lon, 14.5, 1e-9) << t;
    }
  }
}

// The real dump of an M-241: its tracks are those of the serial download, all within its half
// hour of 2008/05/04.
TEST_F(V9kBinFileTest, ARealFlashCopyGivesTheTracksOfTheDownload) {
  std::ifstream in(std::string(LOGGER_TEST_DATA) + "/mtk_logger_m241.bin", std::ios::binary);
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(dump.size(), FlashLogDecoder::kSectorSize);
  LogPointList points(false);
  V9kReadNotes_S notes;
  ASSERT_GT(Read(dump, points, notes), 1000);
  const std::vector<vrkLine_C*> lines = Lines(lines_);
  ASSERT_FALSE(lines.empty());
  size_t count = 0;
  for (vrkLine_C* line : lines) {
    for (const vrkWayPoint_C* w : WayPoints(line)) {
      uint64_t time = 0;
      ASSERT_TRUE(vrkWayPoint::GetLogTime(w, time));
      utFileTime_C start, end;
      start.SetFromUnix(1209905567, 0);  // 12:52:47 UTC
      end.SetFromUnix(1209907355, 0);    // 13:22:35 UTC
      EXPECT_GE(time, start.Value());
      EXPECT_LE(time, end.Value());
      EXPECT_NEAR(w->lat, 41.806, 0.05);
      EXPECT_NEAR(w->lon, 12.68, 0.05);
      ++count;
    }
  }
  EXPECT_GT(count, 1000u);
}

// A real dump cut inside its records counts the bytes of the record its end cut: without them the
// copy ends at a record's end and gives the same points; a copy cut in its erased rest has nothing cut.
TEST_F(V9kBinFileTest, ARealFlashCopyCutShortCountsTheBytesOfItsCutRecord) {
  std::ifstream in(std::string(LOGGER_TEST_DATA) + "/mtk_logger_m241.bin", std::ios::binary);
  const std::string dump((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const size_t length : {size_t{1001}, size_t{5003}, size_t{20011}}) {
    LogPointList points(false);
    V9kReadNotes_S notes;
    const int32_t read = Read(dump.substr(0, length), points, notes);
    ASSERT_GT(read, 0) << length;
    EXPECT_GT(notes.tailBytes, 0) << length;
    EXPECT_LT(notes.tailBytes, 64) << length;
    LogPointList whole(false);
    V9kReadNotes_S wholeNotes;
    EXPECT_EQ(Read(dump.substr(0, length - static_cast<size_t>(notes.tailBytes)), whole, wholeNotes), read)
        << length;
    EXPECT_EQ(wholeNotes.tailBytes, 0) << length;
  }
  LogPointList points(false);
  V9kReadNotes_S notes;
  ASSERT_GT(Read(dump.substr(0, 49152), points, notes), 1000);
  EXPECT_EQ(notes.tailBytes, 0);
}

}  // namespace
