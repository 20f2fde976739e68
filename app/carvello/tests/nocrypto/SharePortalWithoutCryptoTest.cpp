#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "carvello/CShareAPI.h"
#include "carvello/CarvelloStrings.h"
#include "carvello/ShareFailureText.h"
#include "TestHttpServer.h"
#include "WebText.h"
#include "utUtf8Text.h"

// This executable has no run path to the crypto module, as a program whose module is missing:
// a call that is signed fails before anything is sent, and its message names the module.
namespace {

constexpr char kApi[] = "/oxShareServer/api/";

class SharePortalWithoutCryptoTest : public testsupport::WebServiceTest {
 protected:
  SharePortalWithoutCryptoTest() { InstallCarvelloStrings(); }
  ~SharePortalWithoutCryptoTest() override { SetProgramStringTable(nullptr); }
};

TEST_F(SharePortalWithoutCryptoTest, SignedCallsFailWithTheModulesReason) {
  server_.Serve(std::string(kApi) + "get_key", {200, "K-1\n"});
  server_.Serve(std::string(kApi) + "get_editor_choices", {200, "<r status=\"0\">\n <projects/>\n</r>"});
  CShareAPI api(utFromUtf8(server_.HttpsBase() + kApi));
  EXPECT_EQ(api.Login(u"a@b.c", u"pass"), CShareAPI::kNoSigning);
  EXPECT_EQ(api.ForgetPassword(u"a@b.c"), CShareAPI::kNoSigning);
  EXPECT_EQ(api.CreateUser(u"a@b.c", u"pass", u"Ann", 4), CShareAPI::kNoSigning);
  EXPECT_TRUE(server_.Requests().empty());
  // A call that is not signed still goes out.
  int count = -1;
  std::vector<CShareAPI::CProject> list;
  EXPECT_EQ(api.GetEditorChoices(count, list), CShareAPI::kOk);
  EXPECT_FALSE(server_.Requests().empty());

  const utWString_C message = ShareFailureText(IDS_SHARE_LOGIN_FAILED, CShareAPI::kNoSigning);
  const std::u16string text(message.GetStr(), message.GetLength());
  EXPECT_EQ(text, u"Login failed!\n" + SigningFailureText());
  EXPECT_NE(text.find(u"libsuite_crypto.so"), std::u16string::npos);
}

}  // namespace
