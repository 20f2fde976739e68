#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "utWString.h"

class LogRecordList;

// Reading a trip's stored log for the raw data manager.
namespace RawBinRecords {

// Told how far a read has come: before a record (or sector) of the file is read, the percentage
// of the file's records (or sectors) read before it, each time that percentage grew; at most 100
// calls, none for the first.
using ReadProgress = std::function<void(int percent)>;

// What a read returns once the calling thread's CancelScope was set, looked at before each record
// (or sector); the records appended until then stay.
inline constexpr int kReadCancelled = -2;

// True for a removable-drive logger's session file of 64-byte records: named as the logger names
// them (six date digits YYMMDD, the run, ".BIN" in any case), whole records long, and not beginning
// with a flash sector header. Anything else is a flash-memory copy. head: the file's first bytes
// (a sector header's length or all there are), size: the file's length.
bool IsSessionFile(const utWString_C& path, const std::vector<uint8_t>& head, uint64_t size);
// Appends the 64-byte records of a session file: "T", "S", "D", "B" give the reasons 1, 2, 4, 8;
// "R", "N", "M" mark the next record taken (16, 32, 64; of several pending, M wins over N and N
// over R, whatever their order); a
// record without position (V9kLogRecord::HasPosition) is skipped and the marks wait. A file that
// is empty or not whole records gives none. Returns the number appended, or kReadCancelled.
int ReadBinRecords(std::FILE* file, LogRecordList& records, const ReadProgress& progress = nullptr);
// Session records or a flash-memory copy (IsSessionFile), read a record or a sector at a time; the
// number of records appended, -1 when the file cannot be read, or kReadCancelled.
int ReadLogFile(const utWString_C& path, LogRecordList& records, const ReadProgress& progress = nullptr);

}  // namespace RawBinRecords
