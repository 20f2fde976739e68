#include "CryptoModule.h"

#define CRYPTOPP_ENABLE_NAMESPACE_WEAK 1
#include <cryptopp/aes.h>
#include <cryptopp/base32.h>
#include <cryptopp/base64.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <cryptopp/hex.h>
#include <cryptopp/md5.h>
#include <cryptopp/modes.h>

#include <algorithm>
#include <new>
#include <string>

namespace platform {

struct CryptoMd5State {
  CryptoPP::Weak::MD5 hash;
};

namespace {

const CryptoPP::byte* bytesOf(CryptoBytes bytes) { return static_cast<const CryptoPP::byte*>(bytes.data); }

bool put(CryptoOutput out, const std::string& bytes) {
  uint8_t* target = out.resize(out.target, bytes.size());
  if (target == nullptr && !bytes.empty()) return false;
  std::copy(bytes.begin(), bytes.end(), target);
  return true;
}

// Runs the bytes through the filter that makeFilter puts in front of a string sink; false when
// Crypto++ throws.
template <class MakeFilter>
bool runFilter(CryptoBytes in, CryptoOutput out, MakeFilter makeFilter) {
  try {
    std::string result;
    CryptoPP::StringSource source(bytesOf(in), in.size, true, makeFilter(new CryptoPP::StringSink(result)));
    return put(out, result);
  } catch (...) {
    return false;
  }
}

// Runs the message through AES-GCM, authenticating aad as well; a filter that checks the tag
// throws when it does not match.
template <class Cipher, class Filter, class Flags>
bool runGcm(CryptoBytes key, CryptoBytes nonce, CryptoBytes aad, CryptoBytes message, Flags flags, size_t tagSize,
            CryptoOutput out) {
  try {
    Cipher gcm;
    gcm.SetKeyWithIV(bytesOf(key), key.size, bytesOf(nonce), nonce.size);
    std::string result;
    Filter filter(gcm, new CryptoPP::StringSink(result), flags, static_cast<int>(tagSize));
    filter.ChannelPut(CryptoPP::AAD_CHANNEL, bytesOf(aad), aad.size);
    filter.ChannelMessageEnd(CryptoPP::AAD_CHANNEL);
    filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, bytesOf(message), message.size);
    filter.ChannelMessageEnd(CryptoPP::DEFAULT_CHANNEL);
    return put(out, result);
  } catch (...) {
    return false;
  }
}

bool gcmSeal(CryptoBytes key, CryptoBytes nonce, CryptoBytes aad, CryptoBytes plain, size_t tagSize,
             CryptoOutput out) {
  return runGcm<CryptoPP::GCM<CryptoPP::AES>::Encryption, CryptoPP::AuthenticatedEncryptionFilter>(
      key, nonce, aad, plain, false, tagSize, out);
}

bool gcmOpen(CryptoBytes key, CryptoBytes nonce, CryptoBytes aad, CryptoBytes sealed, size_t tagSize,
             CryptoOutput out) {
  return runGcm<CryptoPP::GCM<CryptoPP::AES>::Decryption, CryptoPP::AuthenticatedDecryptionFilter>(
      key, nonce, aad, sealed, CryptoPP::AuthenticatedDecryptionFilter::THROW_EXCEPTION, tagSize, out);
}

CryptoMd5State* md5Begin() { return new (std::nothrow) CryptoMd5State; }

void md5Update(CryptoMd5State* state, CryptoBytes bytes) { state->hash.Update(bytesOf(bytes), bytes.size); }

void md5Final(CryptoMd5State* state, uint8_t* digest) {
  if (digest != nullptr) state->hash.Final(digest);
  delete state;
}

bool hexDecode(CryptoBytes text, CryptoOutput out) {
  return runFilter(text, out, [](CryptoPP::StringSink* sink) { return new CryptoPP::HexDecoder(sink); });
}

bool base64Encode(CryptoBytes bytes, CryptoOutput out) {
  return runFilter(bytes, out, [](CryptoPP::StringSink* sink) { return new CryptoPP::Base64Encoder(sink, false); });
}

bool base64Decode(CryptoBytes text, CryptoOutput out) {
  return runFilter(text, out, [](CryptoPP::StringSink* sink) { return new CryptoPP::Base64Decoder(sink); });
}

bool base32Decode(CryptoBytes text, CryptoOutput out) {
  return runFilter(text, out, [](CryptoPP::StringSink* sink) { return new CryptoPP::Base32Decoder(sink); });
}

bool aesCbcDecrypt(CryptoBytes key, CryptoBytes iv, CryptoBytes cipher, CryptoOutput out) {
  CryptoPP::CBC_Mode<CryptoPP::AES>::Decryption aes;
  try {
    aes.SetKeyWithIV(bytesOf(key), key.size, bytesOf(iv), iv.size);
  } catch (...) {
    return false;
  }
  return runFilter(cipher, out, [&aes](CryptoPP::StringSink* sink) {
    return new CryptoPP::StreamTransformationFilter(aes, sink, CryptoPP::BlockPaddingSchemeDef::PKCS_PADDING);
  });
}

}  // namespace
}  // namespace platform

extern "C" __attribute__((visibility("default"))) const platform::CryptoModuleTable* suite_crypto_module() {
  static const platform::CryptoModuleTable table = {
      .version = platform::kCryptoModuleVersion,
      .gcmSeal = platform::gcmSeal,
      .gcmOpen = platform::gcmOpen,
      .md5Begin = platform::md5Begin,
      .md5Update = platform::md5Update,
      .md5Final = platform::md5Final,
      .hexDecode = platform::hexDecode,
      .base64Encode = platform::base64Encode,
      .base64Decode = platform::base64Decode,
      .base32Decode = platform::base32Decode,
      .aesCbcDecrypt = platform::aesCbcDecrypt,
  };
  return &table;
}
