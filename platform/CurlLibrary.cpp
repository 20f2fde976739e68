#include "CurlLibrary.h"

#include <dlfcn.h>

#include <type_traits>

namespace platform {

const CurlLibrary& CurlLibrary::get() {
  static const CurlLibrary library("libcurl.so.4");
  return library;
}

CurlLibrary::CurlLibrary(const std::string& fileName) {
  const std::string failed = fileName + " could not be loaded: ";
  void* library = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) {
    error_ = failed + dlerror();
    return;
  }
  decltype(&curl_global_init) globalInit = nullptr;
  const auto resolve = [&](auto& entry, const char* symbol) {
    if (!error_.empty()) return;
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(library, symbol));
    if (entry == nullptr) error_ = failed + dlerror();
  };
  resolve(globalInit, "curl_global_init");
  resolve(easyInit, "curl_easy_init");
  resolve(easySetopt, "curl_easy_setopt");
  resolve(easyPerform, "curl_easy_perform");
  resolve(easyGetinfo, "curl_easy_getinfo");
  resolve(easyCleanup, "curl_easy_cleanup");
  resolve(easyStrerror, "curl_easy_strerror");
  resolve(slistAppend, "curl_slist_append");
  resolve(slistFreeAll, "curl_slist_free_all");
  resolve(mimeInit, "curl_mime_init");
  resolve(mimeAddpart, "curl_mime_addpart");
  resolve(mimeName, "curl_mime_name");
  resolve(mimeData, "curl_mime_data");
  resolve(mimeFiledata, "curl_mime_filedata");
  resolve(mimeFree, "curl_mime_free");
  if (error_.empty()) {
    const CURLcode init = globalInit(CURL_GLOBAL_ALL);
    if (init != CURLE_OK) error_ = fileName + " could not be initialised: " + easyStrerror(init);
  }
  if (!error_.empty()) dlclose(library);
}

}  // namespace platform
