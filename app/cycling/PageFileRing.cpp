#include "PageFileRing.h"

#include <fstream>
#include <system_error>

namespace {

bool WriteUtf16(const std::filesystem::path& path, const std::u16string& page) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + page.size() * 2);
  for (char16_t unit : page) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

bool PageFileRing::Write(const std::u16string& page, const std::filesystem::path& folder,
                         std::filesystem::path& written, utWString_C& error) {
  if (folder.empty()) {
    error = utWString_C(u"No workspace folder for the page file");
    return false;
  }
  const std::u16string name = m_stem + std::u16string(1, static_cast<char16_t>(u'0' + m_next)) + u".htm";
  m_next = (m_next + 1) % kFileCount;
  written = folder / name;
  std::filesystem::path beside = written;
  beside += ".part";
  std::error_code failed;
  if (WriteUtf16(beside, page)) {
    std::filesystem::rename(beside, written, failed);
    if (!failed) return true;
  }
  std::error_code ignored;
  std::filesystem::remove(beside, ignored);
  error = utWString_C((u"Cannot write the file " + (failed ? written : beside).u16string()).c_str());
  return false;
}
