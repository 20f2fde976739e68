#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "CMtkCommandLink.h"
#include "CMtkLoggerLink.h"
#include "FakeMtkLogger.h"
#include "LogPointList.h"
#include "LoggerResult.h"
#include "ParamLoggerFixture.h"
#include "TempDir.h"

// A fake MTK logger offered as the only port, and the test dumps it serves.
class MtkLoggerFixture : public ParamLoggerFixture {
 protected:
  static constexpr const char* kDriver = "CP210x USB to UART Bridge Controller";
  static constexpr int32_t kFamily = 5;

  static std::vector<uint8_t> dump(const std::string& name) {
    std::ifstream in(testsupport::testData(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  int32_t startFake(FakeMtkLogger::Options options) {
    fake_ = std::make_unique<FakeMtkLogger>(std::move(options));
    return offerPorts({{fake_->devicePath(), kDriver}}).at(0);
  }

  // A command link of the dialect on the fake, through the identification link.
  std::unique_ptr<CMtkCommandLink> attach(FakeMtkLogger::Options options,
                                          CMtkCommandLink::Dialect dialect = CMtkCommandLink::Dialect::kPmtk,
                                          int32_t family = kFamily) {
    const int32_t port = startFake(std::move(options));
    CMtkLoggerLink identify(family, port, 115200);
    LoggerProgress silent;
    if (identify.Open(silent) != LoggerResult::kOk) return nullptr;
    auto link = std::make_unique<CMtkCommandLink>(family, port, 115200);
    if (link->AttachPort(identify.DetachPort(), identify.GetModelId(), dialect) != LoggerResult::kOk)
      return nullptr;
    return link;
  }

  int requestCount(const std::string& body) const {
    FakeMtkLogger::State state = fake_->state();
    return static_cast<int>(std::count(state.requests.begin(), state.requests.end(), body));
  }

  // Field by field, with the point's number in the failure message.
  static void expectSamePoints(const LogPointList& got, const LogPointList& want, const std::string& name) {
    ASSERT_EQ(got.GetCount(), want.GetCount()) << name;
    for (int32_t i = 0; i < want.GetCount(); ++i) {
      const LogPoint& a = *got.GetAt(i);
      const LogPoint& b = *want.GetAt(i);
      ASSERT_EQ(a.time, b.time) << name << " point " << i;
      ASSERT_EQ(a.milliseconds, b.milliseconds) << name << " point " << i;
      ASSERT_EQ(a.latitude, b.latitude) << name << " point " << i;
      ASSERT_EQ(a.longitude, b.longitude) << name << " point " << i;
      ASSERT_EQ(a.height, b.height) << name << " point " << i;
      ASSERT_EQ(a.speed, b.speed) << name << " point " << i;
      ASSERT_EQ(a.kind, b.kind) << name << " point " << i;
      ASSERT_EQ(a.trackStart, b.trackStart) << name << " point " << i;
    }
  }

  // Writes a block model record at the pointer: date DDMMYY, time HHMMSS, altitude, speed, latitude
  // and longitude as the logger's decimal texts (degrees x 100) with their hemisphere letters.
  static void blockRecord(uint8_t* at, const char* date, const char* time, float altitude, float speed,
                          const char* latitude, char north, const char* longitude, char east) {
    std::memset(at, 0, 46);
    std::memcpy(at, date, std::min<size_t>(std::strlen(date), 7));
    std::memcpy(at + 7, time, std::min<size_t>(std::strlen(time), 8));
    std::memcpy(at + 15, &altitude, 4);
    std::memcpy(at + 19, &speed, 4);
    std::memcpy(at + 23, latitude, std::min<size_t>(std::strlen(latitude), 10));
    at[33] = static_cast<uint8_t>(north);
    std::memcpy(at + 34, longitude, std::min<size_t>(std::strlen(longitude), 11));
    at[45] = static_cast<uint8_t>(east);
  }

  // Block header: first record offset and end offset.
  static void blockHeader(uint8_t* block, uint16_t first, uint16_t end) {
    block[0] = static_cast<uint8_t>(first);
    block[1] = static_cast<uint8_t>(first >> 8);
    block[2] = static_cast<uint8_t>(end);
    block[3] = static_cast<uint8_t>(end >> 8);
  }

  std::unique_ptr<FakeMtkLogger> fake_;
  ProgressLog log_;
};
