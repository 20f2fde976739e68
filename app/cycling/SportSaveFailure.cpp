/*
 * Finds a readable reason for a failed save. DescribeCommitFailure takes the file and the error
 * text from the project's store, as far as they exist, and DescribeSaveFailure picks the reason:
 * first the system error of a trial write into the file's folder, then the store's text, then a
 * fixed sentence.
 */
#include "SportSaveFailure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "utFiles.h"
#include "utUtf8Text.h"
#include "vrkObjDB.h"
#include "vrkObjStore.h"
#include "vrkProject.h"
#include "vrkSQLiteDB.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kProbeName = u".velorit-save-probe";

// The error number of a one-byte write into the folder; 0 when it took it.
int ProbeWrite(const fs::path& folder) {
  const fs::path probe = folder / fs::path(kProbeName);
  // A successful call need not clear errno, so an old value could pass for this one's error.
  errno = 0;
  std::FILE* file = utFileOpen(probe.u16string().c_str(), u"wb");
  if (!file) return errno ? errno : EIO;
  int error = 0;
  // fputc may only fill the buffer; the flush makes a full or failing disk show here.
  if (std::fputc(0, file) == EOF || std::fflush(file) != 0) error = errno ? errno : EIO;
  utFileClose(file);
  std::error_code ignored;
  fs::remove(probe, ignored);
  return error;
}

}  // namespace

SportSaveFailure_S DescribeSaveFailure(const utWString_C& file, const char* storeText) {
  SportSaveFailure_S failure;
  failure.file = file;
  const fs::path path(std::u16string(file.GetStr() ? file.GetStr() : u""));
  // A bare file name has no folder to try, so it goes straight to the store's text.
  const int error = path.has_parent_path() ? ProbeWrite(path.parent_path()) : 0;
  if (error) {
    // "not an error" is SQLite's text for success and would explain nothing, so the next test
    // passes over it.
    failure.reason = utGetSystemErrorText(error);
  } else if (storeText && *storeText && std::strcmp(storeText, "not an error") != 0) {
    failure.reason = utWString_C(utFromUtf8(storeText).c_str());
  } else {
    failure.reason = utWString_C(u"the file could not be written whole");
  }
  return failure;
}

SportSaveFailure_S DescribeCommitFailure(const vrkProject_C* project, const utWString_C& fallbackFile) {
  const vrkObjStore_C* store = project ? project->GetStore() : nullptr;
  const vrkSQLiteDB_C* connection = store && store->GetDB() ? store->GetDB()->GetConnection() : nullptr;
  const utWString_C file = store && store->GetPath() ? utWString_C(store->GetPath()) : fallbackFile;
  return DescribeSaveFailure(file, connection ? connection->GetErrorText() : nullptr);
}
