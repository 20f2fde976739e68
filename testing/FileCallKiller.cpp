// Preloaded into a test process (LD_PRELOAD): the calls that change files (creating or truncating
// opens, writes, also through C streams, flushes, truncations, renames, deletions, folders made or
// removed) on paths inside an armed folder are counted, each described on a line to the armer's
// report descriptor, and the process kills itself with SIGKILL at the n-th, before that call runs.
// Armed to fill instead, the disk is full from the n-th call on: each call that needs room (writes,
// flushes of C streams, new files and folders) fails with ENOSPC without running. Armed to fail a
// flush, the n-th call, when it is a flush to the disk (fsync, fdatasync), fails with EIO without
// running. Dormant until
// filecallkill_arm is called, so a test process can carry it throughout. Loaded behind a sanitizer runtime,
// whose interceptors then reach these functions.

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
char g_folder[4096];
size_t g_folderLength = 0;
long g_count = 0;
long g_killAt = 0;
bool g_fill = false;        // from g_killAt on, instead of the kill
bool g_failFlush = false;   // at g_killAt, instead of the kill
bool g_flushFails = false;  // the call just counted is the flush that fails
int g_reportFd = -1;

template <class Function>
Function Real(Function, const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The part of path below the armed folder, or null when it lies elsewhere.
const char* Inside(const char* path) {
  if (!path || g_folderLength == 0 || strncmp(path, g_folder, g_folderLength) != 0) return nullptr;
  if (path[g_folderLength] == '/') return path + g_folderLength + 1;
  return path[g_folderLength] == '\0' ? "." : nullptr;
}

bool FdPath(int fd, char* path, size_t size) {
  char link[64];
  snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, path, size - 1);
  if (n <= 0) return false;
  path[n] = '\0';
  return true;
}

// Counts one call on the paths (the second may be null) and dies when it is the armed one; true
// when the disk is full for it.
bool Count(const char* kind, const char* first, const char* second, long long offset) {
  pthread_mutex_lock(&g_lock);
  const char* a = Inside(first);
  const char* b = second ? Inside(second) : nullptr;
  if (g_folderLength == 0 || (!a && !b)) {
    pthread_mutex_unlock(&g_lock);
    return false;
  }
  ++g_count;
  char line[8400];
  int length = snprintf(line, sizeof line, "%ld %s %s", g_count, kind, a ? a : first);
  if (second) length += snprintf(line + length, sizeof line - length, " -> %s", b ? b : second);
  if (offset >= 0) length += snprintf(line + length, sizeof line - length, " @%lld", offset);
  length += snprintf(line + length, sizeof line - length, "\n");
  static const auto write = Real(&::write, "write");
  if (g_reportFd >= 0 && write(g_reportFd, line, static_cast<size_t>(length)) < 0) _exit(7);
  if (!g_fill && !g_failFlush && g_count == g_killAt) kill(getpid(), SIGKILL);
  const bool full = g_fill && g_count >= g_killAt;
  g_flushFails = g_failFlush && g_count == g_killAt;
  pthread_mutex_unlock(&g_lock);
  return full;
}

bool CountFd(const char* kind, int fd, long long offset) {
  if (g_folderLength == 0) return false;
  char path[4096];
  return FdPath(fd, path, sizeof path) && Count(kind, path, nullptr, offset);
}

// What a call that needs room gives on a full disk.
template <class Result>
Result NoRoom(Result failed) {
  errno = ENOSPC;
  return failed;
}

// The absolute path of path relative to the folder descriptor dirFd (or the current folder); false
// when it cannot be told.
bool PathAt(int dirFd, const char* path, char* out, size_t size) {
  if (!path) return false;
  if (path[0] == '/') return snprintf(out, size, "%s", path) < static_cast<int>(size);
  char folder[4096];
  if (dirFd == AT_FDCWD ? !getcwd(folder, sizeof folder) : !FdPath(dirFd, folder, sizeof folder))
    return false;
  return snprintf(out, size, "%s/%s", folder, path) < static_cast<int>(size);
}

bool CountAt(const char* kind, int dirFd, const char* path) {
  if (g_folderLength == 0) return false;
  char absolute[4096];
  return PathAt(dirFd, path, absolute, sizeof absolute) && Count(kind, absolute, nullptr, -1);
}

// A call that makes the file needs room; one that opens a file already there does not.
bool Makes(int dirFd, const char* path, int flags) {
  return (flags & O_CREAT) && ((flags & O_EXCL) || faccessat(dirFd, path, F_OK, 0) != 0);
}

void CountRenameAt(int fromFd, const char* from, int toFd, const char* to) {
  if (g_folderLength == 0) return;
  char source[4096];
  char target[4096];
  if (PathAt(fromFd, from, source, sizeof source) && PathAt(toFd, to, target, sizeof target))
    Count("rename", source, target, -1);
}

// An open that makes or empties a file changes it; one that only opens it does not.
bool Changes(int flags) { return (flags & (O_CREAT | O_TRUNC)) != 0; }

// fopen's modes that make or empty the file: writing and appending.
bool ChangesMode(const char* mode) { return mode && (mode[0] == 'w' || mode[0] == 'a'); }

// Counts a call on a C stream that may write, when the stream is open for writing; true when the
// disk is full for it.
bool CountStream(const char* kind, FILE* stream) {
  if (g_folderLength == 0 || !stream) return false;
  const int fd = fileno(stream);
  const int flags = fd < 0 ? -1 : fcntl(fd, F_GETFL);
  return flags >= 0 && (flags & O_ACCMODE) != O_RDONLY && CountFd(kind, fd, -1);
}

// The mode argument of an open that makes a file.
mode_t ModeOf(int flags, va_list arguments) {
  return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(arguments, int))
                                                               : 0;
}

// Children the test process starts with exec do not inherit the library (nor a sanitizer runtime
// preloaded before it).
__attribute__((constructor)) void Dormant() { unsetenv("LD_PRELOAD"); }

}  // namespace

extern "C" {

// Counts from now on the calls on paths inside folder (absolute, without a trailing separator),
// describing each on a line "<n> <kind> <path>[ -> <path>][ @<offset>]" to reportFd (-1: none);
// the process dies at call killAt (1-based; 0: never), or with fill 1 the disk is full from it on,
// or with fill 2 that call fails when it is a flush.
__attribute__((visibility("default"))) void filecallkill_arm(const char* folder, long killAt, int reportFd,
                                                             int fill) {
  pthread_mutex_lock(&g_lock);
  g_fill = fill == 1;
  g_failFlush = fill == 2;
  snprintf(g_folder, sizeof g_folder, "%s", folder);
  g_folderLength = strlen(g_folder);
  g_count = 0;
  g_killAt = killAt;
  g_reportFd = reportFd;
  pthread_mutex_unlock(&g_lock);
}

__attribute__((visibility("default"))) ssize_t write(int fd, const void* data, size_t size) {
  static const auto real = Real(&::write, "write");
  if (CountFd("write", fd, -1)) return NoRoom<ssize_t>(-1);
  return real(fd, data, size);
}

__attribute__((visibility("default"))) ssize_t writev(int fd, const struct iovec* parts, int count) {
  static const auto real = Real(&::writev, "writev");
  if (CountFd("writev", fd, -1)) return NoRoom<ssize_t>(-1);
  return real(fd, parts, count);
}

__attribute__((visibility("default"))) ssize_t pwrite(int fd, const void* data, size_t size, off_t offset) {
  static const auto real = Real(&::pwrite, "pwrite");
  if (CountFd("pwrite", fd, offset)) return NoRoom<ssize_t>(-1);
  return real(fd, data, size, offset);
}

__attribute__((visibility("default"))) ssize_t pwrite64(int fd, const void* data, size_t size,
                                                        off64_t offset) {
  static const auto real = Real(&::pwrite64, "pwrite64");
  if (CountFd("pwrite", fd, offset)) return NoRoom<ssize_t>(-1);
  return real(fd, data, size, offset);
}

__attribute__((visibility("default"))) ssize_t sendfile(int out, int in, off_t* offset, size_t size) {
  static const auto real = Real(&::sendfile, "sendfile");
  if (CountFd("sendfile", out, -1)) return NoRoom<ssize_t>(-1);
  return real(out, in, offset, size);
}

__attribute__((visibility("default"))) ssize_t sendfile64(int out, int in, off64_t* offset, size_t size) {
  static const auto real = Real(&::sendfile64, "sendfile64");
  if (CountFd("sendfile", out, -1)) return NoRoom<ssize_t>(-1);
  return real(out, in, offset, size);
}

__attribute__((visibility("default"))) ssize_t copy_file_range(int in, off64_t* inOffset, int out,
                                                               off64_t* outOffset, size_t size,
                                                               unsigned int flags) {
  static const auto real = Real(&::copy_file_range, "copy_file_range");
  if (CountFd("copy_file_range", out, -1)) return NoRoom<ssize_t>(-1);
  return real(in, inOffset, out, outOffset, size, flags);
}

__attribute__((visibility("default"))) int ftruncate(int fd, off_t size) {
  static const auto real = Real(&::ftruncate, "ftruncate");
  CountFd("ftruncate", fd, size);
  return real(fd, size);
}

__attribute__((visibility("default"))) int ftruncate64(int fd, off64_t size) {
  static const auto real = Real(&::ftruncate64, "ftruncate64");
  CountFd("ftruncate", fd, size);
  return real(fd, size);
}

__attribute__((visibility("default"))) int fsync(int fd) {
  static const auto real = Real(&::fsync, "fsync");
  CountFd("fsync", fd, -1);
  if (g_flushFails) {
    g_flushFails = false;
    errno = EIO;
    return -1;
  }
  return real(fd);
}

__attribute__((visibility("default"))) int fdatasync(int fd) {
  static const auto real = Real(&::fdatasync, "fdatasync");
  CountFd("fdatasync", fd, -1);
  if (g_flushFails) {
    g_flushFails = false;
    errno = EIO;
    return -1;
  }
  return real(fd);
}

__attribute__((visibility("default"))) int rename(const char* from, const char* to) {
  static const auto real = Real(&::rename, "rename");
  CountRenameAt(AT_FDCWD, from, AT_FDCWD, to);
  return real(from, to);
}

__attribute__((visibility("default"))) int renameat(int fromFd, const char* from, int toFd, const char* to) {
  static const auto real = Real(&::renameat, "renameat");
  CountRenameAt(fromFd, from, toFd, to);
  return real(fromFd, from, toFd, to);
}

__attribute__((visibility("default"))) int renameat2(int fromFd, const char* from, int toFd, const char* to,
                                                     unsigned int flags) {
  static const auto real = Real(&::renameat2, "renameat2");
  CountRenameAt(fromFd, from, toFd, to);
  return real(fromFd, from, toFd, to, flags);
}

__attribute__((visibility("default"))) int unlink(const char* path) {
  static const auto real = Real(&::unlink, "unlink");
  CountAt("unlink", AT_FDCWD, path);
  return real(path);
}

__attribute__((visibility("default"))) int unlinkat(int dirFd, const char* path, int flags) {
  static const auto real = Real(&::unlinkat, "unlinkat");
  CountAt(flags & AT_REMOVEDIR ? "rmdir" : "unlink", dirFd, path);
  return real(dirFd, path, flags);
}

__attribute__((visibility("default"))) int remove(const char* path) {
  static const auto real = Real(&::remove, "remove");
  CountAt("unlink", AT_FDCWD, path);
  return real(path);
}

__attribute__((visibility("default"))) int rmdir(const char* path) {
  static const auto real = Real(&::rmdir, "rmdir");
  CountAt("rmdir", AT_FDCWD, path);
  return real(path);
}

__attribute__((visibility("default"))) int mkdir(const char* path, mode_t mode) {
  static const auto real = Real(&::mkdir, "mkdir");
  if (CountAt("mkdir", AT_FDCWD, path)) return NoRoom(-1);
  return real(path, mode);
}

__attribute__((visibility("default"))) int mkdirat(int dirFd, const char* path, mode_t mode) {
  static const auto real = Real(&::mkdirat, "mkdirat");
  if (CountAt("mkdir", dirFd, path)) return NoRoom(-1);
  return real(dirFd, path, mode);
}

__attribute__((visibility("default"))) int open(const char* path, int flags, ...) {
  static const auto real = Real(&::open, "open");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (Changes(flags) && CountAt("open", AT_FDCWD, path) && Makes(AT_FDCWD, path, flags)) return NoRoom(-1);
  return real(path, flags, mode);
}

__attribute__((visibility("default"))) int open64(const char* path, int flags, ...) {
  static const auto real = Real(&::open64, "open64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (Changes(flags) && CountAt("open", AT_FDCWD, path) && Makes(AT_FDCWD, path, flags)) return NoRoom(-1);
  return real(path, flags, mode);
}

__attribute__((visibility("default"))) int openat(int dirFd, const char* path, int flags, ...) {
  static const auto real = Real(&::openat, "openat");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (Changes(flags) && CountAt("open", dirFd, path) && Makes(dirFd, path, flags)) return NoRoom(-1);
  return real(dirFd, path, flags, mode);
}

__attribute__((visibility("default"))) int openat64(int dirFd, const char* path, int flags, ...) {
  static const auto real = Real(&::openat64, "openat64");
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  if (Changes(flags) && CountAt("open", dirFd, path) && Makes(dirFd, path, flags)) return NoRoom(-1);
  return real(dirFd, path, flags, mode);
}

__attribute__((visibility("default"))) int creat(const char* path, mode_t mode) {
  static const auto real = Real(&::creat, "creat");
  if (CountAt("open", AT_FDCWD, path) && Makes(AT_FDCWD, path, O_CREAT)) return NoRoom(-1);
  return real(path, mode);
}

__attribute__((visibility("default"))) int creat64(const char* path, mode_t mode) {
  static const auto real = Real(&::creat64, "creat64");
  if (CountAt("open", AT_FDCWD, path) && Makes(AT_FDCWD, path, O_CREAT)) return NoRoom(-1);
  return real(path, mode);
}

__attribute__((visibility("default"))) FILE* fopen(const char* path, const char* mode) {
  static const auto real = Real(&::fopen, "fopen");
  if (ChangesMode(mode) && CountAt("fopen", AT_FDCWD, path) && Makes(AT_FDCWD, path, O_CREAT))
    return NoRoom<FILE*>(nullptr);
  return real(path, mode);
}

__attribute__((visibility("default"))) FILE* fopen64(const char* path, const char* mode) {
  static const auto real = Real(&::fopen64, "fopen64");
  if (ChangesMode(mode) && CountAt("fopen", AT_FDCWD, path) && Makes(AT_FDCWD, path, O_CREAT))
    return NoRoom<FILE*>(nullptr);
  return real(path, mode);
}

__attribute__((visibility("default"))) size_t fwrite(const void* data, size_t size, size_t count,
                                                     FILE* stream) {
  static const auto real = Real(&::fwrite, "fwrite");
  if (CountStream("fwrite", stream)) return NoRoom<size_t>(0);
  return real(data, size, count, stream);
}

__attribute__((visibility("default"))) int fputs(const char* text, FILE* stream) {
  static const auto real = Real(&::fputs, "fputs");
  if (CountStream("fputs", stream)) return NoRoom(EOF);
  return real(text, stream);
}

__attribute__((visibility("default"))) int fflush(FILE* stream) {
  static const auto real = Real(&::fflush, "fflush");
  if (CountStream("fflush", stream)) return NoRoom(EOF);
  return real(stream);
}

__attribute__((visibility("default"))) int fclose(FILE* stream) {
  static const auto real = Real(&::fclose, "fclose");
  // On a full disk what the stream holds is lost; the stream is closed all the same.
  if (CountStream("fclose", stream)) {
    __fpurge(stream);
    real(stream);
    return NoRoom(EOF);
  }
  return real(stream);
}

}  // extern "C"
