#pragma once

#include <cstddef>
#include <cstdint>

// Writer of ZIP archives with stored or deflated entries (optionally under traditional PKWARE
// encryption), or of one gzip member. Every operation returns one of the codes below; 0 is success.
enum : int {
  kZipOk = 0,
  kZipCannotOpen = 1,       // output cannot be created, source cannot be opened or its information read
  kZipNoMemory = 2,         // memory, or the random source of the encryption header, failed
  kZipWriteFailed = 3,      // writing to the output failed or wrote fewer bytes than asked
  kZipReadFailed = 7,       // reading the source failed
  kZipBadArgument = 9,      // null handle, missing name or source, bad name, unknown mode, kind or option
  kZipNotMapping = 10,      // the output is not a mapping made by the writer
  kZipMemoryTooSmall = 11,  // memory output too small, or of size 0
  kZipFinished = 13,        // the archive is already finished
  kZipCannotPosition = 16,  // the local header cannot be rewritten
  kZipSizeUnknown = 17,     // an entry of unknown size cannot be completed on an output without positioning
  kZipTooLarge = 18,        // more than 65,535 entries, or an entry or archive past 4 GiB
};

// Creation modes (ZipCreate) and entry kinds (ZipAdd); 16 marks wide (UTF-16) texts.
enum : int {
  kZipTargetHandle = 1,
  kZipTargetPath = 2,
  kZipTargetMemory = 4,
  kZipSourceHandle = 1,
  kZipSourcePath = 2,
  kZipSourceMemory = 4,
  kZipSourceFolder = 8,
  kZipWide = 16,
};

// ZipOptions: write the next entry as one gzip member instead of a ZIP archive.
constexpr uint32_t kZipOptionGzip = 0x80000000u;
// ZipOptions: deflate the data of the file entries that follow. Entries stay stored when encrypted
// or when the output cannot be positioned.
constexpr uint32_t kZipOptionDeflate = 0x40000000u;

struct ZipFile_S;

// A memory output made by the writer, handed over by ZipGetMemory; give it back with ZipFreeMapping.
struct ZipMapping_S {
  void* base = nullptr;
  size_t size = 0;
};
void ZipFreeMapping(ZipMapping_S& mapping);

// General creation. Modes 1/17: target points to an int file descriptor (used at its current
// position); 2: a narrow path; 18: a wide path; 4/20: a memory block of size bytes, or null to have
// the writer map memory of that size. Password null or empty for none.
int ZipCreate(ZipFile_S** out, const void* target, size_t size, int mode, const char* password);
int ZipCreateFile(ZipFile_S** out, const char16_t* path, const char* password);
int ZipCreateFileA(ZipFile_S** out, const char* path, const char* password);
int ZipCreateHandle(ZipFile_S** out, int fd, const char* password);
int ZipCreateBuffer(ZipFile_S** out, void* memory, size_t size, const char* password);

// General add. Kind 1: source points to an int file descriptor (read from its current position;
// size serves only when it cannot be positioned, 0 = unknown); 2: a path; 4: a memory block of size
// bytes; 8: a folder entry (no source). Plus 16: name and path are char16_t texts, else char texts
// in the system code page (Windows-1252).
int ZipAdd(ZipFile_S* zip, const void* name, const void* source, size_t size, int kind);
// A null name uses the path as the name.
int ZipAddFile(ZipFile_S* zip, const char16_t* name, const char16_t* path);
int ZipAddFileA(ZipFile_S* zip, const char* name, const char* path);
int ZipAddHandle(ZipFile_S* zip, const char16_t* name, int fd);
int ZipAddHandleLen(ZipFile_S* zip, const char16_t* name, int fd, size_t length);
int ZipAddHandleA(ZipFile_S* zip, const char* name, int fd);
int ZipAddHandleLenA(ZipFile_S* zip, const char* name, int fd, size_t length);
int ZipAddBuffer(ZipFile_S* zip, const char16_t* name, const void* memory, size_t size);
int ZipAddBufferA(ZipFile_S* zip, const char* name, const void* memory, size_t size);
int ZipAddFolder(ZipFile_S* zip, const char16_t* name);
int ZipAddFolderA(ZipFile_S* zip, const char* name);

// Finishes the archive (central directory and end record) unless an error is pending, frees the
// handle and returns the pending error. An archive file the writer created is removed when the
// result is not 0. After kZipWriteFailed, errno holds the failed write's reason.
int ZipClose(ZipFile_S* zip);
// Finishes the archive like ZipClose. For a mapping made by the writer, hands back its base and the
// archive's length; with a mapping out parameter the caller takes the mapping over and the handle is
// freed. Otherwise base and length are 0 and the code is 10 (the handle is freed when a mapping out
// parameter is given).
int ZipGetMemory(ZipFile_S* zip, void** base, size_t* length, ZipMapping_S* mapping);
// kZipOptionGzip before the first entry, kZipOptionDeflate before any entry; 0 changes nothing.
int ZipOptions(ZipFile_S* zip, uint32_t options);
