#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

// Replaces a stored file whole. The new content is written to a file beside the target in the
// same folder ("<name>.part"), flushed to the disk, renamed over the target, and the folder is
// flushed, so that after a failure, a kill or a power cut the target is either the old file or the
// new one, complete. A failure removes the file beside and leaves the target as it was. The new
// file keeps the old one's permissions; a target without its owner's write right is not replaced.
// A target that is a symbolic link stays one: the file it points to is replaced (a link to nothing
// fails).
struct FileReplaceResult {
  // The stored file that could not be written; empty on success.
  std::filesystem::path file;
  std::error_code error;

  explicit operator bool() const { return !error; }
  // "<file>: <reason>" for a message (PathText); empty on success.
  std::u16string Message() const;
  // Steps of one run keep the first failure: a later step's result counts while all went well.
  void KeepFirstFailure(FileReplaceResult next) {
    if (!error) *this = std::move(next);
  }
};

// A path as text for a message, never throwing: bytes that are not UTF-8 show as U+FFFD.
std::u16string PathText(const std::filesystem::path& path);

// `write` creates the file at the path it is given and says what went wrong, if anything.
using FileReplaceWriter = std::function<std::error_code(const std::filesystem::path& aside)>;

// The file beside the target that a replacement is written to.
std::filesystem::path ReplacementFileOf(const std::filesystem::path& target);

// An existing file whose owner's write right is off. Decided from the mode, since a process with the
// rights to override permissions (root) can still open such a file for writing.
bool IsReadOnlyFile(const std::filesystem::path& file);

FileReplaceResult ReplaceFile(const std::filesystem::path& target, const FileReplaceWriter& write);
FileReplaceResult ReplaceFileWithCopy(const std::filesystem::path& from, const std::filesystem::path& target);
// Copies the tree at from (a file or a folder) to the same places under target, each file
// replacing its twin whole (ReplaceFile) and making the folders it needs; files of target that from
// lacks stay. Only plain files and real folders are copied: any other entry, from itself included
// (a symbolic link to a file, to a folder or to nothing, a pipe, a device), fails the copy, named,
// so that a copy neither reaches through a link nor leaves anything out without a word. The first
// failure names its file.
FileReplaceResult ReplaceTreeWithCopies(const std::filesystem::path& from, const std::filesystem::path& target);
FileReplaceResult ReplaceFileWithBytes(const std::filesystem::path& target, std::string_view bytes);
// `write` fills a C stream open on the file beside; false when it failed (errno says why).
FileReplaceResult ReplaceFileWithStream(const std::filesystem::path& target,
                                        const std::function<bool(std::FILE* stream)>& write);

// One file of a set: the copy to make and the stored file it replaces.
struct FileCopyPair {
  std::filesystem::path from;
  std::filesystem::path target;
};

// The pieces a replacement is made of, for a save that replaces many files at once.
// Flushes a file's or a folder's data and entries to the disk.
std::error_code SyncToDisk(const std::filesystem::path& path);
// The file a stored path stands for: the path itself, or the file a link there points to (a link to
// nothing fails).
std::filesystem::path LinkedTarget(const std::filesystem::path& target, std::error_code& error);
// Writes the replacement of `target` at `aside` with the target's permissions and flushes it; a
// failure removes it again. A target without its owner's write right is refused.
std::error_code WriteReplacement(const std::filesystem::path& target, const std::filesystem::path& aside,
                                 const FileReplaceWriter& write);
FileReplaceWriter CopyWriter(const std::filesystem::path& from);
FileReplaceWriter BytesWriter(std::string bytes);
