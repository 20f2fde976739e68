#include "velorit/SportSaveFailure.h"

#include <cstring>

#include "utFiles.h"
#include "utUtf8Text.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkSQLiteDB.h"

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
  SportSaveFailure_S failure = DescribeSaveFailure(file, connection ? connection->GetFirstErrorText() : nullptr);
  failure.changesLost = store && store->GetDB() && store->GetDB()->ChangesLost();
  return failure;
}
