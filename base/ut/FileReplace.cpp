#include "FileReplace.h"

#include <algorithm>
#include <cerrno>

#include "FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::error_code Synced(const fs::path& path) {
  const int error = platform::syncToDisk(path.string());
  return error == 0 ? std::error_code() : std::error_code(error, std::generic_category());
}

std::error_code LastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

// Writes the file beside the target with the target's permissions and flushes it; a failure
// removes it again.
std::error_code WriteBeside(const fs::path& target, const FileReplaceWriter& write) {
  // The rename needs only the folder's write right; a file its owner made read-only stays.
  if (IsReadOnlyFile(target)) return std::make_error_code(std::errc::permission_denied);
  std::error_code ignored;
  const fs::file_status old = fs::status(target, ignored);
  const fs::path aside = ReplacementFileOf(target);
  fs::remove(aside, ignored);
  std::error_code error = write(aside);
  if (!error && fs::is_regular_file(old)) fs::permissions(aside, old.permissions(), error);
  if (!error) error = Synced(aside);
  if (error) fs::remove(aside, ignored);
  return error;
}

std::error_code MoveOver(const fs::path& target) {
  const fs::path aside = ReplacementFileOf(target);
  std::error_code error;
  fs::rename(aside, target, error);
  std::error_code ignored;
  if (error) fs::remove(aside, ignored);
  return error;
}

// The new file is in place; a folder that cannot be flushed is still told, as the rename may not
// have reached the disk.
FileReplaceResult SyncFolderOf(const fs::path& target) {
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  const std::error_code error = Synced(folder);
  return {error ? target : fs::path(), error};
}

// A stored file that is a link stays one: the file it points to is replaced. A link to nothing
// fails.
fs::path RealTarget(const fs::path& target, std::error_code& error) {
  if (!fs::is_symlink(fs::symlink_status(target, error))) {
    error.clear();
    return target;
  }
  return fs::canonical(target, error);
}

// Copied in blocks rather than by the library's copy, which tells a full disk as an I/O error.
FileReplaceWriter CopyFrom(const fs::path& from) {
  return [from](const fs::path& aside) {
    const int in = platform::openFileForReading(from.string());
    if (in < 0) return LastError();
    const int out = platform::createFile(aside.string());
    std::error_code error = out < 0 ? LastError() : std::error_code();
    std::vector<char> block(1 << 20);
    for (int64_t n = 0; !error && (n = platform::readFile(in, block.data(), block.size())) != 0;)
      if (n < 0 || !platform::writeFile(out, block.data(), static_cast<size_t>(n))) error = LastError();
    if (out >= 0) platform::closeFile(out);
    platform::closeFile(in);
    return error;
  };
}

}  // namespace

std::u16string FileReplaceResult::Message() const {
  if (!error) return {};
  const std::string reason = error.message();
  return file.u16string() + u": " + std::u16string(reason.begin(), reason.end());
}

fs::path ReplacementFileOf(const fs::path& target) {
  fs::path aside = target;
  aside += u".part";
  return aside;
}

bool IsReadOnlyFile(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  return !error && fs::is_regular_file(status) && (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

FileReplaceResult ReplaceFile(const fs::path& target, const FileReplaceWriter& write) {
  std::error_code error;
  const fs::path real = RealTarget(target, error);
  if (!error) error = WriteBeside(real, write);
  if (!error) error = MoveOver(real);
  if (!error) error = SyncFolderOf(real).error;
  return {error ? target : fs::path(), error};
}

FileReplaceResult ReplaceFilesWithCopies(const std::vector<FileCopyPair>& links) {
  std::vector<FileCopyPair> copies;
  for (const FileCopyPair& copy : links) {
    std::error_code error;
    copies.push_back({copy.from, RealTarget(copy.target, error)});
    if (error) return {copy.target, error};
  }
  std::size_t done = 0;
  FileReplaceResult result;
  for (; done < copies.size() && result; ++done) {
    const FileCopyPair& copy = copies[done];
    if (const std::error_code error = WriteBeside(copy.target, CopyFrom(copy.from))) result = {copy.target, error};
  }
  for (done = 0; done < copies.size() && result; ++done) {
    const FileCopyPair& copy = copies[done];
    if (const std::error_code error = MoveOver(copy.target)) result = {copy.target, error};
  }
  // Whatever was not moved over goes; the targets it would have replaced stay as they were.
  std::error_code ignored;
  for (std::size_t i = done; i < copies.size(); ++i) fs::remove(ReplacementFileOf(copies[i].target), ignored);
  if (!result) return result;
  std::vector<fs::path> folders;
  for (const FileCopyPair& copy : copies) {
    if (std::find(folders.begin(), folders.end(), copy.target.parent_path()) != folders.end()) continue;
    folders.push_back(copy.target.parent_path());
    result = SyncFolderOf(copy.target);
    if (!result) break;
  }
  return result;
}

FileReplaceResult ReplaceFileWithCopy(const fs::path& from, const fs::path& target) {
  return ReplaceFile(target, CopyFrom(from));
}

FileReplaceResult ReplaceFileWithBytes(const fs::path& target, std::string_view bytes) {
  return ReplaceFile(target, [&](const fs::path& aside) {
    const int fd = platform::createFile(aside.string());
    if (fd < 0) return LastError();
    const std::error_code error = platform::writeFile(fd, bytes.data(), bytes.size()) ? std::error_code() : LastError();
    platform::closeFile(fd);
    return error;
  });
}

FileReplaceResult ReplaceFileWithStream(const fs::path& target, const std::function<bool(std::FILE* stream)>& write) {
  return ReplaceFile(target, [&](const fs::path& aside) {
    errno = 0;
    std::FILE* stream = std::fopen(aside.c_str(), "wb");
    if (stream == nullptr) return LastError();
    std::error_code error = write(stream) && std::fflush(stream) == 0 ? std::error_code() : LastError();
    if (std::fclose(stream) != 0 && !error) error = LastError();
    return error;
  });
}
