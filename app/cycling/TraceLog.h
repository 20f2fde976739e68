#pragma once

#include <memory>

#include "CStdioFileEx.h"

// The program's trace log "debug.log" (UTF-16LE with its byte-order mark), written by start-up,
// exit and the workspace manager. It lives in the user's data folder, since the install folder is
// not writable. File errors never reach the callers: the program runs on without a trace.
class TraceLog {
 public:
  // The program's log, opened on first use and closed at exit.
  static TraceLog& Instance();

  // Creates the file anew and writes ">> Start debug dumping".
  explicit TraceLog(const char16_t* path);
  // Writes ">> End of debug dumping" and closes the file.
  ~TraceLog();
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;

  // Appends the text as it stands (callers end their lines) and flushes.
  void Write(const char16_t* text);
  bool IsOpen() const { return m_file.IsOpen(); }

 private:
  CStdioFileEx m_file;
};
