#include "CHttpClient.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "CHttpMethod.h"
#include "CurlLibrary.h"
#include "HttpCancelScope.h"
#include "TestHttpServer.h"
#include "utUtf8Text.h"

namespace {

using testsupport::ServedReply;

class CHttpClientTest : public testsupport::WebServiceTest {
 protected:
  std::u16string http(const std::string& path) const { return utFromUtf8(server_.HttpBase() + path); }
  std::u16string https(const std::string& path) const { return utFromUtf8(server_.HttpsBase() + path); }
  // The boundary of a recorded multipart request.
  static std::string boundaryOf(const testsupport::RecordedRequest& request) {
    const std::string type = request.Header("Content-Type");
    const size_t at = type.find("boundary=");
    return at == std::string::npos ? std::string() : type.substr(at + 9);
  }
};

TEST_F(CHttpClientTest, CompletedExchangesWhateverTheirStatus) {
  struct Case {
    const char* name;
    ServedReply reply;
    long status;
  };
  const Case cases[] = {
      {"ok", {200, "{\"id\":\"1\"}"}, 200},
      {"error object", {400, "{\"error\":{\"code\":190}}"}, 400},
      {"empty", {200, ""}, 200},
      {"server error", {500, "oops"}, 500},
  };
  for (const Case& c : cases) {
    server_.Serve("/get", c.reply);
    CGetMethod get(https("/get?x=1"));
    EXPECT_EQ(CHttpClient().Execute(get), 0) << c.name;
    EXPECT_EQ(get.GetStatus(), c.status) << c.name;
    EXPECT_EQ(get.Succeeded(), c.status == 200) << c.name;
    EXPECT_EQ(get.GetResponse(), utFromUtf8(c.reply.body)) << c.name;
  }
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 4u);
  EXPECT_EQ(requests[0].method, "GET");
  EXPECT_EQ(requests[0].scheme, "https");
  EXPECT_EQ(requests[0].target, "/get?x=1");
}

TEST_F(CHttpClientTest, TransferFailures) {
  server_.Serve("/slow", {200, "late", 4000});
  server_.Serve("/cut", {200, "<rsp", 0, true});
  server_.Serve("/big", {200, std::string((1 << 20) + 1, 'x')});
  struct Case {
    const char* name;
    std::u16string address;
  };
  const Case cases[] = {
      {"time-out", http("/slow")},          {"truncated body", http("/cut")},
      {"reply over the cap", http("/big")}, {"nobody listening", u"http://127.0.0.1:1/x"},
      {"not http", u"file:///etc/passwd"},
  };
  for (const Case& c : cases) {
    CGetMethod get(c.address);
    EXPECT_EQ(CHttpClient().Execute(get), 1) << c.name;
    EXPECT_EQ(get.GetStatus(), 0) << c.name;
  }
}

// A request in a cancel scope ends once its flag is set, though no answer came and no time-out
// would end it yet; with the flag set no request goes out; outside the scope the flag counts not.
TEST_F(CHttpClientTest, ARequestInACancelScopeEndsWhenTheFlagIsSet) {
  server_.Serve("/stalled", {200, "late", 120000});
  server_.Serve("/ok", {200, "ok"});
  HttpSettings_S settings = CHttpClient::GetSettings();
  settings.timeoutMs = 300000;
  CHttpClient::SetSettings(settings);
  std::atomic<bool> cancel{false};
  std::thread canceller([&] {
    for (int waited = 0; server_.Requests().empty() && waited < 30000; waited += 10)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    cancel = true;
  });
  CGetMethod stalled(http("/stalled"));
  int result = 0;
  {
    const HttpCancelScope scope(&cancel);
    result = CHttpClient().Execute(stalled);
  }
  canceller.join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(stalled.GetStatus(), 0);
  {
    const HttpCancelScope scope(&cancel);
    CGetMethod again(http("/ok"));
    EXPECT_EQ(CHttpClient().Execute(again), 1);
  }
  EXPECT_EQ(server_.Requests().size(), 1u);
  CGetMethod outside(http("/ok"));
  EXPECT_EQ(CHttpClient().Execute(outside), 0);
  EXPECT_EQ(outside.GetResponse(), u"ok");
}

TEST_F(CHttpClientTest, HttpsPeerMustBeVerified) {
  server_.Serve("/v", {200, "ok"});
  HttpSettings_S settings = CHttpClient::GetSettings();
  settings.caFile.clear();  // the system store does not know the test authority
  CHttpClient::SetSettings(settings);
  CGetMethod untrusted(https("/v"));
  EXPECT_EQ(CHttpClient().Execute(untrusted), 1);
  CGetMethod wrongName(utFromUtf8("https://localhost.localdomain.invalid:1/v"));
  EXPECT_EQ(CHttpClient().Execute(wrongName), 1);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(CHttpClientTest, RedirectsAreNotFollowed) {
  server_.Serve("/moved", {302, "", 0, false, server_.HttpBase() + "/elsewhere"});
  server_.Serve("/elsewhere", {200, "followed"});
  CGetMethod get(https("/moved"));
  EXPECT_EQ(CHttpClient().Execute(get), 0);
  EXPECT_EQ(get.GetStatus(), 302);
  EXPECT_FALSE(get.Succeeded());
  EXPECT_EQ(server_.Requests().size(), 1u);
}

TEST_F(CHttpClientTest, HttpsOnlyRequestsNeverGoOutInTheClear) {
  CGetMethod get(http("/secret?token=abc"));
  get.SetHttpsOnly();
  EXPECT_EQ(CHttpClient().Execute(get), 1);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(CHttpClientTest, MultipartPostFieldsAndFiles) {
  server_.Serve("/post", {200, "done"});
  const auto photo = temp().writeFile("holiday.jpg", std::string("\xFF\xD8\x00\xFF", 4));
  CPostMethod post(https("/post"));
  post.AddField(u"message", u"Caf\u00e9 \"x\"\r\n");
  post.AddField(u"name", u"");
  post.AddFile(u"file", utFromUtf8(photo.string()));
  post.AddHeader("Authorization: Bearer T");
  ASSERT_EQ(CHttpClient().Execute(post), 0);
  EXPECT_EQ(post.GetResponse(), u"done");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.Header("Authorization"), "Bearer T");
  EXPECT_EQ(r.Header("Expect"), "");
  const std::string b = boundaryOf(r);
  ASSERT_FALSE(b.empty());
  const std::string expected =
      "--" + b + "\r\nContent-Disposition: form-data; name=\"message\"\r\n\r\nCaf\xC3\xA9 \"x\"\r\n\r\n" +
      "--" + b + "\r\nContent-Disposition: form-data; name=\"name\"\r\n\r\n\r\n" + "--" + b +
      "\r\nContent-Disposition: form-data; name=\"file\"; filename=\"holiday.jpg\"\r\n"
      "Content-Type: image/jpeg\r\n\r\n" +
      std::string("\xFF\xD8\x00\xFF", 4) + "\r\n--" + b + "--\r\n";
  EXPECT_EQ(r.body, expected);
}

TEST_F(CHttpClientTest, EmptyFormIsStillAMultipartPost) {
  server_.Serve("/post", {200, ""});
  CPostMethod post(http("/post"));
  ASSERT_EQ(CHttpClient().Execute(post), 0);
  EXPECT_EQ(post.GetResponse(), u"");
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].method, "POST");
  EXPECT_EQ(requests[0].Header("Content-Type").rfind("multipart/form-data; boundary=", 0), 0u);
}

TEST_F(CHttpClientTest, MissingFilePartFailsBeforeSending) {
  CPostMethod post(http("/post"));
  post.AddFile(u"file", utFromUtf8((tempPath() / "none.jpg").string()));
  EXPECT_EQ(CHttpClient().Execute(post), 1);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(CHttpClientTest, BodyPostSendsTheBodyAsBuilt) {
  server_.Serve("/raw", {200, "r"});
  const std::string body("a\0b\r\n", 5);
  CBodyPostMethod post(http("/raw"), "multipart/form-data; boundary=\"q\"", body);
  ASSERT_EQ(CHttpClient().Execute(post), 0);
  const auto requests = server_.Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].body, body);
  EXPECT_EQ(requests[0].Header("Content-Type"), "multipart/form-data; boundary=\"q\"");
  EXPECT_EQ(requests[0].Header("Content-Length"), "5");
}

// Without libcurl every request fails before it goes out, saying which library is missing; with it,
// a failed transfer says what libcurl saw.
TEST_F(CHttpClientTest, AFailedRequestSaysWhy) {
  server_.Serve("/ok", {200, "ok"});
  const platform::CurlLibrary missing("libcurl-none.so.4");
  ASSERT_FALSE(missing.isLoaded());
  const platform::CurlLibrary& curl = platform::CurlLibrary::get();
  CGetMethod get(http("/ok"));
  CPostMethod post(http("/ok"));
  post.AddField(u"a", u"b");
  CBodyPostMethod raw(http("/ok"), "text/plain", "x");
  for (CHttpMethod* request : std::initializer_list<CHttpMethod*>{&get, &post, &raw}) {
    EXPECT_EQ(CHttpClient(missing).Execute(*request), 1);
    EXPECT_EQ(request->GetStatus(), 0);
    EXPECT_EQ(request->GetError(), missing.error());
    EXPECT_NE(request->GetError().find("libcurl-none.so.4"), std::string::npos);
    EXPECT_EQ(CHttpClient(curl).Execute(*request), 0);
    EXPECT_EQ(request->GetError(), "");
  }
  EXPECT_EQ(server_.Requests().size(), 3u);
  CGetMethod refused(u"http://127.0.0.1:1/x");
  EXPECT_EQ(CHttpClient().Execute(refused), 1);
  EXPECT_EQ(refused.GetError(), curl.easyStrerror(CURLE_COULDNT_CONNECT));
}

}  // namespace
