/*
 * Compares whole share failure messages, built from a string id and an error code, with their
 * expected text. The fixture installs the program's string table before the test and takes it out
 * afterwards, so the table does not stay set for later tests.
 */
#include "carvello/ShareFailureText.h"

#include <gtest/gtest.h>

#include <string>

#include "carvello/CShareAPI.h"
#include "carvello/CarvelloStrings.h"

namespace {

class ShareFailureTextTest : public ::testing::Test {
 protected:
  ShareFailureTextTest() { InstallCarvelloStrings(); }
  ~ShareFailureTextTest() override { SetProgramStringTable(nullptr); }
};

TEST_F(ShareFailureTextTest, TheCodeStaysAndTheReasonIsSaidInWords) {
  struct Case {
    uint32_t id;
    int32_t code;
    const char16_t* text;
  };
  const Case cases[] = {
      {IDS_SHARE_LOGIN_FAILED, CShareAPI::kNoConnection,
       u"Login failed!\nThere is no connection to the sharing server."},
      {IDS_SHARE_LOGIN_FAILED, CShareAPI::kPortalRefused,
       u"Login failed!\nThe sharing server refused the request."},
      {IDS_SHARE_UPLOAD_FAILED, CShareAPI::kBadReply,
       u"Failed to upload project!\nThe sharing server failed or sent an answer that could not be "
       u"read."},
      {IDS_SHARE_REMOVE_FAILED, CShareAPI::kNotLoggedIn,
       u"Failed to remove project!\nYou are not logged in."},
      {IDS_SHARE_LIST_FAILED, CShareAPI::kMissingArgument,
       u"Failed to get project list!\nA required field is empty."},
      // A code of no known meaning keeps the bare text.
      {IDS_SHARE_LIST_FAILED, 77, u"Failed to get project list! \n Err:77"},
  };
  // With a known code the reason replaces the tail of the bare text: kMissingArgument gives the
  // first line and a sentence, without the space before the line break or the "Err:" number that
  // code 77 still shows.
  for (const Case& c : cases) {
    const utWString_C text = ShareFailureText(c.id, c.code);
    EXPECT_EQ(std::u16string(text.GetStr(), text.GetLength()), c.text) << c.code;
  }
}

}  // namespace
