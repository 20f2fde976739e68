#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "utFileTime.h"

// Reader of zip archives on minizip and zlib: handles, result codes, entry records with attributes
// and times, a guard against entry names that climb out of the target folder, and extraction to a
// file descriptor, a path or memory. Archives are untrusted input: symbolic links, entries whose
// stored names had to be cut by the guard, entries whose size is out of proportion to their
// compressed size (zip bombs) and paths that would land outside the target folder are refused, and
// a file that cannot be written whole is removed again.

// Result codes; see UnzipResultText.
enum : uint32_t {
  kUnzOk = 0,
  kUnzDuplicate = 0x100,
  kUnzNoFile = 0x200,
  kUnzNoAlloc = 0x300,
  kUnzWrite = 0x400,
  kUnzNotFound = 0x500,
  kUnzMore = 0x600,
  kUnzCorrupt = 0x700,
  kUnzRead = 0x800,
  kUnzPassword = 0x1000,
  kUnzArgs = 0x10000,
  kUnzNotMemory = 0x20000,
  kUnzMemorySize = 0x30000,
  kUnzFailed = 0x40000,
  kUnzEnded = 0x50000,
  kUnzMissize = 0x60000,
  kUnzPartialUnzipped = 0x70000,
  kUnzZipMode = 0x80000,
  kUnzNotInitialised = 0x1000000,
  kUnzSeek = 0x2000000,
  kUnzNoChange = 0x4000000,
  kUnzFlate = 0x5000000,
};

// Source kinds of UnzipOpen and destination kinds of UnzipExtract.
enum : int { kUnzHandle = 1, kUnzPath = 2, kUnzMemory = 3 };

// Windows file attribute bits of an entry.
enum : uint32_t {
  kUnzAttrReadOnly = 0x01,
  kUnzAttrHidden = 0x02,
  kUnzAttrSystem = 0x04,
  kUnzAttrFolder = 0x10,
  kUnzAttrArchive = 0x20,
};

struct UnzipEntry_S {
  int32_t index = 0;    // for the summary record (-1): the number of entries
  std::u16string name;  // after the path guard, at most 260 characters
  uint32_t attributes = 0;
  utFileTime_C accessTime;
  utFileTime_C creationTime;
  utFileTime_C writeTime;
  int32_t compressedSize = 0;
  int32_t uncompressedSize = 0;
  // The stored name was absolute, climbed out with "..", was empty or was cut by the guard.
  bool unsafeName = false;
  // A symbolic link (UNIX host); never extracted.
  bool isLink = false;
  // Sizes out of range. Extraction never writes more than the size declared here, so the sum of
  // the entries' sizes bounds what an archive unpacks to (see UnpackRoom.h).
  bool suspiciousSize = false;
};

class UnzipReader_C;

struct UnzipHandle_S {
  int32_t kind = 0;  // 1 for a reader
  std::unique_ptr<UnzipReader_C> reader;
  UnzipHandle_S();
  ~UnzipHandle_S();
};

// The guard's cut of a stored name: drive designators, leading separators and everything up to the
// last ".." segment are removed. changed tells whether anything was.
std::u16string UnzipGuardName(std::u16string name, bool* changed);

UnzipHandle_S* UnzipOpen(const void* source, size_t length, int mode, const char* password);
// fd: read from its current position; it stays the caller's.
UnzipHandle_S* UnzipOpenHandle(int fd, const char* password);
UnzipHandle_S* UnzipOpenPath(const char16_t* path, const char* password);
// The block must outlive the handle.
UnzipHandle_S* UnzipOpenMemory(const void* buffer, size_t length, const char* password);

uint32_t UnzipGetEntry(UnzipHandle_S* handle, int32_t index, UnzipEntry_S* entry);
uint32_t UnzipLocateEntry(UnzipHandle_S* handle, const char16_t* name, bool ignoreCase, int32_t* index,
                          UnzipEntry_S* entry);
uint32_t UnzipExtract(UnzipHandle_S* handle, int32_t index, void* destination, size_t length, int mode);
uint32_t UnzipExtractToHandle(UnzipHandle_S* handle, int32_t index, int fd);
// A relative path is taken under the target folder and must stay inside it.
uint32_t UnzipExtractToPath(UnzipHandle_S* handle, int32_t index, const char16_t* path);
// Streams the entry over several calls: kUnzMore while more is left; *length gets the bytes given.
uint32_t UnzipExtractToMemory(UnzipHandle_S* handle, int32_t index, void* buffer, size_t* length);
uint32_t UnzipSetTargetFolder(UnzipHandle_S* handle, const char16_t* folder);
uint32_t UnzipCloseHandle(UnzipHandle_S* handle);
bool UnzipIsReaderHandle(const UnzipHandle_S* handle);
// Code 1 stands for the last result. Writes at most capacity - 1 characters and a zero; returns the
// full length.
size_t UnzipResultText(uint32_t code, char16_t* buffer, size_t capacity);
uint32_t UnzipLastResult();
