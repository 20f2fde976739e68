#include "MtkDeviceSettingsReader.h"

#include <gtest/gtest.h>

#include <string>

#include "LoggerResult.h"
#include "MtkLoggerFixture.h"

namespace {

class MtkDeviceSettingsReaderTest : public MtkLoggerFixture {};

TEST_F(MtkDeviceSettingsReaderTest, CommandsFollowTheCapabilities) {
  struct Case {
    const char* model;
    int32_t family;
    std::vector<std::string> sent;
    std::vector<std::string> notSent;
  };
  const Case cases[] = {
      // Criteria model: the criteria list and no single settings.
      {"MTK3-1",
       3,
       {"PTSI760,0", "PTSI002,2", "PMTK182,2,8", "PMTK182,2,10", "PMTK182,2,6"},
       {"PTSI003,0", "PTSI004,0", "PTSI011,1", "PMTK182,2,3", "PTSI821,0"}},
      {"MTK3-18", 3, {"PTSI760,0", "PTSI821,0"}, {"PMTK182,2,3"}},
      {"MTK3-7", 3, {"PTSI011,1", "PMTK182,2,3", "PMTK182,2,4", "PMTK182,2,5"}, {"PTSI760,0", "PTSI003,0"}},
      {"TX-700T",
       5,
       {"PTSI014", "PTSI015", "PTSI020,0", "PTSI005,1", "PTSI003,0", "PTSI004,0"},
       {"PTSI000,MODE"}},
      {"KR-610P", 5, {"PTSIN610B,0", "PTSIN610B,8,0", "PTSI005,1"}, {"PTSI003,0", "PTSI020,0"}},
  };
  for (const Case& c : cases) {
    FakeMtkLogger::Options options;
    options.model = c.model;
    auto link = attach(options, CMtkCommandLink::Dialect::kPmtk, c.family);
    ASSERT_TRUE(link) << c.model;
    LoggerDeviceInfo info;
    LoggerProgress silent;
    EXPECT_EQ(ReadDeviceSettings(*link, info, silent), LoggerResult::kOk) << c.model;
    for (const std::string& body : c.sent) EXPECT_GE(requestCount(body), 1) << c.model << " " << body;
    for (const std::string& body : c.notSent) EXPECT_EQ(requestCount(body), 0) << c.model << " " << body;
    if (c.family == 5 && std::string(c.model) == "KR-610P") {
      EXPECT_EQ(info.moreOptions[42 - 35], 1) << c.model;
      EXPECT_EQ(info.moreOptions[37 - 35], 1) << c.model;
      EXPECT_EQ(info.moreOptions[45 - 35], 0) << c.model;
      EXPECT_DOUBLE_EQ(info.valuePairs[0].value, 2.5) << c.model;
      EXPECT_EQ(info.valuePairs[0].number, 3) << c.model;
      EXPECT_EQ(info.moreOptions[47 - 35], 0) << c.model;  // second pair's number is 0
      EXPECT_EQ(info.moreOptions[38 - 35], 1) << c.model;
      EXPECT_EQ(info.moreOptions[39 - 35], 0) << c.model;
    }
  }
}

TEST_F(MtkDeviceSettingsReaderTest, TimeSettingGivesIntervalAndFiveHzFlag) {
  struct Case {
    const char* model;
    uint32_t tenths;
    int32_t interval;
    uint8_t fiveHz;
  };
  const Case cases[] = {
      {"NX-700E", 5, 0, 1},   // 0.5 s: 5 Hz logging
      {"NX-700E", 10, 1, 0},  // the model knows 5 Hz is off
      {"NX-730S", 10, 1, 0},
      {"NST700X", 10, 1, 255},  // the model does not say
  };
  for (const Case& c : cases) {
    FakeMtkLogger::Options options;
    options.model = c.model;
    options.logTime = c.tenths;
    auto link = attach(options);
    ASSERT_TRUE(link) << c.model;
    LoggerDeviceInfo info;
    LoggerProgress silent;
    ASSERT_EQ(ReadDeviceSettings(*link, info, silent), LoggerResult::kOk) << c.model;
    EXPECT_EQ(info.settings[19 - 14], c.interval) << c.model << " " << c.tenths;
    EXPECT_EQ(info.moreOptions[41 - 35], c.fiveHz) << c.model << " " << c.tenths;
  }
}

TEST_F(MtkDeviceSettingsReaderTest, FailuresMarkOrEndTheReading) {
  FakeMtkLogger::Options options;
  auto link = attach(options);
  ASSERT_TRUE(link);
  fake_->Override("PTSI002,2", {});
  fake_->Override("PMTK182,2,9", {});
  LoggerDeviceInfo info;
  LoggerProgress silent;
  EXPECT_EQ(ReadDeviceSettings(*link, info, silent), LoggerResult::kNoValidAnswer);
  EXPECT_EQ(info.options[31 - 26], 255);
  EXPECT_EQ(info.moreOptions[37 - 35], 1);  // read before the failure
  EXPECT_EQ(link->GetFlashSize(), CMtkCommandLink::kSmallFlash);
  EXPECT_EQ(info.recordsUsed, -1);
  EXPECT_EQ(requestCount("PMTK605"), 0);
}

}  // namespace
