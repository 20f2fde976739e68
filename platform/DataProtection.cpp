#include "DataProtection.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <string>

#include "CryptoLibrary.h"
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
  const CryptoModuleTable* crypto = CryptoLibrary::shared().table();
  if (crypto == nullptr) return false;
  Key key;
  std::array<uint8_t, kNonceSize> nonce;
  if (!userKey(key) || !secureRandom(nonce.data(), nonce.size())) return false;
  std::vector<uint8_t> sealed;
  if (crypto->gcmSeal(cryptoBytes(key), cryptoBytes(nonce), cryptoBytes(kMagic), cryptoBytes(plain), kTagSize,
                      cryptoOutput(sealed))) {
    out.assign(kMagic.begin(), kMagic.end());
    out.insert(out.end(), nonce.begin(), nonce.end());
    out.insert(out.end(), sealed.begin(), sealed.end());
  }
  std::memset(key.data(), 0, key.size());
  return !out.empty();
}

bool unprotectData(std::span<const uint8_t> block, std::vector<uint8_t>& out) {
  out.clear();
  if (block.size() < kOverhead || !std::equal(kMagic.begin(), kMagic.end(), block.begin())) return false;
  const CryptoModuleTable* crypto = CryptoLibrary::shared().table();
  Key key;
  if (crypto == nullptr || !userKey(key)) return false;
  const std::span<const uint8_t> nonce = block.subspan(kMagic.size(), kNonceSize);
  const std::span<const uint8_t> sealed = block.subspan(kMagic.size() + kNonceSize);
  const bool ok = crypto->gcmOpen(cryptoBytes(key), cryptoBytes(nonce), cryptoBytes(kMagic), cryptoBytes(sealed),
                                  kTagSize, cryptoOutput(out));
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
