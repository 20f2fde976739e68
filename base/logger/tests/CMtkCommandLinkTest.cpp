/*
 * Checks the text commands of the logger link against a fake logger: identifying the model,
 * reading settings and reading memory. Override replaces the fake's replies to one request, and
 * requestCount tells how often that request was sent, which shows whether the link took a reply as
 * the end of its wait or sent again. Most tests use attach for a link that is ready for commands;
 * those about identification call Open themselves.
 */
#include "CMtkCommandLink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "CMtkLoggerLink.h"
#include "LoggerResult.h"
#include "MtkHex.h"
#include "MtkLoggerFixture.h"

namespace {

class CMtkCommandLinkTest : public MtkLoggerFixture {};

TEST(MtkHexTest, ReadsDigitsAndTakesOthersAsZero) {
  EXPECT_EQ(MtkHexValue("1fC", 3), 0x1FCu);
  // The G counts as a zero digit, so the text gives 0x10 and not 0x1.
  EXPECT_EQ(MtkHexValue("1G", 2), 0x10u);
  EXPECT_EQ(MtkHexValue("", 0), 0u);
  uint8_t bytes[4] = {};
  // Two digits make one byte, so the fifth digit is dropped and two bytes come out.
  EXPECT_EQ(MtkHexDecode("0aFf7", 5, bytes, sizeof bytes), 2u);
  EXPECT_EQ(bytes[0], 0x0A);
  EXPECT_EQ(bytes[1], 0xFF);
  // More than the buffer holds is not decoded at all.
  EXPECT_EQ(MtkHexDecode("0011223344", 10, bytes, sizeof bytes), 0u);
}

TEST_F(CMtkCommandLinkTest, IdentifiesTheModelByItsText) {
  struct Case {
    const char* reply;
    int32_t family;
    int32_t result;
    int32_t id;
  };
  const Case cases[] = {
      {"nx-700e", 5, LoggerResult::kOk, 6},  // letter case does not matter
      {"NST700X", 5, LoggerResult::kOk, 1},  // a second name of model 1
      {"NSTXYZ", 5, LoggerResult::kOk, 0},   // the family's prefix
      {"GR-245", 5, LoggerResult::kHandshakeFailed, -1},
      {"NX-700E", 7, LoggerResult::kHandshakeFailed, -1},  // no table for the family
      {"MTK3-19", 3, LoggerResult::kOk, 19},
  };
  // The fake reports each text as its model, and the family given to the link decides which names
  // are known. When nothing matches, the id is -1 and the link does not keep the port.
  for (const Case& c : cases) {
    FakeMtkLogger::Options options;
    options.model = c.reply;
    const int32_t port = startFake(options);
    CMtkLoggerLink link(c.family, port, 115200);
    LoggerProgress silent;
    EXPECT_EQ(link.Open(silent), c.result) << c.reply;
    EXPECT_EQ(link.GetModelId(), c.id) << c.reply;
    EXPECT_EQ(link.HasPort(), c.result == LoggerResult::kOk) << c.reply;
  }
}

TEST_F(CMtkCommandLinkTest, ProbeAnswerWithThreeFieldsEndsTheWaitButIsNoAnswer) {
  FakeMtkLogger::Options options;
  const int32_t port = startFake(options);
  fake_->Override("PTSI000,TSI", {"PTSI001,NX-700E,1"});
  CMtkLoggerLink link(kFamily, port, 115200);
  LoggerProgress silent;
  EXPECT_EQ(link.Open(silent), LoggerResult::kHandshakeFailed);
  // A single request shows that the reply ended the wait: it is refused at once, without another
  // probe.
  EXPECT_EQ(requestCount("PTSI000,TSI"), 1);
}

TEST_F(CMtkCommandLinkTest, SilentLoggerIsProbedThreeTimes) {
  FakeMtkLogger::Options options;
  const int32_t port = startFake(options);
  // An empty list makes the fake stay silent on this request, so each probe runs out of time.
  fake_->Override("PTSI000,TSI", {});
  CMtkLoggerLink link(kFamily, port, 115200);
  LoggerProgress silent;
  EXPECT_EQ(link.Open(silent), LoggerResult::kHandshakeFailed);
  EXPECT_FALSE(link.HasPort());
  EXPECT_EQ(requestCount("PTSI000,TSI"), 3);
}

TEST_F(CMtkCommandLinkTest, AnswersAreCheckedByTalkerNumberAndFieldCount) {
  auto link = attach({});
  ASSERT_TRUE(link);
  // The blanks around the name are removed, while the one inside it stays.
  fake_->Override("PTSI002,2", {"PTSI002,0,   Bike 2  "});
  utAString_C name;
  ASSERT_EQ(link->ReadDeviceName(name), LoggerResult::kOk);
  EXPECT_STREQ(name.GetStr(), "Bike 2");
  // A name field of 0 stands for no name and is returned as an empty text.
  fake_->Override("PTSI002,2", {"PTSI002,0,0"});
  ASSERT_EQ(link->ReadDeviceName(name), LoggerResult::kOk);
  EXPECT_STREQ(name.GetStr(), "");

  // Completed with too many fields: no re-send, result 2.
  fake_->Override("PTSI014", {"PTSI014,1,2,3,4,5,6,7,8,9,10,11"});
  utAString_C text = "kept";
  EXPECT_EQ(link->ReadDateSchedules(text), LoggerResult::kNoValidAnswer);
  EXPECT_STREQ(text.GetStr(), "kept");
  EXPECT_EQ(requestCount("PTSI014"), 1);

  // Another command's reply and a data reply with five fields complete nothing: sent three times.
  fake_->Override("PTSI004,0", {"PTSI003,0,1"});
  // A value that the reply does not contain, so finding it unchanged proves that a failed read
  // leaves the caller's variable alone.
  uint8_t on = 7;
  EXPECT_EQ(link->ReadVibration(on), LoggerResult::kNoValidAnswer);
  EXPECT_EQ(on, 7);
  EXPECT_EQ(requestCount("PTSI004,0"), 3);
  fake_->Override("PMTK182,2,8", {"PMTK182,3,8,1FC00,0"});
  uint32_t address = 5;
  EXPECT_EQ(link->ReadWriteAddress(address), LoggerResult::kNoValidAnswer);
  EXPECT_EQ(address, 5u);

  // With four fields the reply is taken, and the address is read as hexadecimal in lower case too.
  fake_->Override("PMTK182,2,8", {"PMTK182,3,8,1fc00"});
  ASSERT_EQ(link->ReadWriteAddress(address), LoggerResult::kOk);
  EXPECT_EQ(address, 0x1FC00u);
  fake_->Override("PMTK605", {"PMTK705,AXN_1.0,B-core_1.1,0001"});
  ASSERT_EQ(link->ReadFirmware(text), LoggerResult::kOk);
  // All fields after the reply's number are returned as one text, commas included.
  EXPECT_STREQ(text.GetStr(), "AXN_1.0,B-core_1.1,0001");
}

TEST_F(CMtkCommandLinkTest, FlashSizeFollowsTheIdentifier) {
  struct Case {
    const char* id;
    CMtkCommandLink::Dialect dialect;
    uint32_t size;
  };
  // In these cases the large size goes with an identifier that ends in 17. The same digits at the
  // front, as in 171C2016, or before the last digit, as in C2020171, do not count.
  const Case cases[] = {
      {"C22016", CMtkCommandLink::Dialect::kPmtk, CMtkCommandLink::kSmallFlash},
      {"C22017", CMtkCommandLink::Dialect::kPmtk, CMtkCommandLink::kLargeFlash},
      {"171C2016", CMtkCommandLink::Dialect::kPmtk, CMtkCommandLink::kSmallFlash},
      {"EF1C2017", CMtkCommandLink::Dialect::kPtsi, CMtkCommandLink::kLargeFlash},
      {"C2020171", CMtkCommandLink::Dialect::kPtsi, CMtkCommandLink::kSmallFlash},
  };
  for (const Case& c : cases) {
    FakeMtkLogger::Options options;
    options.flashId = c.id;
    auto link = attach(options, c.dialect);
    ASSERT_TRUE(link) << c.id;
    // Has to run first, since GetFlashSize returns what this read has found.
    EXPECT_EQ(link->ReadFlashSize(), LoggerResult::kOk) << c.id;
    EXPECT_EQ(link->GetFlashSize(), c.size) << c.id;
  }
}

TEST_F(CMtkCommandLinkTest, ReadThatStopsGettingDataGivesUpAfterTenFruitlessReRequests) {
  FakeMtkLogger::Options options;
  options.memory.assign(0x8000, 0x5A);
  auto link = attach(options);
  ASSERT_TRUE(link);
  // Data stops after 0x2800 of the 0x8000 bytes, so 0x5800 are still missing.
  fake_->StopDataAt(0x2800);
  utByteBuf_C memory(utByteBuf_C::kModeSave);
  EXPECT_EQ(link->ReadMemoryChunk(0, memory), LoggerResult::kNoValidAnswer);
  // The 0x2800 bytes that did arrive are not handed over; a chunk is added whole or not at all.
  EXPECT_EQ(memory.GetLength(), 0);
  // One re-request after the data that came, then ten that bring nothing.
  EXPECT_EQ(link->GetReRequests(), 11u);
  // A repeated request asks only for what is missing, by start and length: 0x2800 and 0x8000 -
  // 0x2800 = 0x5800.
  EXPECT_EQ(requestCount("PMTK182,7,2800,5800"), 11);

  // Lifts the stop, to show that the same link and buffer still work after a read that was given
  // up.
  fake_->StopDataAt(UINT32_MAX);
  ASSERT_EQ(link->ReadMemoryChunk(0, memory), LoggerResult::kOk);
  ASSERT_EQ(memory.GetLength(), 0x8000);
  EXPECT_EQ(memory.GetData()[0x7FFF], 0x5A);
}

TEST_F(CMtkCommandLinkTest, PtsiDialectReadsWithItsOwnTalker) {
  FakeMtkLogger::Options options;
  options.model = "MTK3-19";
  options.memory.assign(0x10000, 0x11);
  auto link = attach(options, CMtkCommandLink::Dialect::kPtsi, 3);
  ASSERT_TRUE(link);
  utByteBuf_C memory(utByteBuf_C::kModeSave);
  ASSERT_EQ(link->ReadMemoryChunk(0x8000, memory), LoggerResult::kOk);
  EXPECT_EQ(memory.GetLength(), 0x8000);
  // Start and length are sent in hexadecimal, and a single request is enough for the whole chunk.
  EXPECT_EQ(requestCount("PTSI182,7,8000,8000"), 1);
  // Answered with the PMTK dialect's long data replies and its acknowledgement, the read is the same.
  std::vector<std::string> replies;
  // 0x8000 bytes in steps of 2048 make 16 replies, each with 4096 digits. The digit 2 gives bytes
  // of 0x22, which cannot be mistaken for the fake's own 0x11.
  for (uint32_t at = 0; at < 0x8000; at += 2048) {
    char head[32];
    std::snprintf(head, sizeof head, "PMTK182,8,%08X,", at);
    replies.push_back(head + std::string(4096, '2'));
  }
  replies.push_back("PMTK001,182,7,3");
  fake_->Override("PTSI182,7,0,8000", replies);
  ASSERT_EQ(link->ReadMemoryChunk(0, memory), LoggerResult::kOk);
  // A read adds to the buffer instead of replacing it: 0x8000 bytes from the first read and as
  // many from this one, which begin at index 0x8000.
  ASSERT_EQ(memory.GetLength(), 0x10000);
  EXPECT_EQ(memory.GetData()[0x8000], 0x22);
  EXPECT_EQ(memory.GetData()[0xFFFF], 0x22);
  // The PMTK-only commands do not exist in this dialect.
  utAString_C firmware;
  EXPECT_EQ(link->ReadFirmware(firmware), LoggerResult::kNoValidAnswer);
  // The command is refused before anything is sent, so the logger sees no request.
  EXPECT_EQ(requestCount("PMTK605"), 0);
}

}  // namespace
