#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LogCriteriaList.h"
#include "LoggerDeviceInfo.h"
#include "LoggerProgress.h"
#include "LoggerResult.h"
#include "LoggerSchedules.h"

namespace {

TEST(LoggerDeviceInfoTest, NewRecordReadsAsNothingReported) {
  LoggerDeviceInfo info;
  EXPECT_EQ(info.modelId, -1);
  EXPECT_EQ(info.memoryUsedPercent, -1);
  EXPECT_EQ(info.recordsUsed, -1);
  EXPECT_EQ(info.GetLogMode(), -1);
  EXPECT_EQ(info.comPort, -1);
  EXPECT_EQ(info.number5, 0);
  EXPECT_TRUE(
      std::all_of(std::begin(info.settings), std::end(info.settings), [](int32_t v) { return v == -1; }));
  EXPECT_TRUE(
      std::all_of(std::begin(info.options), std::end(info.options), [](uint8_t v) { return v == 255; }));
  EXPECT_TRUE(std::all_of(std::begin(info.moreOptions), std::end(info.moreOptions),
                          [](uint8_t v) { return v == 255; }));
  EXPECT_EQ(info.option9, 0);
  EXPECT_TRUE(std::all_of(std::begin(info.lateSettings), std::end(info.lateSettings),
                          [](int32_t v) { return v == -1; }));
  EXPECT_TRUE(info.deviceName.IsEmpty());
  EXPECT_TRUE(info.modelName.IsEmpty());
  EXPECT_EQ(info.criteria.GetCount(), 0);
  EXPECT_EQ(info.schedules.GetDateCount(), 0);
  EXPECT_EQ(info.schedules.GetWeekCount(), 0);
  EXPECT_EQ(info.timeSpan.valid, 0);
}

TEST(LoggerDeviceInfoTest, ResetEmptiesListsAndCopyCarriesEverything) {
  LoggerDeviceInfo info;
  for (const char* item : {"T5", "S10", "D3"}) ParseLogCriteria(info.criteria, item);
  info.criteria.valid = 1;
  info.schedules.present = 1;
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(info.schedules.AddDateSchedule(1000 + i, 5));
    ASSERT_TRUE(info.schedules.AddWeekSchedule(1, 7, 30, 3));
  }
  info.deviceName.Assign("KESTAV GL-770");
  info.recordsUsed = 120;
  info.SetLogMode(5);

  LoggerDeviceInfo copy;
  copy.CopyFrom(info);
  EXPECT_EQ(copy.criteria.GetCount(), 3);
  EXPECT_EQ(copy.criteria.valid, 1);
  EXPECT_EQ(*copy.criteria.GetAt(2), *info.criteria.GetAt(2));
  EXPECT_EQ(copy.schedules.GetDateCount(), 2);
  EXPECT_EQ(copy.schedules.GetWeekCount(), 2);
  EXPECT_EQ(copy.schedules.present, 1);
  EXPECT_STREQ(copy.deviceName.GetStr(), "KESTAV GL-770");
  EXPECT_EQ(copy.recordsUsed, 120);
  EXPECT_EQ(copy.GetLogMode(), 5);

  info.Reset();
  EXPECT_EQ(info.criteria.GetCount(), 0);
  EXPECT_EQ(info.criteria.valid, 0);
  EXPECT_EQ(info.schedules.GetDateCount(), 0);
  EXPECT_EQ(info.schedules.GetWeekCount(), 0);
  EXPECT_EQ(info.recordsUsed, -1);
  EXPECT_TRUE(info.deviceName.IsEmpty());
  EXPECT_EQ(copy.criteria.GetCount(), 3);
}

TEST(LogCriteriaListTest, ParsesEveryKey) {
  struct Case {
    const char* text;
    LogCriteriaEntry expected;
  };
  const Case cases[] = {
      {"T5S10L3H12LT30MT15HT5A1", {5, 10, -1, 30, 120, 30, 15, 5, 1, 0, 0}},
      {"A0", {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0}},
      {"M5", {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0}},
      {"D100B1V1", {-1, -1, 100, -1, -1, -1, -1, -1, 0, 1, 1}},
      {"A", {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0}},
      {"7T x9", {9, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0}},
      {"L99999999999999", {-1, -1, -1, INT32_MAX, -1, -1, -1, -1, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    LogCriteriaList list;
    ParseLogCriteria(list, c.text);
    ASSERT_EQ(list.GetCount(), 1) << c.text;
    EXPECT_EQ(*list.GetAt(0), c.expected) << c.text;
  }
  LogCriteriaList list;
  ParseLogCriteria(list, nullptr);
  ParseLogCriteria(list, "");
  EXPECT_EQ(list.GetCount(), 0);
  EXPECT_EQ(list.GetAt(0), nullptr);
}

TEST(LoggerSchedulesTest, ParsesDateAndWeekReplies) {
  LoggerSchedules schedules;
  ParseDateSchedules(schedules, "2,20100101,080000,5,20110601,073000,10");
  ASSERT_EQ(schedules.GetDateCount(), 2);
  EXPECT_EQ(schedules.GetDateAt(1)->value, 10);
  EXPECT_GT(schedules.GetDateAt(1)->startTime, schedules.GetDateAt(0)->startTime);

  LoggerSchedules skipped;
  ParseDateSchedules(skipped, "2,20001231,080000,5,20110601,073000,10");
  ASSERT_EQ(skipped.GetDateCount(), 1);
  EXPECT_EQ(skipped.GetDateAt(0)->value, 10);

  LoggerSchedules full;
  ParseDateSchedules(full, "4,20100101,0,1,20100102,0,2,20100103,0,3,20100104,0,4");
  EXPECT_EQ(full.GetDateCount(), 3);
  EXPECT_FALSE(full.AddDateSchedule(0, 0));

  LoggerSchedules week;
  ParseWeekSchedules(week, "1,0246,0730,3");
  ASSERT_EQ(week.GetWeekCount(), 1);
  EXPECT_EQ(week.GetWeekAt(0)->daySet, 0x55);
  EXPECT_EQ(week.GetWeekAt(0)->hour, 7);
  EXPECT_EQ(week.GetWeekAt(0)->minute, 30);
  EXPECT_EQ(week.GetWeekAt(0)->value, 3);

  LoggerSchedules none;
  ParseWeekSchedules(none, "1,789x,0730,3");
  ParseWeekSchedules(none, "1,0,0730");
  ParseDateSchedules(none, nullptr);
  EXPECT_EQ(none.GetWeekCount(), 0);
  EXPECT_EQ(none.GetDateCount(), 0);
  EXPECT_EQ(none.GetWeekAt(0), nullptr);
}

TEST(LoggerSchedulesTest, CopyKeepsTheLimits) {
  LoggerSchedules source;
  source.present = 1;
  for (int i = 0; i < 25; ++i) source.AddWeekSchedule(1, 1, 1, i);
  EXPECT_EQ(source.GetWeekCount(), LoggerSchedules::kMaxWeekSchedules);
  LoggerSchedules copy;
  copy.AddDateSchedule(5, 5);
  copy.CopyFrom(source);
  EXPECT_EQ(copy.present, 1);
  EXPECT_EQ(copy.GetDateCount(), 0);
  EXPECT_EQ(copy.GetWeekCount(), LoggerSchedules::kMaxWeekSchedules);
  EXPECT_EQ(copy.GetWeekAt(20)->value, 20);
  copy.Clear();
  EXPECT_EQ(copy.GetWeekCount(), 0);
  EXPECT_EQ(copy.present, 1);
}

TEST(LoggerProgressTest, SetClampsBothPercentages) {
  struct Case {
    int current, target, wantCurrent, wantTarget;
  };
  const Case cases[] = {{150, 20, 100, 100}, {-5, 50, 0, 50}, {40, 10, 40, 40}, {10, 200, 10, 100}};
  for (const Case& c : cases) {
    LoggerProgress progress;
    progress.Set(c.current, c.target);
    EXPECT_EQ(progress.GetCurrent(), c.wantCurrent) << c.current << "/" << c.target;
    EXPECT_EQ(progress.GetTarget(), c.wantTarget) << c.current << "/" << c.target;
  }
  LoggerProgress silent;
  EXPECT_TRUE(silent.Report(-20, LoggerStage::kReadLog));
}

TEST(LoggerResultTest, EachFailureHasItsMessage) {
  struct Case {
    int32_t code;
    const char16_t* message;  // null: none shown
  };
  const Case cases[] = {
      {LoggerResult::kOk, nullptr},
      {LoggerResult::kNoConnection, u"Failed to connect GPS module!"},
      {LoggerResult::kNoValidAnswer, u"Failed to write data into GPS module!"},
      {LoggerResult::kReadFailed, u"Failed to read data from GPS module!"},
      {LoggerResult::kProjectWriteFailed, u"Failed to write data into current project!"},
      {LoggerResult::kTempFileFailed, u"Failed to open temp file!"},
      {LoggerResult::kCancelled, nullptr},
      {LoggerResult::kNoData, u"No data in device."},
      {LoggerResult::kHandshakeFailed, u"Switch is not turned on or incompatible GPS device!"},
      {LoggerResult::kAssistDownloadFailed, u"Can not download data from hot start server!"},
      {LoggerResult::kAssistUploadFailed, u"Can not upload hot start data to GPS device!"},
      {LoggerResult::kDestinationWriteFailed, u"Failed to write destination list into device!"},
      {LoggerResult::kModelNotSupported, nullptr},
      {4, nullptr},
      {99, nullptr},
  };
  for (const Case& c : cases) {
    const char16_t* message = LoggerResultMessage(c.code);
    if (!c.message) {
      EXPECT_EQ(message, nullptr) << c.code;
    } else {
      ASSERT_NE(message, nullptr) << c.code;
      EXPECT_EQ(std::u16string(message), std::u16string(c.message)) << c.code;
    }
  }
}

}  // namespace
