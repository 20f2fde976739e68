/*
 * Finds out why an open failed by trying the access again and returns the file with a reason text.
 * A project is checked from the outside in: the folder, then either its refused description or its
 * database. A database is first probed as a plain file and given to SQLite only when that works,
 * so a system error takes precedence over what SQLite says.
 */
#include "velorit/SportReadFailure.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "FolderUtils.h"
#include "ProjectLayout.h"
#include "utFiles.h"
#include "utUtf8Text.h"
#include "vrkSQLiteDB.h"

namespace {

// The system's reason when the file cannot be read at all; empty when it can.
utWString_C ReadRefusal(const utWString_C& file) {
  if (!IsExistingFile(file)) return utWString_C(u"the file is missing");
  // Cleared first so that an older error is not reported as the cause; if the open fails without
  // setting a number, EIO stands in.
  errno = 0;
  std::FILE* probe = utFileOpen(file.GetStr(), u"rb");
  if (!probe) return utGetSystemErrorText(errno ? errno : EIO);
  utFileClose(probe);
  return utWString_C();
}

}  // namespace

SportReadFailure_S DescribeUnreadableDatabase(const utWString_C& file) {
  SportReadFailure_S failure{file, ReadRefusal(file)};
  if (!failure.reason.IsEmpty()) return failure;
  vrkSQLiteDB_C db;
  bool hasRow = false;
  // The calls stop at the first one that fails, so the error text belongs to that step.
  if (!db.OpenToRead(file.GetStr()) || !db.Prepare(u"PRAGMA quick_check;") || !db.Step(hasRow)) {
    const char* text = db.GetErrorText();
    failure.reason =
        text && *text ? utWString_C(utFromUtf8(text).c_str()) : utWString_C(u"it cannot be opened");
    return failure;
  }
  // SQLite's quick_check answers "ok" or describes problems; just the first row is read, which is
  // enough for one reason.
  const char16_t* verdict = hasRow ? db.ColumnText(1) : nullptr;
  if (verdict && std::u16string_view(verdict) != u"ok") {
    Format(failure.reason, u"the database is damaged (%s)", verdict);
  } else {
    // Also reached when the check finds nothing wrong or gives no row, so the reason stays
    // general.
    failure.reason.Assign(u"its records cannot be read");
  }
  return failure;
}

SportReadFailure_S DescribeUnreadableProject(const utWString_C& folder, bool descriptionRefused) {
  if (!IsExistingFolder(folder)) return {folder, utWString_C(u"the folder is missing")};
  const utWString_C description = CombinePath(folder, kProjectDescriptionFile, false);
  if (descriptionRefused) {
    SportReadFailure_S failure{description, ReadRefusal(description)};
    if (failure.reason.IsEmpty()) failure.reason.Assign(u"it is not a project description");
    return failure;
  }
  return DescribeUnreadableDatabase(CombinePath(folder, kProjectDatabaseFile, false));
}
