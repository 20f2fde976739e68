#include "FileReplacement.h"

#include <cerrno>

#include "FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

}  // namespace

FileReplaceResult FileReplacement::Begin(const fs::path& target) {
  Abandon();
  m_target = target;
  std::error_code error;
  m_real = LinkedTarget(target, error);
  // The rename needs only the folder's write right; a file its owner made read-only stays.
  if (!error && IsReadOnlyFile(m_real)) error = std::make_error_code(std::errc::permission_denied);
  if (error) return {target, error};
  std::error_code ignored;
  m_old = fs::status(m_real, ignored);
  m_aside = ReplacementFileOf(m_real);
  fs::remove(m_aside, ignored);
  errno = 0;
  m_stream = std::fopen(m_aside.c_str(), "wb");
  if (!m_stream) return {target, LastError()};
  return {};
}

bool FileReplacement::WriteBehind() {
  if (!m_stream || std::fflush(m_stream) != 0) return false;
  // Only a hint to the disk: Commit flushes the file whatever it did.
  platform::startWriteBack(fileno(m_stream));
  return true;
}

FileReplaceResult FileReplacement::Commit(bool written) {
  if (!m_stream) return {m_target, std::make_error_code(std::errc::bad_file_descriptor)};
  std::error_code error = written && std::fflush(m_stream) == 0 ? std::error_code() : LastError();
  if (std::fclose(m_stream) != 0 && !error) error = LastError();
  m_stream = nullptr;
  if (!error && fs::is_regular_file(m_old)) fs::permissions(m_aside, m_old.permissions(), error);
  if (!error) error = SyncToDisk(m_aside);
  if (!error) fs::rename(m_aside, m_real, error);
  std::error_code ignored;
  if (error) {
    fs::remove(m_aside, ignored);
    return {m_target, error};
  }
  // The new file is in place; a folder that cannot be flushed is still told, as the rename may not
  // have reached the disk.
  fs::path folder = m_real.parent_path();
  if (folder.empty()) folder = ".";
  error = SyncToDisk(folder);
  return {error ? m_target : fs::path(), error};
}

void FileReplacement::Abandon() {
  if (!m_stream) return;
  std::fclose(m_stream);
  m_stream = nullptr;
  std::error_code ignored;
  fs::remove(m_aside, ignored);
}
