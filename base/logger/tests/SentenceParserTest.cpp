#include "SentenceParser.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "SentenceFraming.h"

namespace {

struct Parsed {
  std::vector<std::vector<std::string>> sentences;
  uint32_t dropped = 0;
};

Parsed ParseAll(const std::string& bytes) {
  SentenceParser parser;
  Parsed out;
  for (char c : bytes) {
    if (parser.Push(c)) {
      std::vector<std::string> fields;
      for (const utAString_C& field : parser.Fields()) fields.emplace_back(field.GetStr());
      out.sentences.push_back(fields);
    }
  }
  out.dropped = parser.GetDroppedCount();
  return out;
}

std::string Framed(const char* body) {
  char buffer[kSentenceBufferSize];
  EXPECT_TRUE(FrameSentence(buffer, body));
  return buffer;
}

TEST(SentenceFramingTest, FramesWithUpperCaseChecksum) {
  char buffer[kSentenceBufferSize];
  ASSERT_TRUE(FrameSentence(buffer, "KV519,2,23"));
  // XOR of "KV519,2,23" is 0x13.
  EXPECT_EQ(std::string(buffer), "$KV519,2,23*13\r\n");
  EXPECT_EQ(std::strlen(buffer), 16u);
  for (size_t i = 16; i < sizeof buffer; ++i) ASSERT_EQ(buffer[i], 0) << i;

  char hex[2];
  ByteToHex2(0xAB, hex);
  EXPECT_EQ(std::string(hex, 2), "AB");
  ByteToHex2(0x05, hex);
  EXPECT_EQ(std::string(hex, 2), "05");

  std::string longest(kMaxSentenceBody, 'x');
  EXPECT_TRUE(FrameSentence(buffer, longest.c_str()));
  EXPECT_FALSE(FrameSentence(buffer, (longest + "x").c_str()));
  EXPECT_EQ(buffer[0], 0);
  EXPECT_FALSE(FrameSentence(buffer, nullptr));
}

TEST(SentenceParserTest, ReadsAndDropsAsTheFrameSays) {
  const std::string good = Framed("KV519,2,16,120");
  struct Case {
    const char* name;
    std::string bytes;
    size_t sentences;
    uint32_t dropped;
  };
  std::string noChecksum = "$KV519,2,16,120\r\n";
  std::string badChecksum = "$KV519,2,16,120*0B\r\n";
  const Case cases[] = {
      {"one sentence", good, 1, 0},
      {"bytes before the start", "4,1*3F\r\nxx" + good, 1, 0},
      {"no checksum", noChecksum + good, 2, 0},
      {"bad checksum", badChecksum + good, 1, 1},
      {"stray byte after the checksum", good.substr(0, good.size() - 2) + "x\r\n" + good, 1, 1},
      {"field too long", "$" + std::string(5000, 'a') + "*00\r\n" + good, 1, 1},
      {"two in a row", good + good, 2, 0},
      // A NUL leaves the checksum as it is but would cut "16" to "1": the sentence goes.
      {"NUL inside a field",
       std::string("$KV519,2,1\0"
                   "6,120",
                   16) +
           good.substr(good.find('*')) + good,
       1, 1},
  };
  for (const Case& c : cases) {
    Parsed parsed = ParseAll(c.bytes);
    ASSERT_EQ(parsed.sentences.size(), c.sentences) << c.name;
    EXPECT_EQ(parsed.dropped, c.dropped) << c.name;
    EXPECT_EQ(parsed.sentences.back(), (std::vector<std::string>{"KV519", "2", "16", "120"})) << c.name;
  }
  // Without "*" and checksum the sentence ends at CR LF, its last field left out.
  EXPECT_EQ(ParseAll(noChecksum).sentences, (std::vector<std::vector<std::string>>{{"KV519", "2", "16"}}));
  // The checksum of this body is 0xBF: a lower-case first digit passes, a lower-case second digit
  // does not.
  EXPECT_EQ(ParseAll("$KV519,2,23,\x80*BF\r\n").sentences.size(), 1u);
  EXPECT_EQ(ParseAll("$KV519,2,23,\x80*bF\r\n").sentences.size(), 1u);
  Parsed lowerSecond = ParseAll("$KV519,2,23,\x80*Bf\r\n");
  EXPECT_EQ(lowerSecond.sentences.size(), 0u);
  EXPECT_EQ(lowerSecond.dropped, 1u);
}

TEST(SentenceParserTest, SentenceSplitAcrossPushesKeepsAllFields) {
  std::string bytes = Framed("KV519,2,21,7,050126,08:00:07,52.5,13.4,30.0,1,5.00,0,0,1");
  SentenceParser parser;
  size_t cut = bytes.find(',', bytes.find(',') + 1) + 1;
  for (size_t i = 0; i < cut; ++i) ASSERT_FALSE(parser.Push(bytes[i]));
  bool complete = false;
  for (size_t i = cut; i < bytes.size() && !complete; ++i) complete = parser.Push(bytes[i]);
  ASSERT_TRUE(complete);
  ASSERT_EQ(parser.Fields().size(), 14u);
  EXPECT_STREQ(parser.Fields()[5].GetStr(), "08:00:07");
  EXPECT_STREQ(parser.Fields()[13].GetStr(), "1");
}

}  // namespace
