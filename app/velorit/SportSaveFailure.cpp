#include "velorit/SportSaveFailure.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "utFiles.h"
#include "utUtf8Text.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkSQLiteDB.h"

namespace {

std::u16string Str(const utWString_C& text) { return text.GetStr() ? text.GetStr() : u""; }

// A commit writes its journal and a copy of the file aside before the file itself: it needs
// about the file's size free beside it.
utWString_C FullDiskReason(const utWString_C& file, const utWString_C& storeReason) {
  std::error_code error;
  const std::filesystem::path path(Str(file));
  const uintmax_t bytes = std::filesystem::file_size(path, error);
  if (error || bytes == 0) return storeReason;
  const double megabytes = std::ceil(static_cast<double>(bytes) / (1024.0 * 1024.0) * 10.0) / 10.0;
  utWString_C reason;
  Format(reason, u"%s: saving it needs about %.1f MB free on the disk of %s", storeReason.GetStr(), megabytes,
         path.parent_path().u16string().c_str());
  return reason;
}

}  // namespace

SportSaveFailure_S DescribeSaveFailure(const utWString_C& file, const char* storeText) {
  SportSaveFailure_S failure;
  failure.file = file;
  failure.reason = utWriteRefusal(file.GetStr());
  if (!failure.reason.IsEmpty()) return failure;
  if (storeText && *storeText && std::strcmp(storeText, "not an error") != 0)
    failure.reason = utWString_C(utFromUtf8(storeText).c_str());
  else
    failure.reason = utWString_C(u"the file could not be written whole");
  return failure;
}

SportSaveFailure_S DescribeCommitFailure(const vrkProject_C* project, const utWString_C& fallbackFile) {
  const vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  const vrkSQLiteDB_C* connection = store && store->GetDB() ? store->GetDB()->GetConnection() : nullptr;
  const utWString_C file = store && store->GetPath() ? utWString_C(store->GetPath()) : fallbackFile;
  // A commit without some objects saved the rest: what was left out is the reason.
  if (store && *store->GetCommittedWithout()) return {file, utWString_C(store->GetCommittedWithout())};
  // The first step that failed tells why (a full disk), not the commit that failed after it.
  const char* storeText = connection ? connection->GetFirstErrorText() : nullptr;
  SportSaveFailure_S failure = DescribeSaveFailure(file, storeText);
  if (storeText && std::strcmp(storeText, sqlite3_errstr(SQLITE_FULL)) == 0 &&
      Str(failure.reason) == utFromUtf8(storeText))
    failure.reason = FullDiskReason(file, failure.reason);
  failure.changesLost = store && store->GetDB() && store->GetDB()->ChangesLost();
  return failure;
}
