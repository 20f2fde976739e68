/*
 * Holds one trace file that opening, closing and writing share; each write ends in a flush.
 */
#include "TravelTraceLog.h"

#include <cstdio>
#include <memory>
#include <string>

#include "utUtf8Text.h"

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

std::unique_ptr<std::FILE, FileCloser>& TraceFile() {
  static std::unique_ptr<std::FILE, FileCloser> file;
  return file;
}

}  // namespace

void OpenTravelTraceLog(const utWString_C& path) {
  // Mode "wb" empties an existing file. If the open fails, the holder is left null, and
  // TravelTrace then drops its texts until a later open succeeds.
  TraceFile().reset(std::fopen(utToUtf8(path.GetStr()).c_str(), "wb"));
}

void CloseTravelTraceLog() { TraceFile().reset(); }

void TravelTrace(const char16_t* text) {
  std::FILE* file = TraceFile().get();
  if (!file || !text) return;
  std::string line = utToUtf8(text);
  line.push_back('\n');
  std::fwrite(line.data(), 1, line.size(), file);
  std::fflush(file);
}
