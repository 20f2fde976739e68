/*
 * Converts wide-string paths for the file replace calls and runs a batch of tree copies in which a
 * failing pair stops none of the later ones.
 */
#include "FileCopy.h"

#include "FolderUtils.h"

FileReplaceResult ReplaceFileWithCopy(const utWString_C& from, const utWString_C& to) {
  return ReplaceFileWithCopy(ToFsPath(from), ToFsPath(to));
}

FileReplaceResult CopyEntries(const std::vector<FileCopyPair>& entries) {
  FileReplaceResult result;
  for (const FileCopyPair& entry : entries) result.KeepFirstFailure(ReplaceTreeWithCopies(entry.from, entry.target));
  return result;
}
