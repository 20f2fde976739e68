#include "FileCopy.h"

#include "FolderUtils.h"

FileReplaceResult ReplaceFileWithCopy(const utWString_C& from, const utWString_C& to) {
  return ReplaceFileWithCopy(ToFsPath(from), ToFsPath(to));
}
