#pragma once

#include <cstdint>
#include <cstdio>

#include "utWString.h"

// File and folder calls on wide paths ("/" separated), built on std::filesystem. Paths of any
// length are taken whole; a path the system cannot handle (too long for it, invalid) makes the call
// fail. Every call reports failure by its result.

// File attribute bits.
constexpr uint32_t kFileAttrReadOnly = 0x01;
constexpr uint32_t kFileAttrDirectory = 0x10;
constexpr uint32_t kFileAttrNormal = 0x80;
constexpr uint32_t kFileAttrInvalid = 0xFFFFFFFFu;

// Creates one folder; its parent must exist.
bool CreateDirectoryPath(const char16_t* path);
// Removes an empty folder.
bool utRemoveDir(const char16_t* path);
bool utDeleteFile(const char16_t* path);
// Only the read-only bit can be set or cleared (as the owner's write permission).
bool utSetFileAttributes(const char16_t* path, uint32_t attributes);
// kFileAttrInvalid for a missing path.
uint32_t utGetFileAttributes(const char16_t* path);

// A C stream on a wide path with a wide mode ("rb", "wb" ...); null on failure.
std::FILE* utFileOpen(const char16_t* path, const char16_t* mode);
void utFileClose(std::FILE* stream);
// The next UTF-16LE unit, or 0xFFFF at the end; the next byte, or EOF at the end.
char16_t utFileGetWChar(std::FILE* stream);
int utFileGetChar(std::FILE* stream);

// Copy, delete and rename of the files that a pattern ("folder/*.txt", "folder/a?.kml") matches
// (files only; subfolders are left alone), and copy, delete and move of folder trees. The quiet flag
// is accepted for the callers' sake; nothing here asks or shows progress. A file pattern that
// matches only folders fails with utLastError() 0x10000000. Copies take plain files and folders
// only (ReplaceTreeWithCopies): a symbolic link, a pipe or a device fails them. Deletes and moves
// remove links as links, never followed; a folder delete never changes the process's current folder.
bool utCopyFiles(const char16_t* pattern, const char16_t* target, bool quiet);
bool utDeleteFiles(const char16_t* pattern, bool quiet);
bool utRenameFiles(const char16_t* source, const char16_t* target, bool quiet);
bool utCopyFolder(const char16_t* source, const char16_t* target, bool quiet);
bool utDeleteFolder(const char16_t* folder, bool quiet);
bool utMoveFolder(const char16_t* source, const char16_t* target, bool quiet);
// The error code the last failed file operation left on this thread (0x10000000: only folders
// matched; otherwise the system's error number).
uint32_t utLastError();

// 0 when nothing matches the pattern, 1 when only folders match, 2 when at least one file matches.
int utPathKind(const char16_t* pattern);
// A letter, a colon and an optional backslash: "C:", "c:\".
bool utIsDriveRoot(const char16_t* path);
// path is longer than folder + 1, starts with folder (letters compared in upper case) and has a
// separator right after it.
bool utIsInsideFolder(const char16_t* folder, const char16_t* path);
// The system's message text for an error number; "FormatMessage Netive Error" when it has none.
utWString_C utGetSystemErrorText(int code);
// Why the file cannot be written now, as the system says it: the file is read-only or cannot be
// opened for writing, its folder takes no new file (which a replacement is written to), or its disk
// is full; empty when it can be (a writer that gave up has lost its own error number by then). The
// probe appends nothing to the file and leaves no new file behind.
utWString_C utWriteRefusal(const char16_t* path);
// Cuts the next token off source: before the first delimiter character (anyOf) or the first
// occurrence of the whole delimiter text; the source keeps what follows the one character at the
// split point. trim removes blanks at both ends of the token.
utWString_C utNextToken(utWString_C& source, const char16_t* delimiters, bool trim, bool anyOf);
// True when the name matches the pattern of "*" and "?" (letters compared without case).
bool utMatchesPattern(const char16_t* name, const char16_t* pattern);
