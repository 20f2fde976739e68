#pragma once

#include <cstdio>
#include <filesystem>

#include "FileReplace.h"

// The replacement of a stored file, as ReplaceFile makes it, written as a stream while its content
// is made, so that no copy of the content is kept meanwhile: Begin opens the file beside the target
// ("<name>.part", beside the file a link points to), the caller writes to Stream(), and Commit
// flushes that file to the disk, gives it the old file's permissions, renames it over the target
// and flushes the folder. Until Commit the target stays as it was; a replacement that is not
// committed removes the file beside again.
class FileReplacement {
 public:
  FileReplacement() = default;
  ~FileReplacement() { Abandon(); }
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // Opens the file beside the target; a failure (a target without its owner's write right, a
  // missing folder) names the target and the reason.
  FileReplaceResult Begin(const std::filesystem::path& target);
  // The open stream; null before Begin and after Commit or Abandon.
  std::FILE* Stream() const { return m_stream; }
  // The target as Begin was given it.
  const std::filesystem::path& Target() const { return m_target; }
  // Starts the disk's writing of what the stream holds so far, without waiting, so that Commit's
  // flush waits for less; nothing is durable before Commit. False when the stream cannot be flushed.
  bool WriteBehind();
  // Completes the replacement; `written` says whether the caller's writing went well (errno says
  // why not). A failure removes the file beside and leaves the target as it was.
  FileReplaceResult Commit(bool written);
  // Closes and removes the file beside; the target stays as it was.
  void Abandon();

 private:
  std::filesystem::path m_target;
  std::filesystem::path m_real;
  std::filesystem::path m_aside;
  std::filesystem::file_status m_old;
  std::FILE* m_stream = nullptr;
};
