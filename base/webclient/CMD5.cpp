/*
 * Computes an MD5 digest piece by piece through the crypto module's function table. Data goes in
 * through the Update overloads, Finalize closes the hash once, and until then the digest getters
 * return an empty string. The file and stream constructors do all of this in one go.
 */
#include "CMD5.h"

#include <istream>
#include <ostream>

#include "CryptoLibrary.h"

// Without the crypto module there is no hash: nothing is hashed and the digest stays empty.
struct CMD5::State {
  const platform::CryptoModuleTable* crypto = platform::CryptoLibrary::shared().table();
  platform::CryptoMd5State* hash = crypto != nullptr ? crypto->md5Begin() : nullptr;

  State() = default;
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State() {
    // Ends a hash that was never finalized; Finalize clears the pointer, so the same hash is not
    // ended twice.
    if (hash != nullptr) crypto->md5Final(hash, nullptr);
  }
};

CMD5::CMD5() : state_(std::make_unique<State>()) {}

CMD5::CMD5(std::FILE* file) : CMD5() {
  Update(file);
  Finalize();
}

CMD5::CMD5(std::istream& stream) : CMD5() {
  Update(stream);
  Finalize();
}

CMD5::~CMD5() = default;

void CMD5::Update(const void* bytes, size_t length) {
  if (finalized_ || length == 0 || state_->hash == nullptr) return;
  state_->crypto->md5Update(state_->hash, {bytes, length});
}

void CMD5::Update(std::FILE* file) {
  if (file == nullptr) return;
  char block[1024];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) Update(block, got);
  // Takes over the file: it is closed here, and the caller must not use it again.
  std::fclose(file);
}

void CMD5::Update(std::istream& stream) {
  char block[1024];
  while (stream.good()) {
    stream.read(block, sizeof block);
    // 2500 bytes arrive as 1024, 1024 and 452; the short read ends the loop, but gcount still gets
    // its bytes hashed.
    Update(block, static_cast<size_t>(stream.gcount()));
  }
}

void CMD5::Finalize() {
  if (finalized_ || state_->hash == nullptr) return;
  state_->crypto->md5Final(state_->hash, digest_.data());
  state_->hash = nullptr;
  finalized_ = true;
}

std::string CMD5::RawDigest() const {
  if (!finalized_) return {};
  return std::string(reinterpret_cast<const char*>(digest_.data()), digest_.size());
}

std::string CMD5::HexDigest() const {
  if (!finalized_) return {};
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(32);
  for (uint8_t byte : digest_) {
    // High half first: 0x3A gives '3', then 'a'.
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

std::ostream& operator<<(std::ostream& out, const CMD5& md5) { return out << md5.HexDigest(); }
