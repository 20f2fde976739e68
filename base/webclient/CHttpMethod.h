#pragma once

#include <string>
#include <vector>

#include "CurlLibrary.h"

// One HTTP request over libcurl, executed once by CHttpClient::Execute. The address is the whole
// request address with its query. Redirects are not followed, replies are capped in size, and
// HTTPS peers are always verified (CHttpClient's settings).
class CHttpMethod {
 public:
  explicit CHttpMethod(std::u16string address);
  virtual ~CHttpMethod();
  CHttpMethod(const CHttpMethod&) = delete;
  CHttpMethod& operator=(const CHttpMethod&) = delete;

  // The easy handle of that libcurl ready to perform, or null.
  virtual CURL* Prepare(const platform::CurlLibrary& curl) = 0;

  // A header line ("Name: value") sent with the request.
  void AddHeader(std::string line);
  // The request carries a password or a token: it is sent over HTTPS only.
  void SetHttpsOnly() { httpsOnly_ = true; }

  // The reply body decoded from UTF-8, and as received.
  std::u16string GetResponse() const;
  const std::string& GetBody() const { return body_; }
  // HTTP status of the completed exchange; 0 when there was none.
  long GetStatus() const { return status_; }
  // Why the last exchange did not complete; empty when it did.
  const std::string& GetError() const { return error_; }
  // A completed exchange with a 2xx status.
  bool Succeeded() const { return status_ >= 200 && status_ < 300; }

  void ReleaseHandle();

 protected:
  // The common part of every Prepare: a fresh handle with address, body writer and settings.
  CURL* PrepareBase(const platform::CurlLibrary& curl);
  // The libcurl the handle and the parts of the request belong to; null before the first Prepare.
  const platform::CurlLibrary* curl_ = nullptr;

 private:
  friend class CHttpClient;
  static size_t WriteBody(char* data, size_t size, size_t count, void* self);

  std::u16string address_;
  CURL* handle_ = nullptr;
  curl_slist* headers_ = nullptr;
  std::vector<std::string> headerLines_;
  std::string body_;
  size_t maxBody_ = 0;
  long status_ = 0;
  std::string error_;
  bool httpsOnly_ = false;
};

class CGetMethod : public CHttpMethod {
 public:
  using CHttpMethod::CHttpMethod;
  CURL* Prepare(const platform::CurlLibrary& curl) override { return PrepareBase(curl); }
};

// A POST of a multipart form built by libcurl from text fields and files, in the order added. The
// boundary is libcurl's random one; a file part carries the file's base name and the content type
// of its extension.
class CPostMethod : public CHttpMethod {
 public:
  using CHttpMethod::CHttpMethod;
  ~CPostMethod() override;

  void AddField(std::u16string name, std::u16string value);
  void AddFile(std::u16string name, std::u16string path);
  CURL* Prepare(const platform::CurlLibrary& curl) override;

 private:
  struct Part {
    std::u16string name;
    std::u16string value;  // the text, or the file's path
    bool file;
  };
  std::vector<Part> parts_;
  curl_mime* form_ = nullptr;
};

// A POST of a body the caller has built, with its content type.
class CBodyPostMethod : public CHttpMethod {
 public:
  CBodyPostMethod(std::u16string address, std::string contentType, std::string body);
  CURL* Prepare(const platform::CurlLibrary& curl) override;

 private:
  std::string requestBody_;
};
