/*
 * Runs a request on the calling thread: the request builds its own libcurl handle, the transfer
 * blocks until it ends, and the outcome is written back into the request. Settings are
 * process-wide, kept behind one mutex and handed out as copies. A cancel scope's flag is checked
 * before the handle is built and polled during the transfer.
 */
#include "CHttpClient.h"

#include <mutex>
#include <string>

#include "CHttpMethod.h"
#include "CurlLibrary.h"
#include "HttpCancelScope.h"

namespace {

constexpr const char* kCancelled = "The request was cancelled.";

// Ends the transfer once the flag of the request's cancel scope is set.
int StopWhenCancelled(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::atomic<bool>*>(cancel)->load() ? 1 : 0;
}

std::mutex& settingsLock() {
  static std::mutex lock;
  return lock;
}

HttpSettings_S& settings() {
  static HttpSettings_S value;
  return value;
}

}  // namespace

HttpSettings_S CHttpClient::GetSettings() {
  std::lock_guard guard(settingsLock());
  // The copy is made before the guard unlocks, so the caller holds no reference into the shared
  // value.
  return settings();
}

void CHttpClient::SetSettings(const HttpSettings_S& value) {
  std::lock_guard guard(settingsLock());
  settings() = value;
}

CHttpClient::CHttpClient() : CHttpClient(platform::CurlLibrary::get()) {}

int CHttpClient::Execute(CHttpMethod& request) {
  // Reset first so that a failure below cannot leave the status of an earlier run in place.
  request.status_ = 0;
  request.error_.clear();
  const auto fail = [&request](std::string reason) {
    request.error_ = std::move(reason);
    return 1;
  };
  if (!curl_->isLoaded()) return fail(curl_->error());
  const std::atomic<bool>* cancel = HttpCancelScope::Current();
  if (cancel != nullptr && *cancel) return fail(kCancelled);
  CURL* handle = request.Prepare(*curl_);
  if (handle == nullptr) return fail("libcurl could not build the request.");
  if (cancel != nullptr) {
    curl_->easySetopt(handle, CURLOPT_XFERINFOFUNCTION, &StopWhenCancelled);
    curl_->easySetopt(handle, CURLOPT_XFERINFODATA, cancel);
    // libcurl leaves the progress callback off by default; without this line the cancel flag would
    // not be polled.
    curl_->easySetopt(handle, CURLOPT_NOPROGRESS, 0L);
  }
  const CURLcode done = curl_->easyPerform(handle);
  if (done == CURLE_ABORTED_BY_CALLBACK) return fail(kCancelled);
  if (done != CURLE_OK) return fail(curl_->easyStrerror(done));
  long status = 0;
  curl_->easyGetinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  request.status_ = status;
  return 0;
}
