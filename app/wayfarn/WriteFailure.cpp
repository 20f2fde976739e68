/*
 * Builds the user's message for a failed write by putting a path and a reason into one table text.
 * The reason is the writer's own error where it was kept, else a fresh check of the path.
 */
#include "wayfarn/WriteFailure.h"

#include "FileReplace.h"
#include "MapPageWriter.h"
#include "wayfarn/WayfarnStrings.h"
#include "utFiles.h"
#include "utLangString.h"
#include "utUtf8Text.h"

utWString_C WriteFailureReason(const utWString_C& path) {
  const utWString_C refusal = utWriteRefusal(path.GetStr());
  return refusal.IsEmpty() ? LoadLangString(IDS_EXPORT_INCOMPLETE) : refusal;
}

utWString_C WriteFailureText(const utWString_C& path) {
  return FormatLangString(LoadLangString(IDS_ERR_WRITE_EXPORT).GetStr(), {path, WriteFailureReason(path)});
}

utWString_C WriteFailureText(const FileReplaceResult& result) {
  const std::string reason = result.error.message();
  return FormatLangString(LoadLangString(IDS_ERR_WRITE_EXPORT).GetStr(),
                          {utWString_C(result.file.u16string().c_str()), utWString_C(utFromUtf8(reason).c_str())});
}

utWString_C WriteFailureText(const MapPageFailure_S& failure) {
  const utWString_C path(failure.path.toStdU16String().c_str());
  // Without an error code the path is asked again, since a zero code's message would name no
  // failure.
  return failure.error ? WriteFailureText(FileReplaceResult{failure.path.toStdU16String(), failure.error})
                       : WriteFailureText(path);
}
