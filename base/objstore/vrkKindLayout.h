#pragma once

#include <cstdint>

// How a record field is held in memory and in its column.
enum class vrkFieldType_E : uint8_t {
  kU8,      // byte field in an INT column
  kU16,     // 16-bit field in an INT column
  kI32,     // 32-bit field in an INT column (unsigned words keep their bits)
  kDouble,  // double in a DOUBLE column
  kPixel,   // 32-bit pixel coordinate in a DOUBLE column, read back truncated toward zero
  kText,    // pooled UTF-16 text, NULL for none
  kSide,    // double in a DOUBLE column, kept by the table beside the record (offset: its slot)
};

// One stored column of a storage kind, after fID and fZero.
struct vrkColumn_S {
  const char* name;
  const char* sqlType;
  vrkFieldType_E field;
  uint32_t offset;  // of the field from the start of the record, or the slot of a side field
};

// The columns of a storage kind in table position order (from the third column on).
struct vrkKindLayout_S {
  const vrkColumn_S* columns;
  int32_t count;
  uint8_t sideCount;  // side fields, slots 0 to sideCount - 1
};

// The layout of a kind, or null for a kind without one (0, 10 to 15, above 22).
const vrkKindLayout_S* vrkGetKindLayout(uint8_t kind);
