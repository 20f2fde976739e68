/*
 * Writes a page as UTF-16 text into a folder, taking the file names in turn from a small numbered
 * ring, so a later page replaces the oldest.
 */
#include "PageFileRing.h"

#include <string>

#include "FileReplace.h"

namespace {

std::string Utf16Bytes(const std::u16string& page) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + page.size() * 2);
  for (char16_t unit : page) {
    // Low byte first, to match the FF FE mark: 0x20AC becomes AC 20.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

}  // namespace

bool PageFileRing::Write(const std::u16string& page, const std::filesystem::path& folder,
                         std::filesystem::path& written, utWString_C& error) {
  if (folder.empty()) {
    error = utWString_C(u"No workspace folder for the page file");
    return false;
  }
  const std::u16string name = m_stem + std::u16string(1, static_cast<char16_t>(u'0' + m_next)) + u".htm";
  // Moves on before the write, so a failed write uses up its name too. The name has one digit, so
  // kFileCount must not exceed 10.
  m_next = (m_next + 1) % kFileCount;
  written = folder / name;
  const FileReplaceResult result = ReplaceFileWithBytes(written, Utf16Bytes(page));
  if (result) return true;
  error = utWString_C((u"Cannot write the file " + result.Message()).c_str());
  return false;
}
