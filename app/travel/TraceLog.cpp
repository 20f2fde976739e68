#include "TraceLog.h"

#include "CStdioFileEx.h"
#include "utWString.h"

namespace {

utWString_C& Folder() {
  static utWString_C folder;
  return folder;
}

// Opens on construction and says goodbye at process exit.
class TraceFile {
 public:
  TraceFile() {
    if (Folder().IsEmpty()) return;
    utWString_C path = Folder();
    path.FixTrailingBackslash(0);
    path.AppendName(u"debug.log");
    if (m_file.Open(path.GetStr(), CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite |
                                       CStdioFileEx::kTypeText | CStdioFileEx::kModeWriteUtf16))
      Write(u">> Start debug dumping\n");
  }
  ~TraceFile() {
    Write(u">> End of debug dumping\n");
    m_file.Close();
  }
  void Write(const char16_t* text) {
    if (text != nullptr) m_file.WriteString(text);
  }
  CStdioFileEx& File() { return m_file; }

 private:
  CStdioFileEx m_file;
};

TraceFile& Trace() {
  static TraceFile trace;
  return trace;
}

}  // namespace

void SetTraceLogFolder(const utWString_C& folder) { Folder() = folder; }

CStdioFileEx& GetTraceLog() { return Trace().File(); }

void WriteTraceLine(const char16_t* text) { Trace().Write(text); }
