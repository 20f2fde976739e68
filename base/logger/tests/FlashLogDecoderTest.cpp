// Flash log decoding of hand-made sectors: markers, checksums, satellites, erased and short sectors.
#include "FlashLogDecoder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kUtc = 1u << 0;
constexpr uint32_t kValid = 1u << 1;
constexpr uint32_t kLat = 1u << 2;
constexpr uint32_t kLon = 1u << 3;
constexpr uint32_t kSpeed = 1u << 5;
constexpr uint32_t kNsat = 1u << 12;
constexpr uint32_t kSid = 1u << 13;
constexpr uint32_t kSnr = 1u << 16;
constexpr uint32_t kRcr = 1u << 17;
// Time and position: 20 bytes.
constexpr uint32_t kBasic = kUtc | kLat | kLon;

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void PutDouble(std::vector<uint8_t>& out, double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  Put32(out, static_cast<uint32_t>(bits));
  Put32(out, static_cast<uint32_t>(bits >> 32));
}

std::vector<uint8_t> BasicFields(uint32_t time, double lat = 50.5, double lon = 8.25) {
  std::vector<uint8_t> f;
  Put32(f, time);
  PutDouble(f, lat);
  PutDouble(f, lon);
  return f;
}

uint8_t Xor(const std::vector<uint8_t>& bytes) {
  uint8_t sum = 0;
  for (uint8_t b : bytes) sum ^= b;
  return sum;
}

// One 64 KB sector, erased (FF) but for its header and what is put after it.
struct Sector {
  std::vector<uint8_t> bytes;
  size_t at = FlashLogDecoder::kHeaderSize;

  explicit Sector(uint32_t format, bool separator = true) : bytes(FlashLogDecoder::kSectorSize, 0xFF) {
    std::vector<uint8_t> f;
    Put32(f, format);
    std::memcpy(&bytes[2], f.data(), 4);
    if (separator) std::memset(&bytes[508], 0xBB, 4);
  }
  void Raw(const std::vector<uint8_t>& data) {
    std::memcpy(&bytes[at], data.data(), data.size());
    at += data.size();
  }
  void Marker(uint8_t type, uint32_t value) {
    std::vector<uint8_t> m(7, 0xAA);
    m.push_back(type);
    Put32(m, value);
    m.insert(m.end(), 4, 0xBB);
    Raw(m);
  }
  // Fields, the optional extra bytes, "*" and the checksum over fields and extras.
  void Record(const std::vector<uint8_t>& fields, bool goodChecksum = true, std::vector<uint8_t> extra = {}) {
    std::vector<uint8_t> all = fields;
    all.insert(all.end(), extra.begin(), extra.end());
    const uint8_t sum = static_cast<uint8_t>(Xor(all) ^ (goodChecksum ? 0 : 0x5A));
    all.push_back('*');
    all.push_back(sum);
    Raw(all);
  }
  void Vendor(const std::string& text, size_t length) {
    std::vector<uint8_t> v(text.begin(), text.end());
    v.resize(length, ' ');
    Raw(v);
  }
};

std::vector<uint8_t> Join(const std::vector<Sector>& sectors) {
  std::vector<uint8_t> all;
  for (const Sector& s : sectors) all.insert(all.end(), s.bytes.begin(), s.bytes.end());
  return all;
}

std::vector<uint32_t> Times(const LogRecordList& records) {
  std::vector<uint32_t> times;
  for (int i = 0; i < records.Count(); ++i) times.push_back(records.GetAt(i).time);
  return times;
}

struct Decoded {
  LogRecordList records;
  int added = 0;
};

Decoded Decode(const std::vector<uint8_t>& copy) {
  Decoded d;
  FlashLogDecoder decoder(copy.data(), copy.size());
  d.added = decoder.DecodeRecords(d.records);
  return d;
}

}  // namespace

TEST(FlashLogDecoderTest, RecordsAreAcceptedOnlyWithTheirChecksum) {
  struct Case {
    const char* name;
    bool goodChecksum;
    std::vector<uint8_t> extra;
    bool accepted;
  };
  const Case cases[] = {
      {"star right after the fields, right checksum", true, {}, true},
      {"star right after the fields, wrong checksum", false, {}, false},
      {"extra bytes before the star, right checksum", true, {0x01, 0x02, 0x03}, true},
      {"extra bytes before the star, wrong checksum", false, {0x01, 0x02, 0x03}, false},
  };
  for (const Case& c : cases) {
    Sector s(kBasic);
    s.Record(BasicFields(1000), c.goodChecksum, c.extra);
    s.Record(BasicFields(2000));  // reading goes on after the checksum byte either way
    const Decoded d = Decode(s.bytes);
    const std::vector<uint32_t> expected =
        c.accepted ? std::vector<uint32_t>{1000, 2000} : std::vector<uint32_t>{2000};
    EXPECT_EQ(Times(d.records), expected) << c.name;
    EXPECT_EQ(d.added, static_cast<int>(expected.size())) << c.name;
  }
}

TEST(FlashLogDecoderTest, FieldsAreReadInBitOrder) {
  Sector s(kUtc | kValid | kLat | kLon | kSpeed | kRcr);
  std::vector<uint8_t> f;
  Put32(f, 1234567890);
  Put16(f, 0x0004);
  PutDouble(f, -33.875);
  PutDouble(f, -151.25);
  const float speed = 12.5f;
  uint32_t speedBits;
  std::memcpy(&speedBits, &speed, 4);
  Put32(f, speedBits);
  Put16(f, 0x0009);
  s.Record(f);
  const Decoded d = Decode(s.bytes);
  ASSERT_EQ(d.records.Count(), 1);
  const LogRecord& r = d.records.GetAt(0);
  EXPECT_EQ(r.time, 1234567890u);
  EXPECT_EQ(r.fixFlags, 0x0004);
  EXPECT_DOUBLE_EQ(r.latitude, -33.875);
  EXPECT_DOUBLE_EQ(r.longitude, -151.25);
  EXPECT_FLOAT_EQ(r.speed, 12.5f);
  EXPECT_EQ(r.reason, 0x0009);
}

TEST(FlashLogDecoderTest, SettingsMarkerCutsARecordAndChangesTheFormat) {
  Sector s(kBasic);
  std::vector<uint8_t> cut = BasicFields(1000);
  cut.resize(12);  // the logger stopped writing after 12 bytes
  s.Raw(cut);
  s.Marker(2, kUtc);  // the records after it hold only the time
  std::vector<uint8_t> timeOnly;
  Put32(timeOnly, 3000);
  s.Record(timeOnly);
  s.Marker(5, 100);  // another setting: skipped, nothing kept
  s.Record(timeOnly);
  const Decoded d = Decode(s.bytes);
  EXPECT_EQ(Times(d.records), (std::vector<uint32_t>{3000, 3000}));
}

TEST(FlashLogDecoderTest, EachSectorStartsFromItsOwnHeaderFormat) {
  Sector first(kBasic);
  first.Marker(2, kUtc);
  std::vector<uint8_t> timeOnly;
  Put32(timeOnly, 5);
  first.Record(timeOnly);
  Sector second(kBasic);
  second.Record(BasicFields(6, 1.5, 2.5));
  const Decoded d = Decode(Join({first, second}));
  ASSERT_EQ(d.records.Count(), 2);
  EXPECT_EQ(d.records.GetAt(1).time, 6u);
  EXPECT_DOUBLE_EQ(d.records.GetAt(1).latitude, 1.5);
  EXPECT_DOUBLE_EQ(d.records.GetAt(1).longitude, 2.5);
}

TEST(FlashLogDecoderTest, GSensorMarkerFillsTheLastRecordOfItsSector) {
  Sector first(kBasic);
  first.Record(BasicFields(1));
  first.Vendor("TSIG-012+003+045", 16);
  Sector second(kBasic);
  second.Vendor("TSIG+009+009+009", 16);  // before this sector's first record: ignored
  second.Record(BasicFields(2));
  second.Vendor("TSIX", 46);  // any other letter skips 46 bytes
  second.Record(BasicFields(3));
  second.Vendor("TSIP", 16);
  second.Vendor("TSIU", 16);
  second.Record(BasicFields(4));
  const Decoded d = Decode(Join({first, second}));
  ASSERT_EQ(Times(d.records), (std::vector<uint32_t>{1, 2, 3, 4}));
  const LogRecord& r = d.records.GetAt(0);
  EXPECT_EQ(r.gX, -12);
  EXPECT_EQ(r.gY, 3);
  EXPECT_EQ(r.gZ, 45);
  EXPECT_EQ(d.records.GetAt(1).gX, 0);
  EXPECT_EQ(d.records.GetAt(3).gX, 0);
}

TEST(FlashLogDecoderTest, SatelliteGroups) {
  struct Case {
    const char* name;
    uint8_t inView;
    std::vector<std::vector<uint8_t>> groups;  // satellite number, in use, SNR
    uint8_t countByte;
    size_t tableSize;
  };
  const Case cases[] = {
      {"two satellites", 2, {{5, 1, 38}, {12, 0, 0}}, 2, 2},
      {"more in view than groups", 3, {{5, 1, 38}, {12, 0, 0}}, 2, 3},
      {"count 255 means none", 0, {}, 255, 0},
      {"count 0 means none", 0, {}, 0, 0},
  };
  for (const Case& c : cases) {
    Sector s(kUtc | kNsat | kSid | kSnr | kRcr);
    std::vector<uint8_t> f;
    Put32(f, 777);
    f.push_back(c.inView);
    f.push_back(static_cast<uint8_t>(c.groups.size()));
    if (c.groups.empty()) {
      f.insert(f.end(), {0, 0, c.countByte, 0});  // the one group a record always holds
    } else {
      for (const auto& g : c.groups) {
        f.insert(f.end(), {g[0], g[1], c.countByte, 0});
        Put16(f, g[2]);
      }
    }
    Put16(f, 0x0001);
    s.Record(f);
    const Decoded d = Decode(s.bytes);
    ASSERT_EQ(d.records.Count(), 1) << c.name;
    const LogRecord& r = d.records.GetAt(0);
    EXPECT_EQ(r.reason, 0x0001) << c.name << ": fields after the groups";
    ASSERT_EQ(r.satellites.size(), c.tableSize) << c.name;
    for (size_t i = 0; i < c.groups.size(); ++i) {
      EXPECT_EQ(r.satellites[i].Number(), c.groups[i][0]) << c.name;
      EXPECT_EQ(r.satellites[i].InUse(), c.groups[i][1] == 1) << c.name;
      EXPECT_EQ(r.satellites[i].snr, c.groups[i][2]) << c.name;
    }
  }
}

// A sector without its separator (an erased one: nothing was logged after it) ends the walk.
TEST(FlashLogDecoderTest, ASectorWithoutItsSeparatorEndsTheWalk) {
  Sector good1(kBasic);
  good1.Record(BasicFields(1));
  Sector erased(kBasic);
  erased.bytes.assign(FlashLogDecoder::kSectorSize, 0xFF);
  Sector corrupt(kBasic, false);
  corrupt.Record(BasicFields(99));
  Sector good2(kBasic);
  good2.Record(BasicFields(2));
  struct Case {
    const char* name;
    std::vector<Sector> sectors;
    std::vector<uint32_t> times;
  };
  const Case cases[] = {
      {"a first sector without separator", {corrupt, good1}, {}},
      {"an erased sector", {good1, erased, good2}, {1}},
      {"a sector without separator after two good ones", {good1, good2, corrupt, good1}, {1, 2}},
  };
  for (const Case& c : cases) {
    const Decoded d = Decode(Join(c.sectors));
    EXPECT_EQ(Times(d.records), c.times) << c.name;
    EXPECT_EQ(d.added, static_cast<int>(c.times.size())) << c.name;
  }
}

TEST(FlashLogDecoderTest, ShortCopiesAndPartSectors) {
  Sector s(kBasic);
  s.Record(BasicFields(1));
  s.Record(BasicFields(2));
  struct Case {
    const char* name;
    std::vector<uint8_t> copy;
    std::vector<uint32_t> times;
  };
  std::vector<uint8_t> whole = s.bytes;
  std::vector<uint8_t> withTail = Join({s, s});
  withTail.resize(FlashLogDecoder::kSectorSize + 2048);
  const Case cases[] = {
      {"empty copy", {}, {}},
      {"shorter than a header", std::vector<uint8_t>(s.bytes.begin(), s.bytes.begin() + 300), {}},
      {"part sector", std::vector<uint8_t>(s.bytes.begin(), s.bytes.begin() + 1024), {1, 2}},
      {"tail cut inside the second record",
       std::vector<uint8_t>(s.bytes.begin(), s.bytes.begin() + 512 + 22 + 10),
       {1}},
      {"whole sector and a part sector", withTail, {1, 2, 1, 2}},
  };
  for (const Case& c : cases) {
    LogRecordList records;
    EXPECT_EQ(records.LoadFromMemory(c.copy.data(), c.copy.size()), static_cast<int>(c.times.size()))
        << c.name;
    EXPECT_EQ(Times(records), c.times) << c.name;
  }
}

// A part sector as long as the copy: the address checker catches any read past its end.
TEST(FlashLogDecoderTest, NothingIsReadPastTheSectorEnd) {
  struct Case {
    const char* name;
    std::vector<uint8_t> extra;  // bytes between the last record's fields and its "*"
    size_t cut;                  // bytes of the last record's end ("*", checksum) cut off
    bool lastKept;
  };
  const Case cases[] = {
      {"fields run past the end", {}, 12, false},
      {"no star before the end", {}, 2, false},
      {"star right after the fields is the last byte", {}, 1, false},
      {"star after extra bytes is the last byte", {0x01}, 1, false},
      {"whole record", {}, 0, true},
  };
  for (const Case& c : cases) {
    Sector s(kBasic);
    s.Record(BasicFields(1));
    s.Record(BasicFields(2), true, c.extra);
    const std::vector<uint8_t> copy(s.bytes.begin(), s.bytes.begin() + static_cast<ptrdiff_t>(s.at - c.cut));
    const Decoded d = Decode(copy);
    const std::vector<uint32_t> expected =
        c.lastKept ? std::vector<uint32_t>{1, 2} : std::vector<uint32_t>{1};
    EXPECT_EQ(Times(d.records), expected) << c.name;
  }
}

TEST(FlashLogDecoderTest, RandomSectorsNeverCrash) {
  std::mt19937 random(20260);
  for (int round = 0; round < 40; ++round) {
    Sector s(random() % 2 ? kBasic : (kUtc | kNsat | kSid | kSnr | (random() & 0x8800FFFFu)));
    for (size_t i = 512; i < s.bytes.size(); ++i) {
      const uint32_t pick = random() % 16;
      s.bytes[i] = pick == 0 ? 0xAA : pick == 1 ? '*' : pick == 2 ? 'T' : static_cast<uint8_t>(random());
    }
    const Decoded d = Decode(s.bytes);
    EXPECT_GE(d.added, 0);
  }
}

TEST(FlashLogDecoderTest, LogPointsFromRecords) {
  Sector s(kUtc | kValid | kLat | kLon | kSpeed | kRcr);
  auto fields = [](uint32_t time, uint16_t fix, uint16_t reason, float speed) {
    std::vector<uint8_t> f;
    Put32(f, time);
    Put16(f, fix);
    PutDouble(f, 48.0);
    PutDouble(f, 11.0);
    uint32_t bits;
    std::memcpy(&bits, &speed, 4);
    Put32(f, bits);
    Put16(f, reason);
    return f;
  };
  s.Record(fields(100, 0x0002, 0x0001, 7.0f));   // SPS, by time
  s.Record(fields(101, 0x0001, 0x0001, 7.0f));   // no fix
  s.Record(fields(102, 0x0002, 0x0008, 7.0f));   // button
  s.Record(fields(103, 0x0002, 0x0001, -3.0f));  // a fix with a garbage speed
  s.Record(fields(104, 0x0004, 0x0001, std::numeric_limits<float>::quiet_NaN()));
  FlashLogDecoder decoder(s.bytes.data(), s.bytes.size());
  LogPointList points(false);
  ASSERT_EQ(decoder.DecodeMemoryFile(points), 5);
  EXPECT_EQ(points.GetAt(0)->kind, LogPoint::kTrackPoint);
  EXPECT_EQ(points.GetAt(0)->validity, 2);
  EXPECT_EQ(points.GetAt(0)->time, 100);
  EXPECT_DOUBLE_EQ(points.GetAt(0)->latitude, 48.0);
  EXPECT_FLOAT_EQ(points.GetAt(0)->speed, 7.0f);
  EXPECT_EQ(points.GetAt(1)->validity, 0);
  EXPECT_LT(points.GetAt(1)->speed, 0.0f);
  EXPECT_EQ(points.GetAt(2)->kind, LogPoint::kFlaggedPoint);
  // Track building keeps only points of speed 0 or more: a fix is never dropped for its speed.
  EXPECT_EQ(points.GetAt(3)->validity, 2);
  EXPECT_FLOAT_EQ(points.GetAt(3)->speed, 0.0f);
  EXPECT_EQ(points.GetAt(4)->validity, 4);
  EXPECT_FLOAT_EQ(points.GetAt(4)->speed, 0.0f);
}

namespace {

// Keeps the times and G values of what it takes, and stops after `limit` records.
class TakenRecords final : public FlashRecordSink {
 public:
  explicit TakenRecords(size_t limit = SIZE_MAX) : m_limit(limit) {}
  bool TakeRecord(const LogRecord& record) override {
    if (times.size() == m_limit) return false;
    times.push_back(record.time);
    gX.push_back(record.gX);
    return true;
  }
  std::vector<uint32_t> times;
  std::vector<int16_t> gX;

 private:
  size_t m_limit;
};

}  // namespace

// The records handed over one by one are those of the list, a G-sensor marker after a record
// included; a sink that stops ends the walk there.
TEST(FlashLogDecoderTest, RecordsGoToASinkAsTheyAreDecoded) {
  Sector first(kBasic);
  first.Record(BasicFields(1));
  first.Record(BasicFields(2));
  first.Vendor("TSIG-012+003+045", 16);
  Sector second(kBasic);
  second.Record(BasicFields(3));
  second.Record(BasicFields(4));
  const std::vector<uint8_t> copy = Join({first, second});
  TakenRecords all;
  EXPECT_EQ(FlashLogDecoder(copy.data(), copy.size()).DecodeRecords(all), 4);
  EXPECT_EQ(all.times, Times(Decode(copy).records));
  EXPECT_EQ(all.gX, (std::vector<int16_t>{0, -12, 0, 0}));

  struct Case {
    size_t limit;
    int taken;
  };
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{3, 3}}) {
    TakenRecords some(c.limit);
    EXPECT_EQ(FlashLogDecoder(copy.data(), copy.size()).DecodeRecords(some), c.taken) << c.limit;
    EXPECT_EQ(some.times.size(), static_cast<size_t>(c.taken)) << c.limit;
  }
}

// A copy whose end falls inside a record tells how many bytes of that record it holds; one that
// ends at a record's end, in erased flash or with a whole sector has nothing cut.
TEST(FlashLogDecoderTest, TheRecordTheCopysEndCutsIsCounted) {
  Sector s(kBasic);
  s.Record(BasicFields(1));
  s.Record(BasicFields(2));
  const size_t end = s.at;  // the second record takes 22 bytes before it
  struct Case {
    const char* name;
    size_t length;
    size_t cut;
    std::vector<uint32_t> times;
  };
  const Case cases[] = {
      {"inside the fields", end - 12, 10, {1}},
      {"before the checksum", end - 1, 21, {1}},
      {"at the record's end", end, 0, {1, 2}},
      {"two erased bytes after it", end + 2, 0, {1, 2}},
      {"in the erased rest", end + 300, 0, {1, 2}},
      {"a whole sector", FlashLogDecoder::kSectorSize, 0, {1, 2}},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> copy(s.bytes.begin(), s.bytes.begin() + static_cast<ptrdiff_t>(c.length));
    FlashLogDecoder decoder(copy.data(), copy.size());
    LogRecordList records;
    decoder.DecodeRecords(records);
    EXPECT_EQ(decoder.CutRecordBytes(), c.cut) << c.name;
    EXPECT_EQ(Times(records), c.times) << c.name;
  }
  // A whole sector after a cut one starts the count anew.
  const std::vector<uint8_t> cutFirst(s.bytes.begin(), s.bytes.begin() + static_cast<ptrdiff_t>(end - 12));
  FlashLogDecoder decoder(cutFirst.data(), cutFirst.size());
  LogRecordList records;
  decoder.DecodeRecords(records);
  ASSERT_EQ(decoder.CutRecordBytes(), 10u);
  decoder.StartWalk(FlashLogDecoder::Model::kUnknown);
  EXPECT_TRUE(decoder.WalkSector(s.bytes.data(), s.bytes.size(), records));
  EXPECT_EQ(decoder.CutRecordBytes(), 0u);
}
