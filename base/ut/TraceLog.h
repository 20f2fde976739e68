#pragma once

#include "CStdioFileEx.h"

class utWString_C;

// The program's trace log "debug.log" (UTF-16LE with its byte-order mark), where the start-up,
// exit and other steps write lines that begin with ">>". It lives in the folder the program names
// before the log's first use (the user's data folder, since the install folder is not writable);
// without a folder, or when the file cannot be made, every line is dropped. File errors never
// reach the callers: the program runs on without a trace.
class TraceLog {
 public:
  // The folder of the program's log, made when missing. A log already open for another folder is
  // ended and started anew in this one.
  static void SetFolder(const utWString_C& folder);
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
