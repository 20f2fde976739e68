/*
 * Keeps one log file for the whole program: Instance opens it on first use, and the constructor
 * and destructor frame what Write adds.
 */
#include "TraceLog.h"

#include "FolderUtils.h"
#include "UserDataFolder.h"

TraceLog& TraceLog::Instance() {
  static const std::unique_ptr<TraceLog> log = [] {
    const utWString_C folder = UserDataFolder();
    // The folder must exist before the constructor creates the file in it.
    EnsureFolderExists(folder);
    return std::make_unique<TraceLog>(CombinePath(folder, utWString_C(u"debug.log"), false).GetStr());
  }();
  return *log;
}

TraceLog::TraceLog(const char16_t* path) {
  m_file.Open(path, CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite | CStdioFileEx::kModeWriteUtf16);
  Write(u">> Start debug dumping\n");
}

TraceLog::~TraceLog() {
  Write(u">> End of debug dumping\n");
  m_file.Close();
}

void TraceLog::Write(const char16_t* text) {
  // If opening failed, every write is silently skipped.
  if (m_file.IsOpen()) m_file.WriteString(text);
}
