#pragma once

#include <mutex>
#include <string>

#include "cryptomodule/CryptoModule.h"

namespace platform {

// Our crypto module (libsuite_crypto.so, the one user of Crypto++), loaded with dlopen on the
// first call of table() from whichever thread comes first, and kept loaded until the process ends.
// The module is found by name through the executable's run path. When it cannot be loaded, table()
// is null for good and error() says why; callers then fail as on any other crypto error.
class CryptoLibrary {
 public:
  static CryptoLibrary& shared();

  CryptoLibrary(const CryptoLibrary&) = delete;
  CryptoLibrary& operator=(const CryptoLibrary&) = delete;

  const CryptoModuleTable* table();
  // Why table() is null (the loader's message); empty when it is not.
  const std::string& error();
  // The file the module was loaded from or, when it was not, the first place of the program's run
  // path it was looked for in (the bare name without a run path).
  const std::string& modulePath();

 private:
  CryptoLibrary() = default;
  void load();

  std::once_flag loaded_;
  const CryptoModuleTable* table_ = nullptr;
  std::string error_;
  std::string path_;
};

// The bytes of a std::string, std::vector<uint8_t> or std::span of bytes, for a table function.
template <class Bytes>
CryptoBytes cryptoBytes(const Bytes& bytes) {
  static_assert(sizeof(*bytes.data()) == 1);
  return {bytes.data(), bytes.size()};
}

// A table function's output into a std::string or std::vector<uint8_t>.
template <class Bytes>
CryptoOutput cryptoOutput(Bytes& bytes) {
  static_assert(sizeof(*bytes.data()) == 1);
  return {&bytes, [](void* target, size_t size) {
            Bytes& out = *static_cast<Bytes*>(target);
            out.resize(size);
            return reinterpret_cast<uint8_t*>(out.data());
          }};
}

}  // namespace platform
