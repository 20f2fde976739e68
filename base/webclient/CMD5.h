#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <iosfwd>
#include <memory>
#include <string>

// One MD5 digest computation (RFC 1321). Feed it with Update, close it with Finalize, then read
// the digest. Updates after Finalize are ignored. The digest stays empty when the crypto module
// cannot be loaded.
class CMD5 {
 public:
  CMD5();
  // Hashes the whole file (which is closed) or stream, and finalises.
  explicit CMD5(std::FILE* file);
  explicit CMD5(std::istream& stream);
  ~CMD5();
  CMD5(const CMD5&) = delete;
  CMD5& operator=(const CMD5&) = delete;

  void Update(const void* bytes, size_t length);
  // Reads the file in blocks of 1024 bytes to its end, then closes it.
  void Update(std::FILE* file);
  // Reads while the stream is good.
  void Update(std::istream& stream);
  void Finalize();

  // The 16 digest bytes; empty before Finalize.
  std::string RawDigest() const;
  // 32 lower-case hexadecimal digits; empty before Finalize.
  std::string HexDigest() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
  std::array<uint8_t, 16> digest_{};
  bool finalized_ = false;
};

std::ostream& operator<<(std::ostream& out, const CMD5& md5);
