#pragma once

#include <cstdint>

class vrkProject_C;
struct vrkType_C;
struct vrkValD_C;

// The type's value definition of that kind and exact name, made in the project when it has none;
// null without a project, type or name.
vrkValD_C* FindOrCreateValueDef(vrkProject_C* project, vrkType_C* type, const char16_t* name, uint8_t kind,
                                bool userFlag);
