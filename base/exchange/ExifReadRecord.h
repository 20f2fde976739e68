#pragma once

#include <optional>
#include <string>

#include "ExifReadCache.h"
#include "vrkObj.h"

// What exiftool made of a photo file, kept in the photo's file record (its text property
// "exifRead") with the file's stamp, so that an open of the trip takes it instead of running the
// tool again while the file is unchanged. The text is JSON: the file's stamp ("device", "inode",
// "size", "modified", "changed") and "fields" (none when the tool could not read the file; "time"
// left out when it found no shot time).
namespace ExifReadRecord {
struct Stored_S {
  ExifReadCache::Stamp_S stamp;
  ExifReadCache::Read read;
};

std::u16string ToText(const Stored_S& stored);
// None for a text that is not one ToText writes.
std::optional<Stored_S> FromText(const std::u16string& text);

// The tool's read the run keeps for the record's file (its description), stored in the record;
// false when there is none to store or the record's store refused it.
bool Store(vrkFile_C* record);
// The read stored in the record handed to the run's memory, so that the file, while its stamp
// still matches, is not read by the tool again.
void Recall(const vrkFile_C* record);
}  // namespace ExifReadRecord
