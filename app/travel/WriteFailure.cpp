#include "WriteFailure.h"

#include <cerrno>
#include <filesystem>

#include "WayfarnStrings.h"
#include "utFiles.h"
#include "utLangString.h"

utWString_C WriteFailureReason(const utWString_C& path) {
  namespace fs = std::filesystem;
  const fs::path file(std::u16string(path.GetStr() ? path.GetStr() : u""));
  std::error_code ignored;
  const bool existed = fs::exists(file, ignored);
  errno = 0;
  std::FILE* probe = utFileOpen(path.GetStr(), u"ab");
  if (probe == nullptr) return utGetSystemErrorText(errno);
  utFileClose(probe);
  // The probe leaves no empty file behind.
  if (!existed) fs::remove(file, ignored);
  return LoadLangString(IDS_EXPORT_INCOMPLETE);
}

utWString_C WriteFailureText(const utWString_C& path) {
  return FormatLangString(LoadLangString(IDS_ERR_WRITE_EXPORT).GetStr(), {path, WriteFailureReason(path)});
}
