#include "CHttpClient.h"

#include <mutex>

#include "CHttpMethod.h"
#include "HttpCancelScope.h"

namespace {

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
  return settings();
}

void CHttpClient::SetSettings(const HttpSettings_S& value) {
  std::lock_guard guard(settingsLock());
  settings() = value;
}

int CHttpClient::Execute(CHttpMethod& request) {
  request.status_ = 0;
  const std::atomic<bool>* cancel = HttpCancelScope::Current();
  if (cancel != nullptr && *cancel) return 1;
  CURL* handle = request.Prepare();
  if (handle == nullptr) return 1;
  if (cancel != nullptr) {
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &StopWhenCancelled);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, cancel);
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
  }
  if (curl_easy_perform(handle) != CURLE_OK) return 1;
  long status = 0;
  curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
  request.status_ = status;
  return 0;
}
