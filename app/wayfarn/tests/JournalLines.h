#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "CStdioFileEx.h"
#include "utJsonValue.h"
#include "utUtf8Text.h"
#include "utWString.h"

namespace testsupport {

// The lines of a command journal, in UTF-8.
inline std::vector<std::string> JournalLines(const std::filesystem::path& path) {
  std::vector<std::string> lines;
  CStdioFileEx file(path.u16string().c_str(), CStdioFileEx::kModeRead | CStdioFileEx::kTypeText);
  utWString_C line;
  while (file.ReadString(line)) {
    if (!line.IsEmpty()) lines.push_back(utToUtf8(std::u16string_view(line.GetStr(), line.GetLength())));
  }
  return lines;
}

// A JSON value as its journal text.
inline std::string JsonText(const utJsonValue_C& value) {
  const utWString_C text = value.ToText(u"", true);
  return utToUtf8(std::u16string_view(text.GetStr(), static_cast<size_t>(text.GetLength())));
}

}  // namespace testsupport
