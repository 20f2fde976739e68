/*
 * Checks that ExifReadRecord turns a kept read, a file stamp with the fields found, into text and
 * back without loss, and that it refuses other text. The round trip compares the text of the
 * restored record with the first text, which covers the written fields without naming each. The
 * refused texts are mostly near misses of a good one.
 */
#include "ExifReadRecord.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

// The values differ from the defaults where it matters, such as orientation 6 instead of 1, so a
// lost field cannot pass as a default. The make holds a semicolon, quotes and a non-ASCII letter
// to try the escaping.
ExifInfo_S Fields(std::optional<uint64_t> time, bool gps) {
  ExifInfo_S info;
  info.time = time;
  info.hasGPS = gps;
  info.latitude = gps ? -33.8688197 : 0.0;
  info.longitude = gps ? 151.2092955 : 0.0;
  info.orientation = 6;
  info.make = u"Ac;me \"ü\"";
  info.model = u"X-1";
  info.flashFired = true;
  info.focalLength = 5.4;
  info.exposureCode = 250;
  info.fNumber = 2.8;
  info.isoSpeed = 400;
  info.exposureCompensation = -0.7;
  return info;
}

TEST(ExifReadRecordTest, TheTextGivesBackWhatTheToolRead) {
  struct Case {
    const char* name;
    ExifReadCache::Read read;
  } cases[] = {
      // A file time past 2^53, which a JSON number would round.
      {"time and position", Fields(130000000000000123ULL, true)},
      {"no shot time", Fields(std::nullopt, false)},
      {"unreadable", std::nullopt},
  };
  for (const Case& c : cases) {
    // The stamp's numbers reach up to 2^64 - 1 and include a negative one; a double keeps only 53
    // bits of them.
    const ExifReadRecord::Stored_S stored{{2049, 18446744073709551614ULL, 18446744073709551615ULL, -1234567890123456789LL, 1234567890123456789LL}, c.read};
    const std::optional<ExifReadRecord::Stored_S> back = ExifReadRecord::FromText(ExifReadRecord::ToText(stored));
    ASSERT_TRUE(back) << c.name;
    EXPECT_EQ(back->stamp, stored.stamp) << c.name;
    // A photo found unreadable is a result of its own: the record comes back, with an empty read.
    // A refused text gives no record at all.
    ASSERT_EQ(back->read.has_value(), c.read.has_value()) << c.name;
    // Each field written again as it was read: none was lost or changed on the way.
    EXPECT_EQ(ExifReadRecord::ToText(*back), ExifReadRecord::ToText(stored)) << c.name;
    if (c.read) {
      EXPECT_EQ(back->read->time, c.read->time) << c.name;
      EXPECT_EQ(back->read->hasGPS, c.read->hasGPS) << c.name;
      EXPECT_EQ(back->read->make, c.read->make) << c.name;
    }
  }
}

TEST(ExifReadRecordTest, TextsItDidNotWriteAreRefused) {
  // The good start shared by the near misses, so that each fails for its one fault: no fields, a
  // size that is not a string, a time that is not a number, fields of the wrong kind. The last
  // text is good except that it lacks this part.
  const std::u16string stamp = u"\"device\":\"1\",\"inode\":\"2\",\"changed\":\"3\",";
  for (const std::u16string text : {std::u16string(), std::u16string(u"not json"), std::u16string(u"[]"),
                                    u"{" + stamp + u"\"size\":\"1\",\"modified\":\"2\"}",
                                    u"{" + stamp + u"\"size\":1,\"modified\":\"2\",\"fields\":null}",
                                    u"{" + stamp + u"\"size\":\"1\",\"modified\":\"x\",\"fields\":null}",
                                    u"{" + stamp + u"\"size\":\"1\",\"modified\":\"2\",\"fields\":3}",
                                    u"{" + stamp + u"\"size\":\"1\",\"modified\":\"2\",\"fields\":{\"time\":\"soon\"}}",
                                    std::u16string(u"{\"size\":\"1\",\"modified\":\"2\",\"fields\":null}")}) {
    EXPECT_FALSE(ExifReadRecord::FromText(text)) << QString::fromStdU16String(text).toStdString();
  }
}

}  // namespace
