/*
 * Turns a described request into a libcurl easy handle and gathers its reply. Each Prepare starts
 * with PrepareBase, which drops the previous handle and reply and applies the current settings and
 * headers; the POST variants then attach a form or a raw body. During the transfer WriteBody
 * appends to the reply buffer. libcurl keeps pointers to the header list, the form and the raw
 * body, so the request has to outlive the transfer.
 */
#include "CHttpMethod.h"

#include "CHttpClient.h"
#include "WebText.h"

CHttpMethod::CHttpMethod(std::u16string address) : address_(std::move(address)) {}

CHttpMethod::~CHttpMethod() { ReleaseHandle(); }

void CHttpMethod::AddHeader(std::string line) { headerLines_.push_back(std::move(line)); }

std::u16string CHttpMethod::GetResponse() const { return Utf8ToWide(body_); }

// Drops the handle before the header list it points to. The reply body goes too, so read it first;
// status and error stay. A second call finds null pointers and changes nothing.
void CHttpMethod::ReleaseHandle() {
  if (curl_ != nullptr) {
    if (handle_ != nullptr) curl_->easyCleanup(handle_);
    curl_->slistFreeAll(headers_);
  }
  handle_ = nullptr;
  headers_ = nullptr;
  body_.clear();
}

size_t CHttpMethod::WriteBody(char* data, size_t size, size_t count, void* self) {
  auto* method = static_cast<CHttpMethod*>(self);
  const size_t bytes = size * count;
  // Returning fewer bytes than offered makes libcurl fail the transfer. With a cap of 100 and 90
  // bytes stored, a chunk of 10 is kept, while one of 11 ends the request with nothing of it
  // appended.
  if (method == nullptr || method->body_.size() + bytes > method->maxBody_) return 0;
  method->body_.append(data, bytes);
  return bytes;
}

CURL* CHttpMethod::PrepareBase(const platform::CurlLibrary& curl) {
  // Has to come before curl_ changes, since the old handle belongs to the old library.
  ReleaseHandle();
  curl_ = &curl;
  handle_ = curl.easyInit();
  if (handle_ == nullptr) return nullptr;
  const HttpSettings_S settings = CHttpClient::GetSettings();
  maxBody_ = settings.maxReplyBytes;
  curl.easySetopt(handle_, CURLOPT_URL, WideToUtf8(address_).c_str());
  curl.easySetopt(handle_, CURLOPT_WRITEFUNCTION, &CHttpMethod::WriteBody);
  curl.easySetopt(handle_, CURLOPT_WRITEDATA, this);
  curl.easySetopt(handle_, CURLOPT_NOSIGNAL, 1L);
  curl.easySetopt(handle_, CURLOPT_PROTOCOLS_STR, httpsOnly_ ? "https" : "http,https");
  curl.easySetopt(handle_, CURLOPT_FOLLOWLOCATION, 0L);
  curl.easySetopt(handle_, CURLOPT_SSL_VERIFYPEER, 1L);
  curl.easySetopt(handle_, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!settings.caFile.empty()) curl.easySetopt(handle_, CURLOPT_CAINFO, settings.caFile.c_str());
  curl.easySetopt(handle_, CURLOPT_CONNECTTIMEOUT_MS, settings.connectTimeoutMs);
  curl.easySetopt(handle_, CURLOPT_TIMEOUT_MS, settings.timeoutMs);
  // Refuses a reply whose announced length is too large; WriteBody catches those that announce
  // none.
  curl.easySetopt(handle_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings.maxReplyBytes));
  // No "Expect: 100-continue" round trip before a body.
  headers_ = curl.slistAppend(headers_, "Expect:");
  for (const std::string& line : headerLines_) headers_ = curl.slistAppend(headers_, line.c_str());
  curl.easySetopt(handle_, CURLOPT_HTTPHEADER, headers_);
  return handle_;
}

CPostMethod::~CPostMethod() {
  // The handle using the form must be gone before the form is freed; the base destructor would
  // release it too late.
  ReleaseHandle();
  if (form_ != nullptr) curl_->mimeFree(form_);
}

void CPostMethod::AddField(std::u16string name, std::u16string value) {
  parts_.push_back({std::move(name), std::move(value), false});
}

void CPostMethod::AddFile(std::u16string name, std::u16string path) {
  parts_.push_back({std::move(name), std::move(path), true});
}

CURL* CPostMethod::Prepare(const platform::CurlLibrary& curl) {
  CURL* handle = PrepareBase(curl);
  if (handle == nullptr) return nullptr;
  curl.mimeFree(form_);
  form_ = curl.mimeInit(handle);
  if (form_ == nullptr) return nullptr;
  for (const Part& part : parts_) {
    curl_mimepart* mimePart = curl.mimeAddpart(form_);
    if (mimePart == nullptr || curl.mimeName(mimePart, WideToUtf8(part.name).c_str()) != CURLE_OK) {
      return nullptr;
    }
    const std::string value = WideToUtf8(part.value);
    const CURLcode set = part.file ? curl.mimeFiledata(mimePart, value.c_str())
                                   : curl.mimeData(mimePart, value.data(), value.size());
    if (set != CURLE_OK) return nullptr;
  }
  curl.easySetopt(handle, CURLOPT_MIMEPOST, form_);
  return handle;
}

CBodyPostMethod::CBodyPostMethod(std::u16string address, std::string contentType, std::string body)
    : CHttpMethod(std::move(address)), requestBody_(std::move(body)) {
  AddHeader("Content-Type: " + contentType);
}

CURL* CBodyPostMethod::Prepare(const platform::CurlLibrary& curl) {
  CURL* handle = PrepareBase(curl);
  if (handle == nullptr) return nullptr;
  curl.easySetopt(handle, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(requestBody_.size()));
  // libcurl does not copy this buffer, so requestBody_ must stay unchanged until the transfer
  // ends. The size set above lets it contain null bytes.
  curl.easySetopt(handle, CURLOPT_POSTFIELDS, requestBody_.data());
  return handle;
}
