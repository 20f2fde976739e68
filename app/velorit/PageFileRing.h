#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "utWString.h"

// The five page files "<stem>0.htm" to "<stem>4.htm" of a folder, used in turn for the whole run.
// A page is written as UTF-16LE with the mark FF FE beside its file first and then renamed into
// place, so a failed write leaves the file shown before as it was and a link at the name is replaced,
// not written through.
class PageFileRing {
 public:
  static constexpr int32_t kFileCount = 5;

  explicit PageFileRing(const char16_t* stem) : m_stem(stem) {}

  // Writes the page into the next file of the folder. False, with the reason in error, when it
  // fails or the folder is empty; a write into a folder takes the next name either way.
  bool Write(const std::u16string& page, const std::filesystem::path& folder, std::filesystem::path& written,
             utWString_C& error);
  // The number the next write takes.
  int32_t NextNumber() const { return m_next; }
  void ResetCounter() { m_next = 0; }

 private:
  std::u16string m_stem;
  int32_t m_next = 0;
};
