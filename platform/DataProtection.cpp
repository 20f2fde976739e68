#include "DataProtection.h"

#include <cryptopp/aes.h>
#include <cryptopp/filters.h>
#include <cryptopp/gcm.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "RegistryStore.h"
#include "SecureRandom.h"

namespace platform {

namespace {

constexpr std::array<uint8_t, 4> kMagic = {'K', 'D', 'P', '1'};
constexpr size_t kKeySize = 32;
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr size_t kOverhead = kMagic.size() + kNonceSize + kTagSize;

using Key = std::array<uint8_t, kKeySize>;

// Reads a key file that only its owner may use and that holds exactly one key.
bool readKey(const std::filesystem::path& file, Key& key) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat info {};
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::getuid() &&
            (info.st_mode & 077) == 0 && info.st_size == static_cast<off_t>(kKeySize);
  size_t got = 0;
  while (ok && got < kKeySize) {
    const ssize_t n = ::read(fd, key.data() + got, kKeySize - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      got += static_cast<size_t>(n);
  }
  ::close(fd);
  return ok;
}

// Writes a new key to a private temporary file and links it into place, so that a second process
// never sees a half-written key: whoever links first wins and the other reads that key.
bool makeKey(const std::filesystem::path& file) {
  if (!RegistryStore::preparePrivateFolder(file)) return false;
  Key key;
  if (!secureRandom(key.data(), key.size())) return false;
  std::string temp = file.string() + ".XXXXXX";
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fchmod(fd, 0600) == 0 &&
            ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size()) && ::fsync(fd) == 0;
  ::close(fd);
  if (ok && ::link(temp.c_str(), file.c_str()) != 0 && errno != EEXIST) ok = false;
  ::unlink(temp.c_str());
  std::memset(key.data(), 0, key.size());
  return ok;
}

bool userKey(Key& key) {
  const std::filesystem::path file = dataProtectionKeyFile();
  if (readKey(file, key)) return true;
  return makeKey(file) && readKey(file, key);
}

}  // namespace

std::filesystem::path dataProtectionKeyFile() {
  return RegistryStore::defaultFile(RegRoot::kCurrentUser).parent_path() / "datakey";
}

bool protectData(std::span<const uint8_t> plain, std::vector<uint8_t>& out) {
  out.clear();
  Key key;
  std::array<uint8_t, kNonceSize> nonce;
  if (!userKey(key) || !secureRandom(nonce.data(), nonce.size())) return false;
  try {
    CryptoPP::GCM<CryptoPP::AES>::Encryption gcm;
    gcm.SetKeyWithIV(key.data(), key.size(), nonce.data(), nonce.size());
    std::string sealed;
    CryptoPP::AuthenticatedEncryptionFilter filter(gcm, new CryptoPP::StringSink(sealed), false, kTagSize);
    filter.ChannelPut(CryptoPP::AAD_CHANNEL, kMagic.data(), kMagic.size());
    filter.ChannelMessageEnd(CryptoPP::AAD_CHANNEL);
    filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, plain.data(), plain.size());
    filter.ChannelMessageEnd(CryptoPP::DEFAULT_CHANNEL);
    out.assign(kMagic.begin(), kMagic.end());
    out.insert(out.end(), nonce.begin(), nonce.end());
    out.insert(out.end(), sealed.begin(), sealed.end());
  } catch (const CryptoPP::Exception&) {
    out.clear();
  }
  std::memset(key.data(), 0, key.size());
  return !out.empty();
}

bool unprotectData(std::span<const uint8_t> block, std::vector<uint8_t>& out) {
  out.clear();
  if (block.size() < kOverhead || !std::equal(kMagic.begin(), kMagic.end(), block.begin())) return false;
  Key key;
  if (!userKey(key)) return false;
  const uint8_t* nonce = block.data() + kMagic.size();
  const uint8_t* sealed = nonce + kNonceSize;
  const size_t sealedSize = block.size() - kMagic.size() - kNonceSize;
  bool ok = false;
  try {
    CryptoPP::GCM<CryptoPP::AES>::Decryption gcm;
    gcm.SetKeyWithIV(key.data(), key.size(), nonce, kNonceSize);
    std::string plain;
    CryptoPP::AuthenticatedDecryptionFilter filter(gcm, new CryptoPP::StringSink(plain),
                                                   CryptoPP::AuthenticatedDecryptionFilter::DEFAULT_FLAGS,
                                                   kTagSize);
    filter.ChannelPut(CryptoPP::AAD_CHANNEL, kMagic.data(), kMagic.size());
    filter.ChannelMessageEnd(CryptoPP::AAD_CHANNEL);
    filter.ChannelPut(CryptoPP::DEFAULT_CHANNEL, sealed, sealedSize);
    filter.ChannelMessageEnd(CryptoPP::DEFAULT_CHANNEL);
    ok = filter.GetLastResult();
    if (ok) out.assign(plain.begin(), plain.end());
  } catch (const CryptoPP::Exception&) {
    ok = false;
  }
  std::memset(key.data(), 0, key.size());
  if (!ok) out.clear();
  return ok;
}

bool protectText(std::u16string_view text, std::vector<uint8_t>& out) {
  return protectData(regUnitsData(text), out);
}

bool unprotectText(std::span<const uint8_t> block, std::u16string& out) {
  out.clear();
  std::vector<uint8_t> plain;
  if (!unprotectData(block, plain) || plain.size() % 2 != 0) return false;
  out = regUnitsOf(plain);
  return true;
}

}  // namespace platform
