#include "WriteFailure.h"

#include "WayfarnStrings.h"
#include "utFiles.h"
#include "utLangString.h"

utWString_C WriteFailureReason(const utWString_C& path) {
  utWString_C reason = utWriteRefusal(path.GetStr());
  return reason.IsEmpty() ? LoadLangString(IDS_EXPORT_INCOMPLETE) : reason;
}

utWString_C WriteFailureText(const utWString_C& path) {
  return FormatLangString(LoadLangString(IDS_ERR_WRITE_EXPORT).GetStr(), {path, WriteFailureReason(path)});
}
