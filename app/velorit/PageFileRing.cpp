/*
 * Writes successive pages under a small set of rotating names, so a new page does not replace the
 * one written just before it.
 */
#include "velorit/PageFileRing.h"

#include "ScratchFile.h"

bool PageFileRing::Write(const std::u16string& page, const std::filesystem::path& folder,
                         std::filesystem::path& written, utWString_C& error) {
  if (folder.empty()) {
    error = utWString_C(u"No workspace folder for the page file");
    return false;
  }
  // The number is a single character, so kFileCount must not exceed 10.
  const std::u16string name = m_stem + std::u16string(1, static_cast<char16_t>(u'0' + m_next)) + u".htm";
  m_next = (m_next + 1) % kFileCount;
  written = folder / name;
  const FileReplaceResult result = WriteScratchUtf16File(written, page);
  if (result) return true;
  error = utWString_C((u"Cannot write the file " + result.Message()).c_str());
  return false;
}
