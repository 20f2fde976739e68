#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"

namespace testsupport {

// A request as the test server received it.
struct RecordedRequest {
  std::string method;
  std::string target;  // path and query
  std::string scheme;  // "http" or "https"
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;

  // The value of a header (any letter case); empty when missing.
  std::string Header(const std::string& name) const;
  std::string Path() const { return target.substr(0, target.find('?')); }
  std::string Query() const;
};

// What the server answers on a path.
struct ServedReply {
  ServedReply(int status = 200, std::string body = {}, int delayMs = 0, bool truncate = false,
              std::string location = {})
      : status(status),
        body(std::move(body)),
        delayMs(delayMs),
        truncate(truncate),
        location(std::move(location)) {}

  int status;
  std::string body;
  int delayMs;
  // Announce 100 bytes more than are sent, then close.
  bool truncate;
  std::string location;
};

// A local HTTP and HTTPS server on 127.0.0.1 (a Python helper process). HTTPS uses a certificate of
// the test certificate authority, which the fixture below makes the clients trust.
class TestHttpServer {
 public:
  TestHttpServer();
  ~TestHttpServer();
  TestHttpServer(const TestHttpServer&) = delete;
  TestHttpServer& operator=(const TestHttpServer&) = delete;

  bool Running() const { return httpPort_ != 0; }
  std::string HttpBase() const;   // "http://127.0.0.1:<port>"
  std::string HttpsBase() const;  // "https://127.0.0.1:<port>"

  // The reply on the path; "path?text" answers only requests whose query holds the text.
  void Serve(const std::string& path, const ServedReply& reply);
  // Requests received so far, in order.
  std::vector<RecordedRequest> Requests() const;

  static std::string CaFile();

 private:
  TempDir folder_;
  std::FILE* process_ = nullptr;
  int httpPort_ = 0;
  int httpsPort_ = 0;
  int bodies_ = 0;
};

// The HTTP client told to trust the test authority, with short time-outs; and back to its defaults.
void TrustTestServer();
void ForgetTestServer();
// Still trusting the test authority, the program's own time-outs (so that only Cancel or a quit
// ends a request the server holds).
void UseProgramTimeOuts();
// Writes a text value under the shared options key of the settings store.
void WriteOptionsSetting(const char16_t* name, const std::string& value);

// Temp folder and settings store per test, a running server, and the HTTP client told to trust the
// test authority with short time-outs.
class WebServiceTest : public TempDirTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Writes a text value under the shared options key of the settings store.
  static void SetSetting(const char16_t* name, const std::string& value);

  TestHttpServer server_;
};

}  // namespace testsupport
