#pragma once

#include <cstdint>

#include "vrkObj.h"

class vrkProject_C;

// File records of photos and other media of a project (FileD records) and their FTag links from
// the POIs and waypoints that own them. A record holds its name, the media file's full path as its
// description, its kind and a title as its user text; one record may have several owners.

namespace vrkMediaKind {
inline constexpr uint8_t kPhoto = 5;
inline constexpr uint8_t kOtherMedia = 7;
}  // namespace vrkMediaKind

// A new file record in the project's store, linked from the owner (a live POI or waypoint) when
// one is given. Null, with nothing made, when the project has no open store, the name is missing,
// the owner is not a live POI or waypoint, or the store refuses a row.
vrkFile_C* CreateFileRecord(vrkProject_C* project, const char16_t* name, const char16_t* path, uint8_t kind,
                            const char16_t* text, const vrkObj_C* owner);

// Operations on a record; each does nothing (false) when the record's store is gone.
namespace vrkFile {
// Deletes every FTag that ends at the record, then the record.
void Delete(vrkFile_C* file);
// Stores the title and saves the record when it changed.
bool SetText(vrkFile_C* file, const char16_t* text);
// Binds the record to the owner. With replace the owner becomes its only owner; without, an
// existing link from the owner is kept and no second one is made.
bool TagToObject(const vrkFile_C* file, const vrkObj_C* owner, bool replace);
// Deletes the FTags from the owner to the record, or every FTag to it without an owner.
void UntagObject(const vrkFile_C* file, const vrkObj_C* owner);
}  // namespace vrkFile
