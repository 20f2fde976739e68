/*
 * Checks the exchange between CLocrAPI and its photo service against a local HTTPS server. A call
 * first fetches a signature, then has the account checked with a token made from password and
 * signature; an upload fetches a signature again after that check and only then posts the photo.
 * The fixture sets address and account, and serveAll() registers one reply for each of the three
 * paths. The failure tests pin the result codes of both calls.
 */
#include "wayfarn/CLocrAPI.h"

#include <gtest/gtest.h>

#include <string>

#include "TestHttpServer.h"
#include "WebText.h"
#include "utUtf8Text.h"

namespace {

using testsupport::ServedReply;

constexpr char kSig[] = "/api/get_api_signature.php";
constexpr char kCheck[] = "/api/get_account_xml.php";
constexpr char kPost[] = "/api/post_photo_xml.php";

class CLocrAPITest : public testsupport::WebServiceTest {
 protected:
  void SetUp() override {
    WebServiceTest::SetUp();
    SetSetting(u"LocrApiAddress", server_.HttpsBase());
    account_.userName = u"joe doe";
    account_.password = u"p\u00e4ss";
  }
  void serveAll(const ServedReply& sig, const ServedReply& check, const ServedReply& post) {
    server_.Serve(kSig, sig);
    server_.Serve(kCheck, check);
    server_.Serve(kPost, post);
  }
  // The inner digest is the hex text for the password's UTF-8 bytes; the signature is appended to
  // that text before the second digest.
  static std::string token(const std::string& signature) { return Md5Hex(Md5Hex("p\xC3\xA4ss") + signature); }
  static std::string field(const std::string& b, const std::string& name, const std::string& value) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  }

  CLocrAuth_C account_;
};

// The line break at the end of the signature is hashed as received, so trimming it would change
// the token. The user name plays no part.
TEST(CLocrAPITokenTest, DigestOfPasswordDigestAndSignature) {
  CLocrAuth_C account{u"u", u"abc"};
  std::string made;
  ASSERT_TRUE(CLocrAPI::MakeAuthToken(account, "S\n", made));
  // MD5("abc") is RFC 1321's test vector.
  EXPECT_EQ(made, Md5Hex("900150983cd24fb0d6963f7d28e17f72S\n"));
}

TEST_F(CLocrAPITest, AccountCheckRequests) {
  serveAll({200, "S-1\n"}, {200, "<locr status=\"ok\"/>"}, {200, ""});
  ASSERT_EQ(CLocrAPI(account_).CheckAccount(), 0);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].target, kSig);
  // The signature's line break is sent back as %0A and its hyphen as %2D, while the blank in the
  // user name becomes a plus.
  EXPECT_EQ(
      requests[1].target,
      std::string(kCheck) + "?auth_user_name=joe+doe&api_signature=S%2D1%0A&auth_token=" + token("S-1\n"));
}

TEST_F(CLocrAPITest, UploadBodyByteForByte) {
  struct Case {
    const char* name;
    CUploadPhotoInfo info;
    std::string privacy;
    std::string latitude, longitude;
  };
  // The widest audience decides the privacy: public gives 0 even with friends set, friends with
  // family 500, family alone 800, none 1000. Coordinates keep six significant digits, so
  // 25.0478174 becomes 25.0478 and 121.531854 becomes 121.532; they are sent even when 0.
  const Case cases[] = {
      {"public and friends",
       {u"Cap \u00e9", u"D", u"t1 t2", true, true, false, 25.0478174, 121.531854},
       "0",
       "25.0478",
       "121.532"},
      {"friends and family", {u"", u"", u"", false, true, true, 0.0, 0.0}, "500", "0", "0"},
      {"family", {u"", u"", u"", false, false, true, -33.5, 151.0}, "800", "-33.5", "151"},
      {"private", {u"", u"", u"", false, false, false, 0.0, 0.0}, "1000", "0", "0"},
  };
  // The photo contains the fixed beginning of the boundary, which has to pass as plain content;
  // the given length covers its 19 bytes.
  const auto photo = temp().writeFile("IMG 1.jpg", std::string("\xFF\xD8--MireloBoundry\r\n", 19));
  serveAll({200, "SIG"}, {200, "<r status=\"ok\"/>"}, {200, "<r status=\"ok\"><id>1</id></r>"});
  for (const Case& c : cases) {
    const size_t before = server_.Requests().size();
    ASSERT_EQ(CLocrAPI(account_).UploadPhoto(utFromUtf8(photo.string()), c.info), 0) << c.name;
    const auto requests = server_.Requests();
    // Signature, account check, second signature and post, in this order; the last two are looked
    // at below.
    ASSERT_EQ(requests.size() - before, 4u) << c.name;
    EXPECT_EQ(requests[before + 2].target, kSig) << c.name;
    const auto& post = requests[before + 3];
    EXPECT_EQ(post.method, "POST");
    EXPECT_EQ(post.Path(), kPost);
    const std::string type = post.Header("Content-Type");
    const std::string prefix = "multipart/form-data; boundary=\"";
    ASSERT_EQ(type.rfind(prefix + "MireloBoundry", 0), 0u) << c.name;
    const std::string b = type.substr(prefix.size(), type.size() - prefix.size() - 1);
    // The title goes out as caption, and photo_name is the file name without its folder; empty
    // texts are left out.
    std::string expected = field(b, "auth_user_name", "joe doe") + field(b, "api_signature", "SIG") +
                           field(b, "auth_token", token("SIG")) + field(b, "photo_name", "IMG 1.jpg");
    if (!c.info.title.empty()) expected += field(b, "caption", utToUtf8(c.info.title));
    if (!c.info.description.empty()) expected += field(b, "description", utToUtf8(c.info.description));
    if (!c.info.tags.empty()) expected += field(b, "tags", utToUtf8(c.info.tags));
    expected += field(b, "privacy", c.privacy) + field(b, "latitude", c.latitude) +
                field(b, "longitude", c.longitude);
    expected += "--" + b + "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"IMG 1.jpg\"\r\n" +
                "Content-Type: img/jpeg\r\n\r\n" + std::string("\xFF\xD8--MireloBoundry\r\n", 19) + "\r\n--" +
                b + "--\r\n";
    EXPECT_EQ(post.body, expected) << c.name;
  }
}

TEST_F(CLocrAPITest, AccountCheckFailures) {
  struct Case {
    const char* name;
    ServedReply sig, check;
    int result;
  };
  // 1 means no usable signature, 2 a check reply that cannot be used, and 7 a readable answer
  // whose status is not ok, a missing status included. A good body does not help when the HTTP
  // status is 500 or the reply is late or cut off.
  const Case cases[] = {
      {"empty signature", {200, ""}, {200, "<r status=\"ok\"/>"}, 1},
      {"signature status 500", {500, "S"}, {200, "<r status=\"ok\"/>"}, 1},
      {"check status 500", {200, "S"}, {500, "<r status=\"ok\"/>"}, 2},
      {"check status 404", {200, "S"}, {404, ""}, 2},
      {"check time-out", {200, "S"}, {200, "<r status=\"ok\"/>", 4000}, 2},
      {"truncated check", {200, "S"}, {200, "<r status=\"ok\"/>", 0, true}, 2},
      {"malformed XML", {200, "S"}, {200, "<r status=\"ok\">"}, 2},
      {"redirect to another host", {200, "S"}, {301, "", 0, false, "https://127.0.0.2:1/"}, 2},
      {"account refused", {200, "S"}, {200, "<r status=\"fail\"><error>INVALID</error></r>"}, 7},
      {"no status", {200, "S"}, {200, "<r/>"}, 7},
  };
  for (const Case& c : cases) {
    serveAll(c.sig, c.check, {200, ""});
    EXPECT_EQ(CLocrAPI(account_).CheckAccount(), c.result) << c.name;
  }
}

TEST_F(CLocrAPITest, UploadFailures) {
  const auto photo = temp().writeFile("p.jpg", "JPEG");
  const std::u16string path = utFromUtf8(photo.string());
  struct Case {
    const char* name;
    ServedReply sig, check, post;
    std::u16string path;
    int result;
  };
  const ServedReply ok(200, "<r status=\"ok\"/>");
  // An account that is not confirmed gives 7 whatever the reason: a check status of 500, which
  // CheckAccount reports as 2, and an empty signature, which it reports as 1, both become 7. After
  // the check, 1 is a refused post, 2 an unusable post reply and 3 a missing photo.
  const Case cases[] = {
      {"check status 500", {200, "S"}, {500, ""}, ok, path, 7},
      {"no signature", {200, ""}, ok, ok, path, 7},
      {"account refused", {200, "S"}, {200, "<r status=\"no\"/>"}, ok, path, 7},
      {"post refused", {200, "S"}, ok, {200, "<r status=\"fail\"/>"}, path, 1},
      {"post status 500", {200, "S"}, ok, {500, "<r status=\"ok\"/>"}, path, 2},
      {"post malformed", {200, "S"}, ok, {200, "Internal error"}, path, 2},
      {"post time-out", {200, "S"}, ok, {200, "<r status=\"ok\"/>", 4000}, path, 2},
      {"missing photo", {200, "S"}, ok, ok, path + u"x", 3},
  };
  for (const Case& c : cases) {
    serveAll(c.sig, c.check, c.post);
    EXPECT_EQ(CLocrAPI(account_).UploadPhoto(c.path, CUploadPhotoInfo()), c.result) << c.name;
  }
}

TEST_F(CLocrAPITest, PasswordTokensNeverTravelInTheClear) {
  // The signature request carries nothing of the account and still goes out over plain HTTP; the
  // check, which would carry the token, is not sent and gives 2.
  SetSetting(u"LocrApiAddress", server_.HttpBase());
  serveAll({200, "S"}, {200, "<r status=\"ok\"/>"}, {200, "<r status=\"ok\"/>"});
  EXPECT_EQ(CLocrAPI(account_).CheckAccount(), 2);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].target, kSig);
}

TEST_F(CLocrAPITest, AnUnreachableServiceGivesNoSignature) {
  SetSetting(u"LocrApiAddress", "https://127.0.0.1:1");
  EXPECT_EQ(CLocrAPI(account_).CheckAccount(), 1);
  // The result is 7 and not 3, the code for a missing photo, because the account check comes
  // before the photo.
  EXPECT_EQ(CLocrAPI(account_).UploadPhoto(u"/no/photo.jpg", CUploadPhotoInfo()), 7);
}

TEST_F(CLocrAPITest, NotConfigured) {
  SetSetting(u"LocrApiAddress", "");
  EXPECT_FALSE(CLocrAPI::IsConfigured());
  // The same result as for a missing signature, but here no request is made.
  EXPECT_EQ(CLocrAPI(account_).CheckAccount(), 1);
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
