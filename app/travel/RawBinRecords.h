#pragma once

#include <cstdio>

#include "utWString.h"

class LogRecordList;

// Reading a trip's stored log for the raw data manager.
namespace RawBinRecords {

// True when the file name ends in ".BIN" (any case): a removable-drive logger's 64-byte records;
// anything else is a flash-memory copy.
bool IsSessionFile(const utWString_C& path);
// Appends the 64-byte records of a session file: "T", "S", "D", "B" give the reasons 1, 2, 4, 8;
// "R", "N", "M" mark the next record taken (16, 32, 64; the last of R, N, M pending wins); a
// record without position (V9kLogRecord::HasPosition) is skipped and the marks wait. A file that
// is empty or not whole records gives none. Returns the number appended.
int ReadBinRecords(std::FILE* file, LogRecordList& records);
// Session records or a flash-memory copy by the file name; the number of records appended, -1
// when the file cannot be opened.
int ReadLogFile(const utWString_C& path, LogRecordList& records);

}  // namespace RawBinRecords
