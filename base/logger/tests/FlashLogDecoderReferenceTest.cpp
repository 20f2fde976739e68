// Real flash dumps decoded and compared with the records another decoder made of them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "FlashLogDecoder.h"
#include "LogRecordText.h"
#include "TempDir.h"

namespace {

std::vector<uint8_t> ReadBytes(const std::string& name) {
  std::ifstream in(testsupport::testData(name), std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string ReadText(const std::string& name) {
  std::ifstream in(testsupport::testData(name), std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  return fields;
}

double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The reference's fix names.
uint16_t FixFlagsOf(const std::string& name) {
  static const std::map<std::string, uint16_t> kNames = {
      {"No fix", 0x0001},   {"SPS", 0x0002},  {"DGPS", 0x0004},           {"PPS", 0x0008},
      {"RTK", 0x0010},      {"FRTK", 0x0020}, {"Estimated mode", 0x0040}, {"Manual input mode", 0x0080},
      {"Simulator", 0x0100}};
  auto it = kNames.find(name);
  return it == kNames.end() ? 0xFFFF : it->second;
}

std::string TimeText(const LogRecord& r) {
  utAString_C date, time;
  UtcDateTimeText(r, date, time);
  char ms[8];
  std::snprintf(ms, sizeof ms, ".%03d", r.milliseconds);
  return std::string(date.GetStr()) + "," + time.GetStr() + ms;
}

LogRecordList Decode(const std::vector<uint8_t>& dump, const std::string& name) {
  LogRecordList records;
  EXPECT_GT(records.LoadFromMemory(dump.data(), dump.size()), 0) << name;
  return records;
}

uint32_t Get32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | (bytes[at + 1] << 8) | (bytes[at + 2] << 16) |
         (static_cast<uint32_t>(bytes[at + 3]) << 24);
}

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

constexpr uint32_t kModelBit = 1u << 27;
constexpr size_t kHeaderFormat = 2;

// The offsets of the "HOLUX...LOGGER" model markers of a dump.
std::vector<size_t> ModelMarkers(const std::vector<uint8_t>& dump) {
  const std::string text(dump.begin(), dump.end());
  std::vector<size_t> at;
  for (size_t i = text.find("LOGGER"); i != std::string::npos; i = text.find("LOGGER", i + 1))
    if (i >= 10 && text.compare(i - 10, 5, "HOLUX") == 0) at.push_back(i - 10);
  return at;
}

// Turns the model marker at `at` into a Holux marker that names no model.
void BlankModelMarker(std::vector<uint8_t>& dump, size_t at) { std::memcpy(&dump[at + 10], "NOTEXT", 6); }

// Every column of the reference CSV against the decoded record of the same index.
void CompareWithCsv(const std::vector<uint8_t>& dump, const std::string& dumpName,
                    const std::string& csvName) {
  const LogRecordList records = Decode(dump, dumpName);
  std::stringstream csv(ReadText(csvName));
  std::string line;
  std::getline(csv, line);
  const std::vector<std::string> header = Split(line);
  int rows = 0;
  while (std::getline(csv, line)) {
    const std::vector<std::string> f = Split(line);
    ASSERT_GE(f.size(), header.size()) << csvName << ": " << line;
    ASSERT_LT(rows, records.Count()) << csvName << ": more rows than records";
    const LogRecord& r = records.GetAt(rows);
    const std::string where = dumpName + " against " + csvName + " row " + f[0];
    ++rows;
    ASSERT_EQ(std::atoi(f[0].c_str()), rows) << where;
    for (size_t c = 1; c < header.size(); ++c) {
      const std::string& h = header[c];
      const std::string& v = f[c];
      if (h == "RCR") {
        utAString_C reason;
        RecordReasonText(r, reason);
        EXPECT_EQ(v, reason.GetStr()) << where;
      } else if (h == "DATE") {
        EXPECT_EQ(v + "," + f[c + 1], TimeText(r)) << where;
      } else if (h == "VALID") {
        EXPECT_EQ(FixFlagsOf(v), r.fixFlags) << where;
      } else if (h == "LATITUDE") {
        EXPECT_NEAR(Number(v) * (f[c + 1] == "S" ? -1 : 1), r.latitude, 5.1e-7) << where;
      } else if (h == "LONGITUDE") {
        EXPECT_NEAR(Number(v) * (f[c + 1] == "W" ? -1 : 1), r.longitude, 5.1e-7) << where;
      } else if (h == "HEIGHT") {
        EXPECT_NEAR(Number(v), r.height, 5.1e-4) << where;
      } else if (h == "SPEED") {
        EXPECT_NEAR(Number(v), r.speed, 5.1e-4) << where;
      } else if (h == "HEADING") {
        EXPECT_NEAR(Number(v), r.heading, 5.1e-7) << where;
      } else if (h == "DSTA") {
        EXPECT_EQ(std::atoi(v.c_str()), r.dsta) << where;
      } else if (h == "PDOP") {
        EXPECT_NEAR(Number(v), r.pdop / 100.0, 5.1e-3) << where;
      } else if (h == "HDOP") {
        EXPECT_NEAR(Number(v), r.hdop / 100.0, 5.1e-3) << where;
      } else if (h == "VDOP") {
        EXPECT_NEAR(Number(v), r.vdop / 100.0, 5.1e-3) << where;
      } else if (h == "NSAT (USED/VIEW)") {
        EXPECT_EQ(v, std::to_string(r.nsat >> 8) + "(" + std::to_string(r.nsat & 0xFF) + ")") << where;
      } else if (h == "DISTANCE") {
        EXPECT_NEAR(Number(v), r.distance, 5.1e-3) << where;
      }
    }
  }
  EXPECT_GT(rows, 0) << csvName;
  EXPECT_EQ(rows, records.Count()) << csvName << ": every record is in the reference";
}

std::string Attribute(const std::string& text, size_t at, const std::string& name) {
  const size_t start = text.find(name + "=\"", at) + name.size() + 2;
  return text.substr(start, text.find('"', start) - start);
}

std::string Element(const std::string& text, size_t from, size_t to, const std::string& name) {
  const size_t open = text.find("<" + name + ">", from);
  if (open == std::string::npos || open > to) return std::string();
  const size_t start = open + name.size() + 2;
  return text.substr(start, text.find('<', start) - start);
}

}  // namespace

TEST(FlashLogDecoderReferenceTest, MtkDumpGivesTheReferenceRecords) {
  CompareWithCsv(ReadBytes("mtk_logger.bin"), "mtk_logger.bin", "mtk_logger.csv");
}

TEST(FlashLogDecoderReferenceTest, HoluxM241DumpGivesTheReferenceRecords) {
  CompareWithCsv(ReadBytes("mtk_logger_m241.bin"), "mtk_logger_m241.bin", "mtk_logger_m241.csv");
}

// The M-241 writes format words with bit 27 too; its model marker keeps the normal Holux order.
TEST(FlashLogDecoderReferenceTest, HoluxM241WithBit27KeepsItsLayout) {
  const std::vector<uint8_t> original = ReadBytes("mtk_logger_m241.bin");
  const uint32_t format = Get32(original, kHeaderFormat);
  ASSERT_EQ(format & kModelBit, 0u);
  std::vector<uint8_t> header = original;
  Put32(header, kHeaderFormat, format | kModelBit);
  // A format change record (settings marker of type 2) takes the place of the dump's second
  // settings marker, of type 4.
  constexpr size_t kMarker = 0x210;
  std::vector<uint8_t> change = original;
  ASSERT_EQ(change[kMarker + 7], 4);
  change[kMarker + 7] = 2;
  Put32(change, kMarker + 8, format | kModelBit);
  CompareWithCsv(header, "M-241 with bit 27 in the sector header", "mtk_logger_m241.csv");
  CompareWithCsv(change, "M-241 with bit 27 in a format change record", "mtk_logger_m241.csv");
}

// The GR-245 logs the speed in the height's place; its reference is a GPX track (speed in m/s).
TEST(FlashLogDecoderReferenceTest, HoluxGr245DumpGivesTheReferenceTrack) {
  const std::vector<uint8_t> original = ReadBytes("mtk_logger_gp245.bin");
  const std::vector<size_t> markers = ModelMarkers(original);
  ASSERT_EQ(markers.size(), 3u);
  ASSERT_NE(Get32(original, kHeaderFormat) & kModelBit, 0u);
  std::vector<uint8_t> noBit = original;
  Put32(noBit, kHeaderFormat, Get32(original, kHeaderFormat) & ~kModelBit);
  std::vector<uint8_t> laterMarker = noBit;
  BlankModelMarker(laterMarker, markers[0]);
  std::vector<uint8_t> noMarker = original;
  for (size_t at : markers) BlankModelMarker(noMarker, at);
  struct Case {
    const char* name;
    const std::vector<uint8_t>& dump;
  };
  const Case cases[] = {
      {"as dumped", original},
      {"the model marker decides without bit 27", noBit},
      {"the next model marker decides for the records before it", laterMarker},
      {"without model marker bit 27 decides", noMarker},
  };
  const std::string gpx = ReadText("mtk_logger_gp245.gpx");
  for (const Case& c : cases) {
    const LogRecordList records = Decode(c.dump, c.name);
    int points = 0;
    for (size_t at = gpx.find("<trkpt "); at != std::string::npos; at = gpx.find("<trkpt ", at + 1)) {
      const size_t end = gpx.find("</trkpt>", at);
      ASSERT_LT(points, records.Count()) << c.name;
      const LogRecord& r = records.GetAt(points);
      const std::string where = std::string(c.name) + ": trkpt " + std::to_string(points + 1);
      ++points;
      EXPECT_NEAR(Number(Attribute(gpx, at, "lat")), r.latitude, 5.1e-9) << where;
      EXPECT_NEAR(Number(Attribute(gpx, at, "lon")), r.longitude, 5.1e-9) << where;
      EXPECT_NEAR(Number(Element(gpx, at, end, "ele")), r.height, 5.1e-4) << where;
      EXPECT_NEAR(Number(Element(gpx, at, end, "speed")), r.speed / 3.6, 5.1e-6) << where;
      utAString_C date, time;
      ASSERT_TRUE(UtcDateTimeText(r, date, time)) << where;
      std::string iso = std::string(date.GetStr()) + "T" + time.GetStr() + "Z";
      for (char& ch : iso)
        if (ch == '/') ch = '-';
      EXPECT_EQ(Element(gpx, at, end, "time"), iso) << where;
    }
    EXPECT_GT(points, 0) << c.name;
    EXPECT_EQ(points, records.Count()) << c.name;
  }
}
