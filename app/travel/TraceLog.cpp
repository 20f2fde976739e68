#include "TraceLog.h"

#include "CStdioFileEx.h"
#include "utWString.h"

#include <string_view>

namespace {

utWString_C& Folder() {
  static utWString_C folder;
  return folder;
}

// Opens on construction (and again for a new folder) and says goodbye at process exit.
class TraceFile {
 public:
  TraceFile() { Open(); }
  ~TraceFile() { Close(); }
  void Reopen() {
    Close();
    Open();
  }
  void Write(const char16_t* text) {
    if (text != nullptr) m_file.WriteString(text);
  }
  CStdioFileEx& File() { return m_file; }

 private:
  void Open() {
    if (Folder().IsEmpty()) return;
    utWString_C path = Folder();
    path.FixTrailingBackslash(0);
    path.AppendName(u"debug.log");
    if (m_file.Open(path.GetStr(), CStdioFileEx::kModeCreate | CStdioFileEx::kModeWrite |
                                       CStdioFileEx::kTypeText | CStdioFileEx::kModeWriteUtf16))
      Write(u">> Start debug dumping\n");
  }
  void Close() {
    if (!m_file.IsOpen()) return;
    Write(u">> End of debug dumping\n");
    m_file.Close();
  }

  CStdioFileEx m_file;
};

TraceFile& Trace() {
  static TraceFile trace;
  return trace;
}

}  // namespace

void SetTraceLogFolder(const utWString_C& folder) {
  if (std::u16string_view(folder.GetStr()) == std::u16string_view(Folder().GetStr())) return;
  Folder() = folder;
  Trace().Reopen();
}

CStdioFileEx& GetTraceLog() { return Trace().File(); }

void WriteTraceLine(const char16_t* text) { Trace().Write(text); }
