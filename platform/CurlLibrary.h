#pragma once

#include <curl/curl.h>

#include <string>

namespace platform {

// libcurl, opened when a request first needs it rather than at program start. The constructor
// opens the library, resolves every entry point the web clients call and initialises libcurl once
// for the process. When the library or one of its entry points is missing, isLoaded() is false,
// error() names the library and the reason, and none of the entry points may be called. The
// library stays loaded until the process ends.
class CurlLibrary {
 public:
  // The process's libcurl ("libcurl.so.4"), opened on the first call from any thread.
  static const CurlLibrary& get();

  // Opens the library of that file name, as the dynamic loader looks it up.
  explicit CurlLibrary(const std::string& fileName);
  CurlLibrary(const CurlLibrary&) = delete;
  CurlLibrary& operator=(const CurlLibrary&) = delete;

  bool isLoaded() const { return error_.empty(); }
  const std::string& error() const { return error_; }

  decltype(&curl_easy_init) easyInit = nullptr;
  decltype(&curl_easy_setopt) easySetopt = nullptr;
  decltype(&curl_easy_perform) easyPerform = nullptr;
  decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
  decltype(&curl_easy_cleanup) easyCleanup = nullptr;
  decltype(&curl_easy_strerror) easyStrerror = nullptr;
  decltype(&curl_slist_append) slistAppend = nullptr;
  decltype(&curl_slist_free_all) slistFreeAll = nullptr;
  decltype(&curl_mime_init) mimeInit = nullptr;
  decltype(&curl_mime_addpart) mimeAddpart = nullptr;
  decltype(&curl_mime_name) mimeName = nullptr;
  decltype(&curl_mime_data) mimeData = nullptr;
  decltype(&curl_mime_filedata) mimeFiledata = nullptr;
  decltype(&curl_mime_free) mimeFree = nullptr;

 private:
  std::string error_;
};

}  // namespace platform
