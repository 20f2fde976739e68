#include "CryptoLibrary.h"

#include <dlfcn.h>
#include <link.h>

#include <vector>

namespace platform {

namespace {

constexpr const char* kModuleName = "libsuite_crypto.so";

std::string loaderError() {
  const char* text = ::dlerror();
  return text != nullptr ? text : std::string(kModuleName) + ": cannot be loaded";
}

// The first folder of the program's own run path joined with the module's name, or the bare name.
std::string expectedPath() {
  void* program = ::dlopen(nullptr, RTLD_NOW | RTLD_NOLOAD);
  if (program == nullptr) return kModuleName;
  Dl_serinfo size{};
  std::string path = kModuleName;
  if (::dlinfo(program, RTLD_DI_SERINFOSIZE, &size) == 0 && size.dls_size >= sizeof(Dl_serinfo)) {
    std::vector<max_align_t> storage(size.dls_size / sizeof(max_align_t) + 1);
    auto* info = reinterpret_cast<Dl_serinfo*>(storage.data());
    *info = size;
    if (::dlinfo(program, RTLD_DI_SERINFO, info) == 0) {
      for (unsigned i = 0; i < info->dls_cnt; ++i) {
        if (info->dls_serpath[i].dls_flags == LA_SER_RUNPATH && info->dls_serpath[i].dls_name != nullptr) {
          path = std::string(info->dls_serpath[i].dls_name) + "/" + kModuleName;
          break;
        }
      }
    }
  }
  ::dlclose(program);
  return path;
}

std::string loadedPath(void* handle) {
  link_map* map = nullptr;
  if (::dlinfo(handle, RTLD_DI_LINKMAP, &map) != 0 || map == nullptr || map->l_name == nullptr)
    return kModuleName;
  return map->l_name;
}

}  // namespace

CryptoLibrary& CryptoLibrary::shared() {
  static CryptoLibrary library;
  return library;
}

const CryptoModuleTable* CryptoLibrary::table() {
  std::call_once(loaded_, &CryptoLibrary::load, this);
  return table_;
}

const std::string& CryptoLibrary::error() {
  std::call_once(loaded_, &CryptoLibrary::load, this);
  return error_;
}

const std::string& CryptoLibrary::modulePath() {
  std::call_once(loaded_, &CryptoLibrary::load, this);
  return path_;
}

// The module is never closed: its functions may still run from other objects' destructors at exit.
void CryptoLibrary::load() {
  void* handle = ::dlopen(kModuleName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error_ = loaderError();
    path_ = expectedPath();
    return;
  }
  path_ = loadedPath(handle);
  const auto entry = reinterpret_cast<CryptoModuleEntry>(::dlsym(handle, kCryptoModuleEntry));
  if (entry == nullptr) {
    error_ = loaderError();
    ::dlclose(handle);
    return;
  }
  const CryptoModuleTable* table = entry();
  if (table->version != kCryptoModuleVersion) {
    error_ = std::string(kModuleName) + ": table version " + std::to_string(table->version) + ", expected " +
             std::to_string(kCryptoModuleVersion);
    ::dlclose(handle);
    return;
  }
  table_ = table;
}

}  // namespace platform
