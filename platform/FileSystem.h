#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Thin calls on file descriptors and paths (UTF-8) for the framework's file and archive code.
namespace platform {

// Creates or truncates a file for writing (mode 0644 before the umask); -1 on failure.
int createFile(const std::string& path);
// Creates a file that is not there yet, for writing (mode 0644 before the umask); -1 when anything,
// a link too, already has the name.
int createNewFile(const std::string& path);
// Opens an existing file for reading; -1 on failure.
int openFileForReading(const std::string& path);
// A second descriptor for the same open file; -1 on failure.
int duplicateFile(int fd);
// False when the close reports that written data was lost.
bool closeFile(int fd);
// The current offset; -1 when the descriptor cannot be positioned (pipe, socket, closed).
int64_t filePosition(int fd);
bool seekFile(int fd, int64_t offset);
bool truncateFile(int fd, int64_t length);
// Bytes read (0 at the end), -1 on a read error. Interrupted reads are retried.
int64_t readFile(int fd, void* buffer, size_t count);
// True when every byte was written.
bool writeFile(int fd, const void* bytes, size_t count);
bool removeFile(const std::string& path);
// Makes a new folder only this user can enter from a pattern ending in "XXXXXX", which the call
// fills in; false when no folder was made.
bool makeUniqueFolder(std::string& pattern);
// A folder (not a link to one) of the user this process runs as.
bool isOwnFolder(const std::string& path);
// Flushes a file's or a folder's data and entries to the disk; 0 on success, else the errno.
int syncToDisk(const std::string& path);
// Starts writing the file's data written so far to the disk without waiting for it, so that a later
// flush has less left to wait for; 0 on success, else the errno. It makes nothing durable.
int startWriteBack(int fd);

struct FileStatus {
  bool isFolder = false;
  bool ownerWrite = false;
  bool ownerExecute = false;
  uint64_t size = 0;
  // Nanoseconds since 1970-01-01 UTC. Linux keeps no creation time in stat; the change time stands in.
  int64_t writeTime = 0;
  int64_t accessTime = 0;
  int64_t creationTime = 0;
  // When the file's data or its entry (links, owner, mode, times) last changed, in the same unit; no
  // call can set it back.
  int64_t changeTime = 0;
  // The file's identity: another file put in its place has another pair.
  uint64_t device = 0;
  uint64_t inode = 0;
};
bool fileStatus(int fd, FileStatus& status);
// The status of the file a path names, following links; false when it cannot be looked at.
bool pathStatus(const std::string& path, FileStatus& status);
// What tells a folder from any other made later under its name (a rename keeps it): its device, its
// node and when it was made; empty for a link or a file, and where the file system keeps no birth time.
std::string folderIdentity(const std::string& path);

}  // namespace platform
