#include "utFiles.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "FileReplace.h"
#include "UnpackRoom.h"
#include "utUtf8Text.h"

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kOnlyFolders = 0x10000000u;
thread_local uint32_t t_lastError = 0;

fs::path PathOf(const char16_t* path) { return fs::path(utToUtf8(path != nullptr ? path : u"")); }

bool Done(const std::error_code& error) {
  if (error) t_lastError = static_cast<uint32_t>(error.value());
  return !error;
}

char16_t Upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

bool Match(const char16_t* name, const char16_t* pattern) {
  // Iterative wildcard match with one backtrack point for the last "*".
  const char16_t* star = nullptr;
  const char16_t* resume = nullptr;
  while (*name != 0) {
    if (*pattern == u'*') {
      star = pattern++;
      resume = name;
    } else if (*pattern == u'?' || (*pattern != 0 && Upper(*pattern) == Upper(*name))) {
      ++pattern;
      ++name;
    } else if (star != nullptr) {
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == u'*') ++pattern;
  return *pattern == 0;
}

// The entries a pattern matches: its folder part listed, its name part matched.
struct Matches {
  std::vector<fs::path> files;
  std::vector<fs::path> folders;
};

Matches FindMatches(const char16_t* pattern) {
  Matches found;
  const fs::path full = PathOf(pattern);
  const std::u16string mask = utFromUtf8(full.filename().string());
  fs::path folder = full.parent_path();
  if (folder.empty()) folder = ".";
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    if (!Match(utFromUtf8(it->path().filename().string()).c_str(), mask.c_str())) continue;
    std::error_code kind;
    (it->is_directory(kind) && !it->is_symlink(kind) ? found.folders : found.files).push_back(it->path());
  }
  return found;
}

// Runs op on every file the pattern matches; false when none does or one fails.
template <typename Op>
bool ForFiles(const char16_t* pattern, Op op) {
  const Matches found = FindMatches(pattern);
  if (found.files.empty()) {
    t_lastError = found.folders.empty() ? static_cast<uint32_t>(ENOENT) : kOnlyFolders;
    return false;
  }
  bool ok = true;
  for (const fs::path& file : found.files) {
    std::error_code error;
    op(file, error);
    ok = Done(error) && ok;
  }
  return ok;
}

// The target file for a source: inside the target when it is a folder, else the target itself.
fs::path TargetFor(const fs::path& source, const fs::path& target) {
  std::error_code error;
  return fs::is_directory(target, error) ? target / source.filename() : target;
}

constexpr const char* kWriteProbeName = ".write-probe";

// The error number of a one-byte write into a new file at the path, which is removed again; 0
// when it took it. A file already there is left alone.
int ProbeNewFile(const fs::path& probe) {
  errno = 0;
  std::FILE* file = std::fopen(probe.c_str(), "wbx");
  if (!file) return errno == EEXIST ? 0 : errno ? errno : EIO;
  int error = 0;
  if (std::fputc(0, file) == EOF || std::fflush(file) != 0) error = errno ? errno : EIO;
  std::fclose(file);
  std::error_code ignored;
  fs::remove(probe, ignored);
  return error;
}

}  // namespace

bool CreateDirectoryPath(const char16_t* path) {
  std::error_code error;
  const bool made = fs::create_directory(PathOf(path), error);
  if (!error && !made) t_lastError = static_cast<uint32_t>(EEXIST);
  return Done(error) && made;
}

bool utRemoveDir(const char16_t* path) {
  std::error_code error;
  const fs::path folder = PathOf(path);
  if (!fs::is_directory(fs::symlink_status(folder, error))) return false;
  return fs::remove(folder, error) && Done(error);
}

bool utDeleteFile(const char16_t* path) {
  std::error_code error;
  const fs::path file = PathOf(path);
  if (fs::is_directory(fs::symlink_status(file, error))) return false;
  return fs::remove(file, error) && Done(error);
}

uint32_t utGetFileAttributes(const char16_t* path) {
  std::error_code error;
  const fs::file_status status = fs::status(PathOf(path), error);
  if (error || !fs::exists(status)) return kFileAttrInvalid;
  uint32_t attributes = fs::is_directory(status) ? kFileAttrDirectory : 0;
  if ((status.permissions() & fs::perms::owner_write) == fs::perms::none) attributes |= kFileAttrReadOnly;
  return attributes != 0 ? attributes : kFileAttrNormal;
}

bool utSetFileAttributes(const char16_t* path, uint32_t attributes) {
  std::error_code error;
  fs::permissions(PathOf(path), fs::perms::owner_write,
                  (attributes & kFileAttrReadOnly) ? fs::perm_options::remove : fs::perm_options::add, error);
  return Done(error);
}

std::FILE* utFileOpen(const char16_t* path, const char16_t* mode) {
  if (path == nullptr || mode == nullptr) return nullptr;
  return std::fopen(utToUtf8(path).c_str(), utToUtf8(mode).c_str());
}

void utFileClose(std::FILE* stream) {
  if (stream != nullptr) std::fclose(stream);
}

char16_t utFileGetWChar(std::FILE* stream) {
  if (stream == nullptr) return 0xFFFF;
  const int low = std::fgetc(stream);
  const int high = low == EOF ? EOF : std::fgetc(stream);
  return high == EOF ? 0xFFFF : static_cast<char16_t>(low | high << 8);
}

int utFileGetChar(std::FILE* stream) { return stream != nullptr ? std::fgetc(stream) : EOF; }

bool utCopyFiles(const char16_t* pattern, const char16_t* target, bool) {
  const fs::path to = PathOf(target);
  return ForFiles(pattern, [&](const fs::path& file, std::error_code& error) {
    error = ReplaceTreeWithCopies(file, TargetFor(file, to)).error;
  });
}

bool utDeleteFiles(const char16_t* pattern, bool) {
  return ForFiles(pattern, [](const fs::path& file, std::error_code& error) { fs::remove(file, error); });
}

bool utRenameFiles(const char16_t* source, const char16_t* target, bool) {
  const fs::path to = PathOf(target);
  return ForFiles(source, [&](const fs::path& file, std::error_code& error) {
    fs::rename(file, TargetFor(file, to), error);
  });
}

bool utCopyFolder(const char16_t* source, const char16_t* target, bool) {
  std::error_code error;
  const fs::path from = PathOf(source);
  if (!fs::is_directory(fs::symlink_status(from, error))) return false;
  error = ReplaceTreeWithCopies(from, TargetFor(from, PathOf(target))).error;
  return Done(error);
}

bool utDeleteFolder(const char16_t* folder, bool) {
  std::error_code error;
  const fs::path tree = PathOf(folder);
  // A link to a folder is not the folder: only real folders are deleted, and remove_all removes the
  // links inside as links. Nor is a folder reached through a linked parent deleted (a folder of
  // copies that links to the user's documents).
  fs::path normal = tree.lexically_normal();
  if (!normal.has_filename()) normal = normal.parent_path();
  const fs::path parent = normal.parent_path();
  if (!fs::is_directory(fs::symlink_status(tree, error)) || fs::is_symlink(fs::symlink_status(parent, error)))
    return false;
  fs::remove_all(tree, error);
  return Done(error);
}

bool utMoveFolder(const char16_t* source, const char16_t* target, bool) {
  std::error_code error;
  const fs::path from = PathOf(source);
  if (!fs::is_directory(fs::symlink_status(from, error))) return false;
  const fs::path to = TargetFor(from, PathOf(target));
  fs::rename(from, to, error);
  if (error.value() == EXDEV) {
    // Another file system: copy, then delete the original.
    error = ReplaceTreeWithCopies(from, to).error;
    if (!error) fs::remove_all(from, error);
  }
  return Done(error);
}

uint32_t utLastError() { return t_lastError; }

int utPathKind(const char16_t* pattern) {
  const Matches found = FindMatches(pattern);
  return !found.files.empty() ? 2 : (!found.folders.empty() ? 1 : 0);
}

bool utMatchesPattern(const char16_t* name, const char16_t* pattern) {
  return name != nullptr && pattern != nullptr && Match(name, pattern);
}

bool utIsDriveRoot(const char16_t* path) {
  if (path == nullptr) return false;
  const size_t n = std::char_traits<char16_t>::length(path);
  const char16_t letter = Upper(path[0]);
  return (n == 2 || (n == 3 && path[2] == u'\\')) && letter >= u'A' && letter <= u'Z' && path[1] == u':';
}

bool utIsInsideFolder(const char16_t* folder, const char16_t* path) {
  if (folder == nullptr || path == nullptr) return false;
  const size_t f = std::char_traits<char16_t>::length(folder);
  const size_t p = std::char_traits<char16_t>::length(path);
  if (p <= f + 1) return false;
  for (size_t i = 0; i < f; ++i) {
    if (Upper(folder[i]) != Upper(path[i])) return false;
  }
  return path[f] == u'/' || path[f] == u'\\';
}

utWString_C utGetSystemErrorText(int code) {
  const std::string text = std::system_category().message(code);
  if (text.empty() || text.rfind("Unknown error", 0) == 0) return utWString_C(u"FormatMessage Netive Error");
  return utWString_C(utFromUtf8(text).c_str());
}

utWString_C utWriteRefusal(const char16_t* path) {
  std::error_code ignored;
  const fs::path file = PathOf(path);
  if (IsReadOnlyFile(file)) return utGetSystemErrorText(EACCES);
  const bool existed = fs::exists(file, ignored);
  errno = 0;
  std::FILE* probe = utFileOpen(path != nullptr ? path : u"", u"ab");
  if (probe == nullptr) return utGetSystemErrorText(errno ? errno : EIO);
  utFileClose(probe);
  if (!existed) fs::remove(file, ignored);
  // Files are replaced through a new file beside them, which needs a byte of the disk.
  const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
  if (const int error = ProbeNewFile(folder / kWriteProbeName)) return utGetSystemErrorText(error);
  if (FreeBytesOf(folder) == 0) return utGetSystemErrorText(ENOSPC);
  return utWString_C();
}

utWString_C utNextToken(utWString_C& source, const char16_t* delimiters, bool trim, bool anyOf) {
  const std::u16string text(source.GetStr(), static_cast<size_t>(source.GetLength()));
  const std::u16string delims = delimiters != nullptr ? delimiters : u"";
  size_t split = std::u16string::npos;
  if (!delims.empty()) split = anyOf ? text.find_first_of(delims) : text.find(delims);
  std::u16string token = text.substr(0, split);
  const std::u16string rest = split == std::u16string::npos ? std::u16string() : text.substr(split + 1);
  source.AssignN(rest.data(), static_cast<int32_t>(rest.size()));
  if (trim) {
    const size_t first = token.find_first_not_of(u" \t");
    token = first == std::u16string::npos ? std::u16string()
                                          : token.substr(first, token.find_last_not_of(u" \t") - first + 1);
  }
  utWString_C result;
  result.AssignN(token.data(), static_cast<int32_t>(token.size()));
  return result;
}
