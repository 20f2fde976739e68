/*
 * Keeps one log for the whole process, created by the first Instance call in the folder that
 * SetFolder recorded. One mutex guards the folder and the creation or replacement of the log. The
 * start and end lines come from the object's own lifetime, so replacing the log also ends the old
 * file.
 */
#include "TraceLog.h"

#include <filesystem>
#include <memory>
#include <mutex>
#include <string_view>

#include "utWString.h"

namespace {

utWString_C& Folder() {
  static utWString_C folder;
  return folder;
}

std::mutex& LogMutex() {
  static std::mutex mutex;
  return mutex;
}

std::unique_ptr<TraceLog>& Log() {
  static std::unique_ptr<TraceLog> log;
  return log;
}

std::unique_ptr<TraceLog> OpenIn(const utWString_C& folder) {
  // Without a folder there is still an object, so Instance has something to return; its file stays
  // closed and Write drops the lines.
  if (folder.IsEmpty()) return std::make_unique<TraceLog>(nullptr);
  utWString_C path = folder;
  // A fresh home has none of the folders above the log yet.
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(std::u16string(folder.GetStr())), error);
  path.FixTrailingBackslash(0);
  path.AppendName(u"debug.log");
  return std::make_unique<TraceLog>(path.GetStr());
}

}  // namespace

void TraceLog::SetFolder(const utWString_C& folder) {
  const std::lock_guard<std::mutex> lock(LogMutex());
  // Naming the same folder again must not reopen the log, as creating the file anew would lose the
  // lines written so far.
  if (std::u16string_view(folder.GetStr()) == std::u16string_view(Folder().GetStr())) return;
  Folder() = folder;
  // A log already open ends there and starts anew in the new folder.
  if (Log()) Log() = OpenIn(folder);
}

TraceLog& TraceLog::Instance() {
  const std::lock_guard<std::mutex> lock(LogMutex());
  if (!Log()) Log() = OpenIn(Folder());
  return *Log();
}

TraceLog::TraceLog(const char16_t* path) {
  if (path)
    m_file.Open(path, CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite | CStdioFileEx::kModeWriteUtf16);
  Write(u">> Start debug dumping\n");
}

TraceLog::~TraceLog() {
  Write(u">> End of debug dumping\n");
  m_file.Close();
}

void TraceLog::Write(const char16_t* text) {
  if (text && m_file.IsOpen()) m_file.WriteString(text);
}
