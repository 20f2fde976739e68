#pragma once

#include <cstddef>
#include <string>

class CHttpMethod;
namespace platform {
class CurlLibrary;
}

// Settings of every request of the process.
struct HttpSettings_S {
  // Certificate authorities trusted instead of the system store; empty: the system store.
  std::string caFile;
  long connectTimeoutMs = 20000;
  long timeoutMs = 300000;
  // Replies longer than this fail the transfer.
  size_t maxReplyBytes = size_t{64} << 20;
};

// Executes requests on the calling thread, over the process's libcurl unless given another.
class CHttpClient {
 public:
  CHttpClient();
  explicit CHttpClient(const platform::CurlLibrary& curl) : curl_(&curl) {}

  // 0 when the exchange completed (whatever its status), 1 when it did not; then the request's
  // GetError says why.
  int Execute(CHttpMethod& request);

  static HttpSettings_S GetSettings();
  static void SetSettings(const HttpSettings_S& settings);

 private:
  const platform::CurlLibrary* curl_;
};
