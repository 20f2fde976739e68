#include "FileReplace.h"

#include <algorithm>
#include <cerrno>

#include "FileReplacement.h"
#include "FileSystem.h"
#include "utUtf8Text.h"

namespace fs = std::filesystem;

namespace {

std::error_code LastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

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
  const std::error_code error = SyncToDisk(folder);
  return {error ? target : fs::path(), error};
}

}  // namespace

std::u16string FileReplaceResult::Message() const {
  if (!error) return {};
  return PathText(file) + u": " + utFromUtf8(error.message());
}

std::u16string PathText(const fs::path& path) { return utFromUtf8(path.native()); }

std::error_code SyncToDisk(const fs::path& path) {
  const int error = platform::syncToDisk(path.string());
  return error == 0 ? std::error_code() : std::error_code(error, std::generic_category());
}

fs::path LinkedTarget(const fs::path& target, std::error_code& error) {
  if (!fs::is_symlink(fs::symlink_status(target, error))) {
    error.clear();
    return target;
  }
  return fs::canonical(target, error);
}

std::error_code WriteReplacement(const fs::path& target, const fs::path& aside,
                                 const FileReplaceWriter& write) {
  // The rename needs only the folder's write right; a file its owner made read-only stays.
  if (IsReadOnlyFile(target)) return std::make_error_code(std::errc::permission_denied);
  std::error_code ignored;
  const fs::file_status old = fs::status(target, ignored);
  fs::remove(aside, ignored);
  std::error_code error = write(aside);
  if (!error && fs::is_regular_file(old)) fs::permissions(aside, old.permissions(), error);
  if (!error) error = SyncToDisk(aside);
  if (error) fs::remove(aside, ignored);
  return error;
}

// Copied in blocks rather than by the library's copy, which tells a full disk as an I/O error.
FileReplaceWriter CopyWriter(const fs::path& from) {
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

FileReplaceWriter BytesWriter(std::string bytes) {
  return [bytes = std::move(bytes)](const fs::path& aside) {
    const int fd = platform::createFile(aside.string());
    if (fd < 0) return LastError();
    const std::error_code error =
        platform::writeFile(fd, bytes.data(), bytes.size()) ? std::error_code() : LastError();
    platform::closeFile(fd);
    return error;
  };
}

fs::path ReplacementFileOf(const fs::path& target) {
  fs::path aside = target;
  aside += u".part";
  return aside;
}

bool IsReadOnlyFile(const fs::path& file) {
  std::error_code error;
  const fs::file_status status = fs::status(file, error);
  return !error && fs::is_regular_file(status) &&
         (status.permissions() & fs::perms::owner_write) == fs::perms::none;
}

FileReplaceResult ReplaceFile(const fs::path& target, const FileReplaceWriter& write) {
  std::error_code error;
  const fs::path real = LinkedTarget(target, error);
  if (!error) error = WriteReplacement(real, ReplacementFileOf(real), write);
  if (!error) error = MoveOver(real);
  if (!error) error = SyncFolderOf(real).error;
  return {error ? target : fs::path(), error};
}

FileReplaceResult ReplaceFileWithCopy(const fs::path& from, const fs::path& target) {
  return ReplaceFile(target, CopyWriter(from));
}

FileReplaceResult ReplaceTreeWithCopies(const fs::path& from, const fs::path& target) {
  std::error_code error;
  const fs::file_status status = fs::symlink_status(from, error);
  if (error) return {from, error};
  if (fs::is_regular_file(status)) return ReplaceFileWithCopy(from, target);
  if (!fs::is_directory(status)) return {from, std::make_error_code(std::errc::not_supported)};
  fs::create_directories(target, error);
  if (error) return {target, error};
  FileReplaceResult result;
  for (fs::directory_iterator it(from, error), end; !error && it != end && result; it.increment(error))
    result = ReplaceTreeWithCopies(it->path(), target / it->path().filename());
  if (error && result) return {from, error};
  return result;
}

FileReplaceResult ReplaceFileWithBytes(const fs::path& target, std::string_view bytes) {
  return ReplaceFile(target, BytesWriter(std::string(bytes)));
}

FileReplaceResult ReplaceFileWithStream(const fs::path& target,
                                        const std::function<bool(std::FILE* stream)>& write) {
  FileReplacement replacement;
  const FileReplaceResult begun = replacement.Begin(target);
  if (!begun) return begun;
  errno = 0;
  const bool written = write(replacement.Stream());
  return replacement.Commit(written);
}
