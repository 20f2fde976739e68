#pragma once

#include <cstddef>
#include <cstdint>

// The interface of libsuite_crypto.so, the one module of ours that links Crypto++. It exports one
// C symbol, kCryptoModuleEntry, returning a table of plain functions; CryptoLibrary loads the module
// with dlopen on first use, so that no program loads Crypto++ before it needs it. No exception
// leaves a table function: a failure is a false result. The table's version changes whenever a
// function is added or changed.
namespace platform {

inline constexpr uint32_t kCryptoModuleVersion = 1;
inline constexpr const char* kCryptoModuleEntry = "suite_crypto_module";

struct CryptoBytes {
  const void* data;
  size_t size;
};

// Where a function puts its result: when it succeeds, it calls resize once with the result's size
// and fills the bytes returned; when it fails, it leaves the target alone.
struct CryptoOutput {
  void* target;
  uint8_t* (*resize)(void* target, size_t size);
};

// One MD5 computation in progress, owned by the module.
struct CryptoMd5State;

struct CryptoModuleTable {
  uint32_t version;
  // AES-GCM with a key of 16, 24 or 32 bytes, authenticating aad as well: out is the cipher text
  // followed by a tag of tagSize bytes.
  bool (*gcmSeal)(CryptoBytes key, CryptoBytes nonce, CryptoBytes aad, CryptoBytes plain, size_t tagSize,
                  CryptoOutput out);
  // The reverse; false when the tag does not match.
  bool (*gcmOpen)(CryptoBytes key, CryptoBytes nonce, CryptoBytes aad, CryptoBytes sealed, size_t tagSize,
                  CryptoOutput out);
  // Null when out of memory.
  CryptoMd5State* (*md5Begin)();
  void (*md5Update)(CryptoMd5State* state, CryptoBytes bytes);
  // Writes the 16 digest bytes (unless digest is null) and frees the state.
  void (*md5Final)(CryptoMd5State* state, uint8_t* digest);
  // Crypto++'s decoders skip characters outside their alphabet.
  bool (*hexDecode)(CryptoBytes text, CryptoOutput out);
  // Base64 in one line, without a line break at the end.
  bool (*base64Encode)(CryptoBytes bytes, CryptoOutput out);
  bool (*base64Decode)(CryptoBytes text, CryptoOutput out);
  // Crypto++'s default Base32 alphabet.
  bool (*base32Decode)(CryptoBytes text, CryptoOutput out);
  // AES-CBC with PKCS #7 padding; false when the padding is wrong.
  bool (*aesCbcDecrypt)(CryptoBytes key, CryptoBytes iv, CryptoBytes cipher, CryptoOutput out);
};

using CryptoModuleEntry = const CryptoModuleTable* (*)();

}  // namespace platform
