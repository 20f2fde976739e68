/*
 * Drives CFlickrAPI against a local HTTPS server and compares what it sends and returns with texts
 * and digests built here. The fixture points the address settings at that server and fills in a
 * signed-in account; a test then registers replies, makes a call and reads back the recorded
 * requests. Signatures are expected over the raw parameter text, while addresses hold the
 * percent-encoded form. The failure tests pin the result codes and show how far an upload got.
 */
#include "wayfarn/CFlickrAPI.h"

#include <gtest/gtest.h>

#include <string>

#include "TestHttpServer.h"
#include "WebText.h"
#include "utUtf8Text.h"

namespace {

using testsupport::ServedReply;

// The tests do not hand this pair to the class, so the expected requests match only while
// CFlickrAPI works with the same key and secret.
constexpr char kKey[] = "7e51d06c4a8f2e9d17b3c5a0f6e48d21";
constexpr char kSecret[] = "a5bb5c972954696d";
constexpr char kRest[] = "/services/rest/";

// The caller passes names and values run together, already sorted by name, in UTF-8 and not
// encoded.
std::string sig(const std::string& text) { return Md5Hex(kSecret + text); }

class CFlickrAPITest : public testsupport::WebServiceTest {
 protected:
  void SetUp() override {
    WebServiceTest::SetUp();
    SetSetting(u"FlickrRestAddress", server_.HttpsBase() + kRest);
    SetSetting(u"FlickrUploadAddress", server_.HttpsBase() + "/services/upload/");
    SetSetting(u"FlickrWebAddress", server_.HttpsBase());
    account_.userId = u"12@N01";
    account_.token = u"tok-1";
  }
  // Empty when the header has another form; back() is reached only after the prefix matched, so
  // the string is not empty there. A header ending at the opening quote also gives an empty
  // result, as the count wraps to npos.
  static std::string boundaryOf(const testsupport::RecordedRequest& request) {
    const std::string type = request.Header("Content-Type");
    const std::string prefix = "multipart/form-data; boundary=\"";
    if (type.rfind(prefix, 0) != 0 || type.back() != '"') return {};
    return type.substr(prefix.size(), type.size() - prefix.size() - 1);
  }
  // Ends with the line break after the value, so parts can be joined; the test adds the closing
  // delimiter.
  static std::string field(const std::string& b, const std::string& name, const std::string& value) {
    return "--" + b + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" + value + "\r\n";
  }

  CFlickrAuth_C account_;
};

// method goes in first, but the signed text is sorted by name, so api_key leads; nothing separates
// names, values and secret.
TEST(CFlickrAPISignatureTest, SortedParameters) {
  EXPECT_EQ(CFlickrAPI::Signature("S", {{"method", "flickr.auth.getFrob"}, {"api_key", "K"}}),
            Md5Hex("Sapi_keyKmethodflickr.auth.getFrob"));
}

TEST_F(CFlickrAPITest, SignInCalls) {
  server_.Serve(std::string(kRest) + "?getFrob",
                {200, "<rsp stat=\"ok\">\n <frob>F-1 \xC3\xA9</frob>\n</rsp>"});
  server_.Serve(std::string(kRest) + "?getToken",
                {200,
                 "<rsp stat=\"ok\">\n<auth>\n <token>T-9</token>\n <perms>write</perms>\n"
                 " <user nsid=\"12@N01\" username=\"joe\" fullname=\"J\xC3\xB6 E\"/>\n</auth>\n</rsp>"});
  std::u16string frob;
  ASSERT_EQ(CFlickrAPI::GetFrob(frob), 0);
  EXPECT_EQ(frob, u"F-1 \u00e9");
  CFlickrAuth_C account;
  ASSERT_EQ(CFlickrAPI::GetToken(u"F-1 \u00e9", account), 0);
  EXPECT_EQ(account.token, u"T-9");
  EXPECT_EQ(account.perms, u"write");
  EXPECT_EQ(account.userId, u"12@N01");
  EXPECT_EQ(account.userName, u"joe");
  EXPECT_EQ(account.fullName, u"J\u00f6 E");

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  // The address keeps the order method, api_key, own parameters, signature, while the signed text
  // is sorted by name. Even the dot is encoded in the address, as %2E, but signed as it is.
  EXPECT_EQ(requests[0].target,
            std::string(kRest) + "?method=flickr%2Eauth%2EgetFrob&api_key=" + kKey +
                "&api_sig=" + sig(std::string("api_key") + kKey + "methodflickr.auth.getFrob"));
  // The hyphen is sent as %2D, the blank as a plus and the accented letter as its two UTF-8 bytes;
  // the digest covers the unencoded bytes.
  EXPECT_EQ(requests[1].target,
            std::string(kRest) + "?method=flickr%2Eauth%2EgetToken&api_key=" + kKey +
                "&frob=F%2D1+%C3%A9&api_sig=" +
                sig(std::string("api_key") + kKey + "frobF-1 \xC3\xA9methodflickr.auth.getToken"));

  std::u16string address;
  CFlickrAPI::GetAuthUrl(u"F-1", address);
  EXPECT_EQ(utToUtf8(address), server_.HttpsBase() + "/services/auth/?api_key=" + kKey +
                                   "&perms=write&frob=F%2D1" +
                                   "&api_sig=" + sig(std::string("api_key") + kKey + "frobF-1permswrite"));
  ASSERT_TRUE(CFlickrAPI(account).GetMapUrl(address));
  EXPECT_EQ(utToUtf8(address), server_.HttpsBase() + "/12@N01/map/");
  EXPECT_FALSE(CFlickrAPI(CFlickrAuth_C()).GetMapUrl(address));
  // Still the two sign-in requests: making the sign-in and map addresses sends nothing.
  EXPECT_EQ(server_.Requests().size(), 2u);
}

TEST_F(CFlickrAPITest, SizesAndLocation) {
  std::string sizes = "<rsp stat=\"ok\">\n<sizes>\n";
  // Nine entries are served to go past the eight that are kept. Entry 1 has a width too large for
  // 32 bits, and the heights are not numbers.
  for (int i = 0; i < 9; ++i) {
    sizes += " <size label=\"L" + std::to_string(i) + "\" width=\"" + (i == 1 ? "99999999999999" : "75") +
             "\" height=\"x\" source=\"http://s/" + std::to_string(i) + ".jpg\" url=\"u\"/>\n";
  }
  sizes += "</sizes>\n</rsp>";
  server_.Serve(std::string(kRest) + "?getSizes", {200, sizes});
  server_.Serve(std::string(kRest) + "?setLocation", {200, "<rsp stat=\"ok\"/>"});
  CFlickrAPI api(account_);
  std::vector<FlickrSize_S> table;
  ASSERT_EQ(api.GetSizes(u"555", table), 0);
  ASSERT_EQ(table.size(), 8u);
  EXPECT_EQ(table[0].label, u"L0");
  EXPECT_EQ(table[0].width, 75);
  // A number out of range is held at the largest value; text that is not a number, as in height,
  // reads as 0.
  EXPECT_EQ(table[1].width, INT32_MAX);
  EXPECT_EQ(table[0].height, 0);
  EXPECT_EQ(table[7].source, u"http://s/7.jpg");
  // Coordinates go out with six decimals: 25.0478174 becomes 25.047817, in the address and in the
  // signed text alike.
  ASSERT_EQ(api.SetLocation(u"555", 25.0478174, -121.531854), 0);

  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[0].target, std::string(kRest) + "?method=flickr%2Ephotos%2EgetSizes&api_key=" + kKey +
                                    "&photo_id=555&auth_token=tok%2D1&api_sig=" +
                                    sig(std::string("api_key") + kKey +
                                        "auth_tokentok-1methodflickr.photos.getSizesphoto_id555"));
  EXPECT_EQ(
      requests[1].target,
      std::string(kRest) + "?method=flickr%2Ephotos%2Egeo%2EsetLocation&api_key=" + kKey +
          "&photo_id=555&lat=25%2E047817&lon=%2D121%2E531854&auth_token=tok%2D1&api_sig=" +
          sig(std::string("api_key") + kKey +
              "auth_tokentok-1lat25.047817lon-121.531854methodflickr.photos.geo.setLocationphoto_id555"));
}

TEST_F(CFlickrAPITest, UploadRequestsByteForByte) {
  struct Case {
    const char* name;
    CUploadPhotoInfo info;
    std::string sizeLabel;
    std::string signedText;  // after the secret
    std::string imageAddress;
    // One more than the number of requests the server should see: 4 stands for the upload,
    // getSizes and setLocation. The loop subtracts the one.
    size_t requests;
  };
  const std::string key = kKey;
  // The Medium label is found in mixed case; the second case offers no Medium, so the image
  // address is empty though the upload returns 0. Its latitude of 0.0 leaves out the location
  // call. Empty texts are not signed. The literal is split before its last e because the hex
  // escape would take that letter in as a digit.
  const Case cases[] = {
      {"all options",
       {u"Gr\u00fc\u00dfe", u"desc", u"a b", true, true, false, 25.5, 121.25},
       "mEdIuM",
       "api_key" + key +
           "auth_tokentok-1descriptiondescis_family0is_friend1is_public1tagsa btitleGr\xC3\xBC\xC3\x9F"
           "e",
       "http://s/m.jpg",
       4},
      {"nothing optional",
       {u"", u"", u"", false, false, true, 0.0, 12.0},
       "Small",
       "api_key" + key + "auth_tokentok-1is_family1is_friend0is_public0",
       "",
       3},
  };
  // The length is given because the photo holds a zero byte, which would end a plain C string. Its
  // line break and hyphens must go out unchanged.
  const auto photo = temp().writeFile("trip photo.jpg", std::string("\xFF\xD8\xFF\x00\r\n--x", 9));
  for (const Case& c : cases) {
    server_.Serve("/services/upload/", {200, "<rsp stat=\"ok\">\n <photoid>777</photoid>\n</rsp>"});
    server_.Serve(
        std::string(kRest) + "?getSizes",
        {200, "<rsp stat=\"ok\"><sizes><size label=\"Large\" source=\"http://s/l.jpg\"/><size label=\"" +
                  c.sizeLabel + "\" source=\"http://s/m.jpg\"/></sizes></rsp>"});
    server_.Serve(std::string(kRest) + "?setLocation", {200, "<rsp stat=\"ok\"/>"});
    const size_t before = server_.Requests().size();
    std::u16string photoId, image;
    ASSERT_EQ(CFlickrAPI(account_).UploadPhoto(utFromUtf8(photo.string()), c.info, photoId, image), 0)
        << c.name;
    EXPECT_EQ(photoId, u"777") << c.name;
    EXPECT_EQ(utToUtf8(image), c.imageAddress) << c.name;
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size() - before, c.requests - 1) << c.name;
    const auto& post = requests[before];
    EXPECT_EQ(post.method, "POST") << c.name;
    EXPECT_EQ(post.Path(), "/services/upload/") << c.name;
    // The class chooses the boundary, so the expected body takes it from the header; only its
    // beginning is fixed here.
    const std::string b = boundaryOf(post);
    ASSERT_EQ(b.rfind("MireloBoundry", 0), 0u) << c.name;
    // Key, token and signature lead, then the texts that are not empty, then the three flags,
    // which are sent even when 0. The photo is not part of the signed text.
    std::string expected =
        field(b, "api_key", key) + field(b, "auth_token", "tok-1") + field(b, "api_sig", sig(c.signedText));
    if (!c.info.title.empty()) expected += field(b, "title", utToUtf8(c.info.title));
    if (!c.info.description.empty()) expected += field(b, "description", utToUtf8(c.info.description));
    if (!c.info.tags.empty()) expected += field(b, "tags", utToUtf8(c.info.tags));
    expected += field(b, "is_public", c.info.isPublic ? "1" : "0") +
                field(b, "is_friend", c.info.friends ? "1" : "0") +
                field(b, "is_family", c.info.family ? "1" : "0");
    expected += "--" + b +
                "\r\nContent-Disposition: form-data; name=\"photo\"; filename=\"trip photo.jpg\"\r\n" +
                "Content-Type: img/jpeg\r\n\r\n" + std::string("\xFF\xD8\xFF\x00\r\n--x", 9) + "\r\n--" + b +
                "--\r\n";
    EXPECT_EQ(post.body, expected) << c.name;
    EXPECT_EQ(requests[before + 1].Query().find("method=flickr%2Ephotos%2EgetSizes&"), 0u) << c.name;
  }
}

TEST_F(CFlickrAPITest, FailuresOfTheFrobCall) {
  struct Case {
    const char* name;
    ServedReply reply;
    int result;
  };
  // Result 1 means the service answered with a failure status, 2 a reply that cannot be used. The
  // status 500, time-out and truncation cases carry a body that would succeed by itself, so the
  // body does not decide them.
  const Case cases[] = {
      {"status 500", {500, "<rsp stat=\"ok\"><frob>F</frob></rsp>"}, 2},
      {"status 404", {404, ""}, 2},
      {"time-out", {200, "<rsp stat=\"ok\"><frob>F</frob></rsp>", 4000}, 2},
      {"truncated body", {200, "<rsp stat=\"ok\"><frob>F</frob></rsp>", 0, true}, 2},
      {"malformed XML", {200, "<rsp stat=\"ok\"><frob>F</rsp>"}, 2},
      {"redirect to another host", {302, "", 0, false, "http://127.0.0.2:9/x"}, 2},
      {"failure status", {200, "<rsp stat=\"fail\"><err code=\"96\"/></rsp>"}, 1},
      {"no frob element", {200, "<rsp stat=\"ok\">text only</rsp>"}, 2},
  };
  for (const Case& c : cases) {
    server_.Serve(kRest, c.reply);
    // Filled beforehand to show that a failed call leaves the caller's string alone.
    std::u16string frob = u"old";
    EXPECT_EQ(CFlickrAPI::GetFrob(frob), c.result) << c.name;
    EXPECT_EQ(frob, u"old") << c.name;
  }
}

TEST_F(CFlickrAPITest, HostileTokenReplies) {
  struct Case {
    const char* name;
    std::string reply;
    int result;
  };
  // An ok status without auth or user gives 2; a failure status gives 1 even with an auth element
  // present. Empty perms and a user without attributes are accepted.
  const Case cases[] = {
      {"no auth element", "<rsp stat=\"ok\"/>", 2},
      {"no user element", "<rsp stat=\"ok\"><auth><token>T</token><perms>p</perms></auth></rsp>", 2},
      {"failure status", "<rsp stat=\"fail\"><auth/></rsp>", 1},
      {"user without attributes", "<rsp stat=\"ok\"><auth><token>T</token><perms/><user/></auth></rsp>", 0},
  };
  for (const Case& c : cases) {
    server_.Serve(kRest, {200, c.reply});
    CFlickrAuth_C account;
    // A successful call overwrites this with empty text for the missing attribute; a failed one
    // leaves it as it was.
    account.userName = u"kept";
    EXPECT_EQ(CFlickrAPI::GetToken(u"f", account), c.result) << c.name;
    EXPECT_EQ(account.userName, c.result == 0 ? u"" : u"kept") << c.name;
  }
}

TEST_F(CFlickrAPITest, FailuresOfTheUpload) {
  const auto photo = temp().writeFile("p.jpg", "JPEG");
  const std::string ok = "<rsp stat=\"ok\"><photoid>7</photoid></rsp>";
  const std::string sizes = "<rsp stat=\"ok\"><sizes><size label=\"Medium\" source=\"m\"/></sizes></rsp>";
  struct Case {
    const char* name;
    ServedReply upload, sizes, location;
    std::u16string path;
    int result;
    size_t requests;
  };
  const std::u16string path = utFromUtf8(photo.string());
  // 1 and 2 come from the upload itself, 5 from the sizes and 6 from the location, where a refusal
  // and an unusable reply share a code. A missing photo gives 3 with no request, so the file is
  // looked at before anything is sent. The last number is the exact request count.
  const Case cases[] = {
      {"failure status", {200, "<rsp stat=\"fail\"/>"}, {200, sizes}, {200, ok}, path, 1, 1},
      {"upload status 500", {500, ok}, {200, sizes}, {200, ok}, path, 2, 1},
      {"sizes refused", {200, ok}, {200, "<rsp stat=\"fail\"/>"}, {200, ok}, path, 5, 2},
      {"sizes unreadable", {200, ok}, {200, "<html>"}, {200, ok}, path, 5, 2},
      {"location refused", {200, ok}, {200, sizes}, {200, "<rsp stat=\"fail\"/>"}, path, 6, 3},
      {"location time-out", {200, ok}, {200, sizes}, {200, ok, 4000}, path, 6, 3},
      {"missing photo", {200, ok}, {200, sizes}, {200, ok}, path + u".none", 3, 0},
  };
  CUploadPhotoInfo info;
  // Not zero, so that the location call is made; with a latitude of 0 its two cases would end
  // after two requests.
  info.latitude = 1.0;
  info.longitude = 2.0;
  for (const Case& c : cases) {
    server_.Serve("/services/upload/", c.upload);
    server_.Serve(std::string(kRest) + "?getSizes", c.sizes);
    server_.Serve(std::string(kRest) + "?setLocation", c.location);
    const size_t before = server_.Requests().size();
    std::u16string id, image;
    EXPECT_EQ(CFlickrAPI(account_).UploadPhoto(c.path, info, id, image), c.result) << c.name;
    EXPECT_EQ(server_.Requests().size() - before, c.requests) << c.name;
  }
}

TEST_F(CFlickrAPITest, TokensNeverTravelInTheClear) {
  // Only the REST address becomes plain HTTP. GetSizes, which carries the account's token, gives 2
  // without sending anything, although a good reply is waiting.
  SetSetting(u"FlickrRestAddress", server_.HttpBase() + kRest);
  server_.Serve(kRest, {200, "<rsp stat=\"ok\"><sizes/></rsp>"});
  std::vector<FlickrSize_S> sizes;
  EXPECT_EQ(CFlickrAPI(account_).GetSizes(u"1", sizes), 2);
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
