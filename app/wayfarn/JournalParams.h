#pragma once

#include <cstdint>
#include <vector>

#include "utList.h"
#include "utWString.h"

class CPhoto;
class CPhotoManager;
class utJsonValue_C;
class vrkProject_C;
struct vrkLine_C;

// Reading and writing the parameters of Wayfarn's journaled commands. A missing member reads as
// an empty text or 0; a member of another type reads the same way.
namespace journal {

utWString_C Text(utJsonValue_C* param, const char16_t* key);
// A number (true 1, false and null 0, a real truncated); anything else 0.
int32_t Int(utJsonValue_C* param, const char16_t* key);
// The lines (type code 11) of the project named by the array's ids, in array order; ids that name
// no line are left out.
void Lines(utJsonValue_C* param, const char16_t* key, const vrkProject_C* project, utList_C<vrkLine_C*>& lines);
// The loaded photos named by the array's full paths, in array order; others are left out.
std::vector<CPhoto*> Photos(utJsonValue_C* param, const char16_t* key, const CPhotoManager& photos);

// Members of a journal line's parameter object.
void SetText(utJsonValue_C& object, const char16_t* key, const utWString_C& text);
void SetInt(utJsonValue_C& object, const char16_t* key, int32_t value);
void SetLineIds(utJsonValue_C& object, const char16_t* key, const utList_C<vrkLine_C*>& lines);
void SetPhotoPaths(utJsonValue_C& object, const char16_t* key, const std::vector<CPhoto*>& photos);

}  // namespace journal
