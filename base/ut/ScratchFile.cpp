/*
 * Puts short-lived files in place by writing a new file beside the target and renaming it over the
 * target. The two text writers build the whole encoded content in memory, byte-order mark first,
 * and hand it to WriteScratchFile, which does all the disk work.
 */
#include "ScratchFile.h"

#include <cerrno>

#include "FileSystem.h"
#include "utUnitWriter.h"

namespace fs = std::filesystem;

namespace {

// An errno of 0 becomes EIO, since an error code of 0 would read as success to the callers.
std::error_code LastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

std::error_code WriteNewFile(const fs::path& path, std::string_view bytes) {
  const int fd = platform::createNewFile(path.string());
  if (fd < 0) return LastError();
  const bool written = platform::writeFile(fd, bytes.data(), bytes.size());
  std::error_code error = written ? std::error_code() : LastError();
  // A close may be the first to report a failed write; an earlier error is kept, as it names the
  // cause.
  if (!platform::closeFile(fd) && !error) error = LastError();
  return error;
}

}  // namespace

FileReplaceResult WriteScratchFile(const fs::path& target, std::string_view bytes) {
  const fs::path aside = ReplacementFileOf(target);
  std::error_code ignored;
  // What a killed run left beside; a link there is removed as the entry it is.
  fs::remove(aside, ignored);
  std::error_code error = WriteNewFile(aside, bytes);
  if (!error) fs::rename(aside, target, error);
  if (error) fs::remove(aside, ignored);
  return {error ? target : fs::path(), error};
}

FileReplaceResult WriteScratchUtf8File(const fs::path& target, std::u16string_view text) {
  utUnitWriter_C writer(utUnitWriter_C::kUtf8);
  std::string bytes(writer.Mark());
  // Only a first guess of one and a half bytes per unit; the string grows when the text needs
  // more.
  bytes.reserve(bytes.size() + text.size() + text.size() / 2);
  writer.Append(bytes, text);
  return WriteScratchFile(target, bytes);
}

FileReplaceResult WriteScratchUtf16File(const fs::path& target, std::u16string_view text) {
  std::string bytes = "\xFF\xFE";
  bytes.reserve(2 + text.size() * 2);
  for (const char16_t unit : text) {
    // Low byte first: the unit 0x20AC is stored as AC 20.
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return WriteScratchFile(target, bytes);
}
