#include "TraceLog.h"

#include <memory>

#include "utFiles.h"
#include "utWString.h"

namespace {

utWString_C& Folder() {
  static utWString_C folder;
  return folder;
}

}  // namespace

void TraceLog::SetFolder(const utWString_C& folder) { Folder() = folder; }

TraceLog& TraceLog::Instance() {
  static const std::unique_ptr<TraceLog> log = [] {
    utWString_C path = Folder();
    if (path.IsEmpty()) return std::make_unique<TraceLog>(nullptr);
    CreateDirectoryPath(path.GetStr());
    path.FixTrailingBackslash(0);
    path.AppendName(u"debug.log");
    return std::make_unique<TraceLog>(path.GetStr());
  }();
  return *log;
}

TraceLog::TraceLog(const char16_t* path) {
  if (path) m_file.Open(path, CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite | CStdioFileEx::kModeWriteUtf16);
  Write(u">> Start debug dumping\n");
}

TraceLog::~TraceLog() {
  Write(u">> End of debug dumping\n");
  m_file.Close();
}

void TraceLog::Write(const char16_t* text) {
  if (text && m_file.IsOpen()) m_file.WriteString(text);
}
