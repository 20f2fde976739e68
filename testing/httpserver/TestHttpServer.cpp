/*
 * Runs a Python helper as a web server for tests and exchanges data with it through files in a
 * temp folder. Serve adds lines to a routes file, and Requests rebuilds the received requests from
 * numbered files. The constructor waits for the helper to report its ports, and the destructor
 * asks it to quit over HTTP. The remaining functions replace the settings shared through
 * CHttpClient, so a test that changes them has to put the defaults back, as TearDown does.
 */
#include "TestHttpServer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "CHttpClient.h"
#include "CRegistry.h"
#include "CurlLibrary.h"
#include "utUtf8Text.h"

namespace testsupport {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

}  // namespace

std::string RecordedRequest::Header(const std::string& name) const {
  // With duplicate headers the first one received wins.
  for (const auto& [key, value] : headers) {
    if (lower(key) == lower(name)) return value;
  }
  return {};
}

std::string RecordedRequest::Query() const {
  const size_t mark = target.find('?');
  return mark == std::string::npos ? std::string() : target.substr(mark + 1);
}

std::string TestHttpServer::CaFile() { return std::string(WEBCLIENT_TESTSERVER_DIR) + "/ca.pem"; }

TestHttpServer::TestHttpServer() {
  const std::string dir = WEBCLIENT_TESTSERVER_DIR;
  const std::string command = "python3 " + quoted(dir + "/test_http_server.py") + " " +
                              quoted(folder_.path().string()) + " " + quoted(dir + "/server.pem") + " " +
                              quoted(dir + "/server.key");
  process_ = popen(command.c_str(), "r");
  if (process_ == nullptr) return;
  char line[128] = {};
  // fgets blocks until the helper prints its line or ends, so the ports are known when the
  // constructor returns. A line with one number would set httpPort_ alone; resetting it to 0 makes
  // Running() false.
  if (std::fgets(line, sizeof line, process_) == nullptr ||
      std::sscanf(line, "PORTS %d %d", &httpPort_, &httpsPort_) != 2) {
    httpPort_ = 0;
  }
}

TestHttpServer::~TestHttpServer() {
  if (process_ == nullptr) return;
  const platform::CurlLibrary& curl = platform::CurlLibrary::get();
  if (httpPort_ != 0 && curl.isLoaded()) {
    CURL* handle = curl.easyInit();
    curl.easySetopt(handle, CURLOPT_URL, (HttpBase() + "/__quit").c_str());
    curl.easySetopt(handle, CURLOPT_NOBODY, 1L);
    curl.easySetopt(handle, CURLOPT_HTTPGET, 1L);
    curl.easySetopt(handle, CURLOPT_TIMEOUT_MS, 5000L);
    curl.easyPerform(handle);
    curl.easyCleanup(handle);
  }
  // Waits for the helper to end, which is why the quit request goes first. folder_ is destroyed
  // after this body, so the helper does not lose its files while running.
  pclose(process_);
}

std::string TestHttpServer::HttpBase() const { return "http://127.0.0.1:" + std::to_string(httpPort_); }

std::string TestHttpServer::HttpsBase() const { return "https://127.0.0.1:" + std::to_string(httpsPort_); }

void TestHttpServer::Serve(const std::string& path, const ServedReply& reply) {
  // The body gets a numbered file of its own because it may hold tabs or line breaks, which
  // separate fields and routes in routes.txt. It is written before the route that names it.
  const std::string bodyName = "body-" + std::to_string(++bodies_);
  folder_.writeFile(bodyName, reply.body);
  std::ofstream routes(folder_ / "routes.txt", std::ios::app | std::ios::binary);
  // A plain reply on /a gives the fields /a, 200, 0, normal, body-1 and -, where the dash keeps
  // the last field from being empty.
  routes << path << '\t' << reply.status << '\t' << reply.delayMs << '\t'
         << (reply.truncate ? "truncate" : "normal") << '\t' << bodyName << '\t'
         << (reply.location.empty() ? "-" : reply.location) << '\n';
}

std::vector<RecordedRequest> TestHttpServer::Requests() const {
  std::vector<RecordedRequest> requests;
  // Numbers start at 1, as in req-0001.head, and the first missing one ends the search.
  for (int number = 1;; ++number) {
    char name[32];
    std::snprintf(name, sizeof name, "req-%04d", number);
    const std::filesystem::path head = folder_ / (std::string(name) + ".head");
    if (!std::filesystem::exists(head)) break;
    RecordedRequest request;
    std::istringstream lines(TempDir::readFile(head));
    std::string line;
    std::getline(lines, line);
    std::istringstream first(line);
    first >> request.method >> request.target >> request.scheme;
    while (std::getline(lines, line)) {
      // Splits at the first colon and space, so a value may contain them again; lines without them
      // are skipped.
      const size_t colon = line.find(": ");
      if (colon != std::string::npos)
        request.headers.emplace_back(line.substr(0, colon), line.substr(colon + 2));
    }
    request.body = TempDir::readFile(folder_ / (std::string(name) + ".body"));
    requests.push_back(std::move(request));
  }
  return requests;
}

void TrustTestServer() {
  HttpSettings_S settings;
  settings.caFile = TestHttpServer::CaFile();
  settings.connectTimeoutMs = 2000;
  settings.timeoutMs = 1500;
  settings.maxReplyBytes = 1 << 20;
  CHttpClient::SetSettings(settings);
}

void UseProgramTimeOuts() {
  // Starts from the current settings, so the certificate file and the reply limit stay as they
  // are.
  HttpSettings_S settings = CHttpClient::GetSettings();
  settings.connectTimeoutMs = HttpSettings_S().connectTimeoutMs;
  settings.timeoutMs = HttpSettings_S().timeoutMs;
  CHttpClient::SetSettings(settings);
}

void WebServiceTest::SetUp() {
  // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
  ASSERT_TRUE(server_.Running()) << "the local test server did not start";
  TrustTestServer();
}

void WebServiceTest::SetSetting(const char16_t* name, const std::string& value) { WriteOptionsSetting(name, value); }

void WriteOptionsSetting(const char16_t* name, const std::string& value) {
  CRegistry registry(CRegistry::kCreate);
  ASSERT_TRUE(registry.Open(u"Software\\Kestav Applications\\Velorit\\OptionsSetting",
                            platform::RegKey::currentUser(), platform::kKeyAllAccess));
  registry[name] = utFromUtf8(value).c_str();
}

void WebServiceTest::TearDown() { ForgetTestServer(); }

void ForgetTestServer() { CHttpClient::SetSettings(HttpSettings_S()); }

}  // namespace testsupport
