#pragma once

#include <cstdint>

#include "utWString.h"

struct vrkObj_C;
struct vrkType_C;
struct vrkValD_C;

// User fields of plan objects: text values of value definitions (kind 12) under the object's user
// type in the open workspace project. Reading never creates anything and gives "" (0 for integers)
// when the definition or the value is missing; writing finds or creates the definition and
// replaces or creates the value at once.
namespace PlanFields {

inline constexpr uint8_t kTextKind = 12;

// The user type of that kind and name, found or created; null without an open project.
vrkType_C* FindOrCreateType(uint8_t kind, const char16_t* name);
// The value definition of the type by exact name and text kind, or null.
vrkValD_C* FindValueDef(const vrkType_C* type, const char16_t* name);

utWString_C ReadText(const vrkObj_C* object, const vrkValD_C* def);
utWString_C ReadText(const vrkObj_C* object, const vrkType_C* type, const char16_t* name);
int32_t ReadInt(const vrkObj_C* object, const vrkType_C* type, const char16_t* name);
void WriteText(const vrkObj_C* object, vrkValD_C* def, const utWString_C& text);
void WriteText(const vrkObj_C* object, vrkType_C* type, const char16_t* name, const utWString_C& text);
void WriteInt(const vrkObj_C* object, vrkType_C* type, const char16_t* name, int32_t value);

// "%s_%d" of the base name and the number.
utWString_C NumberedName(const char16_t* base, int32_t number);
utWString_C IntText(int32_t value);

}  // namespace PlanFields
