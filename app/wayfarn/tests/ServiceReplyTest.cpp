/*
 * Feeds reply texts to ServiceReply and checks acceptance, the id member and the unchanged text.
 */
#include "wayfarn/ServiceReply.h"

#include <gtest/gtest.h>

#include "utUtf8Text.h"

namespace {

TEST(ServiceReplyTest, ReplyRule) {
  struct Case {
    const char16_t* reply;
    bool accepted;
    const char* id;
  };
  const Case cases[] = {
      {u" \r\n\t{\"id\": \"123_4\"}", true, "123_4"},
      {u"{\"id\": 1234567890123}", true, "1234567890123"},
      {u"<html><body>502 Bad Gateway</body></html>", false, ""},
      {u"", false, ""},
      {u"{\"error\": {\"message\": \"x\"}}", true, ""},
      {u"{\"id\": \"1\"", true, ""},
      {u"{\"id\": {\"nested\": 1}}", true, ""},
  };
  // Acceptance does not mean success or complete JSON: the error object and the unclosed one are
  // accepted, but give an empty id. A numeric id comes back as its digits.
  for (const Case& c : cases) {
    const ServiceReply reply(c.reply);
    EXPECT_EQ(reply.Accepted(), c.accepted) << utToUtf8(c.reply);
    EXPECT_EQ(utToUtf8(reply.Member(u"id").c_str()), c.id) << utToUtf8(c.reply);
    EXPECT_EQ(reply.Text(), c.reply);
  }
}

}  // namespace
