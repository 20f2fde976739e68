#pragma once

#include <cstdint>

#include "utList.h"
#include "vrkObj.h"

// Operations shared by every kind of object: its two time words, its values and the text
// properties that the upload code keeps for it.
namespace vrkObj {
// Writes the integer properties "t1" (high word) and "t2" (low word).
bool SetTimes(const vrkObj_C* object, uint32_t high, uint32_t low);
// Deletes the properties "t1" and "t2" of the object.
void DeleteTimes(const vrkObj_C* object);
// True with the two words when both properties exist.
bool GetStoredTime(const vrkObj_C* object, uint32_t& high, uint32_t& low);
// Appends the object's values; with a type definition only those of that type's own value
// definitions. Returns the number appended.
int32_t GetValues(const vrkObj_C* object, utListBase_C& list, const vrkType_C* type);
void DeleteValues(const vrkObj_C* object, const vrkType_C* type);
bool SetFlickrIDs(const vrkObj_C* object, const char16_t* id, const char16_t* source);
bool SetFbIDs(const vrkObj_C* object, const char16_t* id, const char16_t* source, const char16_t* thumb);
bool GetFbIDs(const vrkObj_C* object, const char16_t*& id, const char16_t*& source, const char16_t*& thumb);
// The quarter turns clockwise (0 to 3) a photo's file record keeps in its integer property "turns";
// 0 without one.
bool SetQuarterTurns(const vrkObj_C* object, int32_t turns);
int32_t GetQuarterTurns(const vrkObj_C* object);
// What the photo tool read of a photo's file, as its file record keeps it in the text property
// "exifRead"; null without one.
bool SetExifRead(const vrkObj_C* object, const char16_t* text);
const char16_t* GetExifRead(const vrkObj_C* object);
}  // namespace vrkObj

// Compares two file times given as high and low words, both unsigned: -1, 0 or 1.
int32_t CompareTimes(uint32_t high1, uint32_t low1, uint32_t high2, uint32_t low2);
