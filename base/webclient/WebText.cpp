#include "WebText.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "CMD5.h"
#include "CryptoLibrary.h"
#include "utUnicode.h"
#include "utUtf8Text.h"

std::string Md5Hex(std::string_view text) {
  CMD5 md5;
  md5.Update(text.data(), text.size());
  md5.Finalize();
  return md5.HexDigest();
}

bool CanSign() { return platform::CryptoLibrary::shared().table() != nullptr; }

std::u16string SigningFailureText() {
  platform::CryptoLibrary& crypto = platform::CryptoLibrary::shared();
  if (crypto.table() != nullptr) return {};
  return Utf8ToWide("The crypto module " + crypto.modulePath() + " could not be loaded (" + crypto.error() +
                    "), so requests that must be signed cannot be sent. Reinstall the program.");
}

std::u16string Utf8ToWide(std::string_view utf8) {
  utf8 = utf8.substr(0, utf8.find('\0'));
  std::vector<char16_t> buffer(utf8.size() + 1);
  const auto* source = reinterpret_cast<const uint8_t*>(utf8.data());
  char16_t* target = buffer.data();
  if (utUtf8ToUtf16(&source, source + utf8.size(), &target, buffer.data() + buffer.size(), utConvStrict) !=
      utConvResult_E::kOk) {
    return u"UTF Conversion Failure";
  }
  return std::u16string(buffer.data(), target);
}

std::string WideToUtf8(std::u16string_view text) { return utToUtf8(text); }

std::string WideCStrToUtf8(const char16_t* text) {
  return text == nullptr ? std::string() : WideToUtf8(text);
}

std::string UrlEscape(std::string_view text) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string escaped;
  escaped.reserve(text.size() * 3);
  for (char ch : text) {
    const auto byte = static_cast<unsigned char>(ch);
    if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9')) {
      escaped.push_back(ch);
    } else if (byte == ' ') {
      escaped.push_back('+');
    } else {
      escaped.push_back('%');
      escaped.push_back(kDigits[byte >> 4]);
      escaped.push_back(kDigits[byte & 0x0F]);
    }
  }
  return escaped;
}

bool ReadFileBytes(std::FILE* file, std::string& bytes) {
  bytes.clear();
  if (file == nullptr || std::fseek(file, 0, SEEK_SET) != 0) return false;
  char block[65536];
  size_t got;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) bytes.append(block, got);
  return std::ferror(file) == 0;
}

int64_t ReadDecimal64(std::string_view text) {
  size_t at = 0;
  while (at < text.size() && (text[at] == ' ' || (text[at] >= '\t' && text[at] <= '\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // Accumulated as a negative number, whose range holds INT64_MIN.
  int64_t value = 0;
  for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
    const int digit = text[at] - '0';
    value = value < (INT64_MIN + digit) / 10 ? INT64_MIN : value * 10 - digit;
  }
  if (negative) return value;
  return value == INT64_MIN ? INT64_MAX : -value;
}

int32_t ReadDecimal(std::string_view text) {
  return static_cast<int32_t>(std::clamp<int64_t>(ReadDecimal64(text), INT32_MIN, INT32_MAX));
}
