/*
 * Runs the Facebook and web application calls against a local test server and compares what
 * arrived there with what each call should send. The fixture points the two address settings at
 * that server, https for the graph calls and http for the web application. Every call returns a
 * number and fills a reply string: 0 for success, 1 when the server answered with a refusal, 2
 * when there was no complete answer or no request was sent. The tests cover these three outcomes
 * in turn.
 */
#include "wayfarn/SocialWebClient.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TestHttpServer.h"
#include "utUtf8Text.h"

namespace {

using testsupport::ServedReply;

// One expected field of a multipart form. A non-empty fileName makes it a file part, which also
// carries a content type.
struct Part {
  Part(std::string name, std::string value, std::string fileName = {}, std::string type = {})
      : name(std::move(name)),
        value(std::move(value)),
        fileName(std::move(fileName)),
        type(std::move(type)) {}

  std::string name;
  std::string value;     // text, or the file's bytes
  std::string fileName;  // empty for a text field
  std::string type;
};

class SocialWebClientTest : public testsupport::WebServiceTest {
 protected:
  // The base set-up comes first, since the addresses and files below use the server and the
  // temporary folder. The web application address ends in a slash and the graph address does not,
  // yet the expected targets hold single slashes in both cases.
  void SetUp() override {
    WebServiceTest::SetUp();
    SetSetting(u"FacebookGraphAddress", server_.HttpsBase() + "/graph");
    SetSetting(u"WebAppAddress", server_.HttpBase() + "/app/");
    // The length is given because the bytes include a zero, at which a plain C string would end.
    // The space in the name shows that file names reach the form unchanged.
    photo_ = utFromUtf8(temp().writeFile("DSC 01.jpg", std::string("\xFF\xD8\0\xFF", 4)).string());
    page_ = utFromUtf8(temp().writeFile("trip.htm", "<html></html>").string());
  }
  // The multipart body libcurl builds, with the boundary the request announced.
  static std::string formBody(const testsupport::RecordedRequest& request, const std::vector<Part>& parts) {
    const std::string type = request.Header("Content-Type");
    // The boundary is chosen anew by the sender, so it is read from the request itself; 9 is the
    // length of "boundary=".
    const std::string b = type.substr(type.find("boundary=") + 9);
    std::string body;
    for (const Part& part : parts) {
      body += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + part.name + "\"";
      // Only file parts get a file name and a type; a text field goes straight from its name to
      // the blank line.
      if (!part.fileName.empty())
        body += "; filename=\"" + part.fileName + "\"\r\nContent-Type: " + part.type;
      body += "\r\n\r\n" + part.value + "\r\n";
    }
    return body + "--" + b + "--\r\n";
  }

  std::u16string photo_, page_;
};

// Each case names a call and the request it should cause. The order of the parts matters, because
// the body is compared as a whole.
TEST_F(SocialWebClientTest, RequestsOfEveryOperation) {
  struct Case {
    const char* name;
    std::function<int(std::u16string&)> call;
    std::string method;
    std::string target;
    bool token;
    std::vector<Part> parts;
  };
  const std::u16string t = u"EAAB tok";
  const std::string jpeg("\xFF\xD8\0\xFF", 4);
  // Empty optional arguments leave no part behind: the album without a message sends the name
  // alone, and the map upload with an empty second argument goes from fbUserId to htmlVer. Ids are
  // escaped for the path, so "12 3" becomes 12+3 and "99_1" becomes 99%5F1. The description with a
  // line break and dashes must arrive as plain content.
  const Case cases[] = {
      {"get me", [&](std::u16string& r) { return FacebookGetMe(t, r); }, "GET", "/graph/me", true, {}},
      {"create album",
       [&](std::u16string& r) { return FacebookCreateAlbum(t, u"Trip \u00e9", u"", r); },
       "POST",
       "/graph/me/albums",
       true,
       {{"name", "Trip \xC3\xA9"}}},
      {"upload photo",
       [&](std::u16string& r) { return FacebookUploadPhoto(u"12 3", t, photo_, u"", r); },
       "POST",
       "/graph/12+3/photos",
       true,
       {{"file", jpeg, "DSC 01.jpg", "image/jpeg"}}},
      {"get object",
       [&](std::u16string& r) { return FacebookGetObject(u"99_1", t, r); },
       "GET",
       "/graph/99%5F1",
       true,
       {}},
      {"post feed, message only",
       [&](std::u16string& r) { return FacebookPostFeed(t, u"hi", u"", u"", u"", u"", r); },
       "POST",
       "/graph/me/feed",
       true,
       {{"message", "hi"}}},
      {"post feed, all",
       [&](std::u16string& r) { return FacebookPostFeed(t, u"m", u"l", u"p", u"n", u"d\r\n--x", r); },
       "POST",
       "/graph/me/feed",
       true,
       {{"message", "m"}, {"link", "l"}, {"picture", "p"}, {"name", "n"}, {"description", "d\r\n--x"}}},
      {"html link",
       [&](std::u16string& r) { return WebAppRequestHtmlLink(r); },
       "GET",
       "/app/facebookApp/api_v2/requestHtmlLink.php",
       false,
       {}},
      {"upload map file",
       [&](std::u16string& r) { return WebAppUploadMapFile(u"u1", u"", u"2", page_, r); },
       "POST",
       "/app/facebookApp/api_v2/uploadGMapFile.php",
       false,
       {{"fbUserId", "u1"}, {"htmlVer", "2"}, {"file", "<html></html>", "trip.htm", "text/html"}}},
      {"picture link",
       [&](std::u16string& r) { return WebAppUploadPictureLink(u"g", u"p", r); },
       "POST",
       "/app/facebookApp/api_v2/uploadPictureLink.php",
       false,
       {{"gmapFileLink", "g"}, {"pictureLink", "p"}}},
      {"update project",
       [&](std::u16string& r) { return WebAppUpdateProject(u"1", u"g", u"N", u"", u"p", r); },
       "POST",
       "/app/facebookApp/api_v2/updateProject.php",
       false,
       {{"fbPostId", "1"}, {"gmapFileLink", "g"}, {"projectName", "N"}, {"pictureLink", "p"}}},
      {"delete project",
       [&](std::u16string& r) { return WebAppDeleteProject(u"7", u"u1", r); },
       "POST",
       "/app/facebookApp/api_v2/deleteProject.php",
       false,
       {{"projectID", "7"}, {"userID", "u1"}}},
  };
  for (const Case& c : cases) {
    const std::string path = c.target.substr(0, c.target.find('?'));
    // The name holds a two-byte UTF-8 letter, so the comparison below also proves the conversion
    // of the reply to UTF-16.
    server_.Serve(path, {200, "{\"id\":\"1\",\"name\":\"J\xC3\xB6\"}"});
    // The server keeps the requests of earlier cases, so the count before the call shows that
    // exactly one was added.
    const size_t before = server_.Requests().size();
    std::u16string reply;
    ASSERT_EQ(c.call(reply), 0) << c.name;
    EXPECT_EQ(reply, u"{\"id\":\"1\",\"name\":\"J\u00f6\"}") << c.name;
    const auto requests = server_.Requests();
    ASSERT_EQ(requests.size(), before + 1) << c.name;
    const auto& r = requests.back();
    EXPECT_EQ(r.method, c.method) << c.name;
    EXPECT_EQ(r.target, c.target) << c.name;
    // The token travels in the Authorization header; an empty query shows that it is not in the
    // address as well.
    EXPECT_EQ(r.Query(), "") << c.name;
    EXPECT_EQ(r.Header("Authorization"), c.token ? "Bearer EAAB tok" : "") << c.name;
    EXPECT_EQ(r.scheme, c.token ? "https" : "http") << c.name;
    if (c.method == "POST") {
      EXPECT_EQ(r.body, formBody(r, c.parts)) << c.name;
    }
  }
}

TEST_F(SocialWebClientTest, Failures) {
  struct Case {
    const char* name;
    ServedReply reply;
    int result;
    std::u16string written;
  };
  const std::string graphError = "{\"error\":{\"message\":\"expired\",\"code\":190}}";
  // Any HTTP answer outside success gives 1 and hands over its body, even an empty one. The
  // redirect is not followed, so it counts as such an answer. A time-out or a body cut short gives
  // 2 and leaves the reply alone.
  const Case cases[] = {
      {"graph error object", {400, graphError}, 1, utFromUtf8(graphError)},
      {"status 500", {500, "oops"}, 1, u"oops"},
      {"status 404", {404, ""}, 1, u""},
      {"redirect to another host", {302, "", 0, false, "https://127.0.0.2:1/"}, 1, u""},
      {"time-out", {200, "{}", 4000}, 2, u"kept"},
      {"truncated body", {200, "{\"id\"", 0, true}, 2, u"kept"},
  };
  for (const Case& c : cases) {
    server_.Serve("/graph/me/albums", c.reply);
    // Filled beforehand, so that a reply left untouched can be told from one overwritten with an
    // empty body.
    std::u16string reply = u"kept";
    EXPECT_EQ(FacebookCreateAlbum(u"T", u"n", u"m", reply), c.result) << c.name;
    EXPECT_EQ(reply, c.written) << c.name;
  }
}

TEST_F(SocialWebClientTest, RequestsThatAreNeverSent) {
  std::u16string reply;
  // A file that cannot be read stops the upload before a connection is made.
  EXPECT_EQ(FacebookUploadPhoto(u"1", u"T", photo_ + u".missing", u"", reply), 2);
  // A line break in the token would start a second header line, so the call is refused.
  EXPECT_EQ(FacebookGetMe(u"T\r\nX-Injected: 1", reply), 2);
  // The address is switched only now, with a valid token in the next call, so the http scheme
  // alone can be the reason for the 2.
  SetSetting(u"FacebookGraphAddress", server_.HttpBase() + "/graph");
  EXPECT_EQ(FacebookGetMe(u"T", reply), 2);
  SetSetting(u"WebAppAddress", "");
  EXPECT_FALSE(WebAppIsConfigured());
  EXPECT_EQ(WebAppRequestHtmlLink(reply), 2);
  EXPECT_EQ(WebAppDeleteProject(u"1", u"2", reply), 2);
  // The return values alone do not show that nothing was sent; the server's empty list does.
  EXPECT_TRUE(server_.Requests().empty());
}

}  // namespace
