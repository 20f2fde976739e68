/*
 * Words the message for a file that could not be written. The path form looks at the disk again,
 * asking in turn for a read-only file, a refused open and a full disk, and falls back on a general
 * text. The FileReplaceResult form uses the error its result already carries.
 */
#include "WriteFailure.h"

#include <cerrno>
#include <filesystem>

#include "FileReplace.h"
#include "UnpackRoom.h"
#include "WayfarnStrings.h"
#include "utFiles.h"
#include "utLangString.h"
#include "utUtf8Text.h"

utWString_C WriteFailureReason(const utWString_C& path) {
  namespace fs = std::filesystem;
  // A null string becomes an empty path here, because std::u16string cannot be built from a null
  // pointer.
  const fs::path file(std::u16string(path.GetStr() ? path.GetStr() : u""));
  if (IsReadOnlyFile(file)) return utGetSystemErrorText(EACCES);
  // Files are replaced through a file beside them: that one is probed.
  const utWString_C refusal = utWriteRefusal(ReplacementFileOf(file).u16string().c_str());
  if (!refusal.IsEmpty()) return refusal;
  if (FreeBytesOf(file.parent_path()) == 0) return utGetSystemErrorText(ENOSPC);
  return LoadLangString(IDS_EXPORT_INCOMPLETE);
}

utWString_C WriteFailureText(const utWString_C& path) {
  return FormatLangString(LoadLangString(IDS_ERR_WRITE_EXPORT).GetStr(), {path, WriteFailureReason(path)});
}

utWString_C WriteFailureText(const FileReplaceResult& result) {
  const std::string reason = result.error.message();
  return FormatLangString(LoadLangString(IDS_ERR_WRITE_EXPORT).GetStr(),
                          {utWString_C(result.file.u16string().c_str()), utWString_C(utFromUtf8(reason).c_str())});
}
