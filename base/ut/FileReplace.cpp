#include "FileReplace.h"

#include <cerrno>

#include "FileSystem.h"

namespace fs = std::filesystem;

namespace {

std::error_code Synced(const fs::path& path) {
  const int error = platform::syncToDisk(path.string());
  return error == 0 ? std::error_code() : std::error_code(error, std::generic_category());
}

std::error_code LastError() { return std::error_code(errno != 0 ? errno : EIO, std::generic_category()); }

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
  std::error_code ignored;
  // The rename needs only the folder's write right; a file its owner made read-only stays.
  if (IsReadOnlyFile(target)) return {target, std::make_error_code(std::errc::permission_denied)};
  const fs::file_status old = fs::status(target, ignored);
  const fs::path aside = ReplacementFileOf(target);
  fs::remove(aside, ignored);
  std::error_code error = write(aside);
  if (!error && fs::is_regular_file(old)) fs::permissions(aside, old.permissions(), error);
  if (!error) error = Synced(aside);
  if (!error) fs::rename(aside, target, error);
  if (error) {
    fs::remove(aside, ignored);
    return {target, error};
  }
  fs::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  // The new file is in place; a folder that cannot be flushed is still told, as the rename may
  // not have reached the disk.
  error = Synced(folder);
  return {error ? target : fs::path(), error};
}

FileReplaceResult ReplaceFileWithCopy(const fs::path& from, const fs::path& target) {
  return ReplaceFile(target, [&](const fs::path& aside) {
    std::error_code error;
    fs::copy_file(from, aside, fs::copy_options::overwrite_existing, error);
    return error;
  });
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
