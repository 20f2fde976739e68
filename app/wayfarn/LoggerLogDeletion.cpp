/*
 * Deletes logger logs in list order, each log before the data file whose path is derived from it.
 * The run ends at the first path that cannot be deleted, so the files handled before it stay
 * deleted.
 */
#include "wayfarn/LoggerLogDeletion.h"

#include <filesystem>
#include <string>

#include "utUtf8Text.h"

namespace {

// False when the file exists and stays.
bool RemoveFile(const utWString_C& path) {
  std::error_code error;
  const std::filesystem::path file(utToUtf8(path.GetStr()));
  if (!std::filesystem::exists(file, error)) return true;
  return std::filesystem::remove(file, error) && !error;
}

}  // namespace

utWString_C LoggerDataFileOf(const utWString_C& log) {
  std::u16string path(log.GetStr());
  if (path.size() < 4 || path[path.size() - 4] != u'.') return {};
  std::u16string ext = path.substr(path.size() - 3);
  // Read before the letters are folded to upper case: "bin" leads to "dat", while "BIN" and a
  // mixed "Bin" both lead to "DAT".
  const bool lower = ext == u"bin";
  for (char16_t& c : ext) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  if (ext != u"BIN") return {};
  path.replace(path.size() - 3, 3, lower ? u"dat" : u"DAT");
  return utWString_C(path.c_str());
}

utWString_C DeleteLoggerLogs(const std::vector<utWString_C>& logs) {
  for (const utWString_C& log : logs) {
    if (!RemoveFile(log)) return log;
    const utWString_C data = LoggerDataFileOf(log);
    if (!data.IsEmpty() && !RemoveFile(data)) return data;
  }
  return {};
}
