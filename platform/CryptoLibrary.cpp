#include "CryptoLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

constexpr const char* kModuleName = "libsuite_crypto.so";

std::string loaderError() {
  const char* text = ::dlerror();
  return text != nullptr ? text : std::string(kModuleName) + ": cannot be loaded";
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

// The module is never closed: its functions may still run from other objects' destructors at exit.
void CryptoLibrary::load() {
  void* handle = ::dlopen(kModuleName, RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    error_ = loaderError();
    return;
  }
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
