#pragma once

#include <cstdint>

#include "utWString.h"

// One food entry of a day: the diet page's choice number, the food's name, the quantity as the
// user typed it and its kilocalories.
class CFoodRecord {
 public:
  CFoodRecord(int32_t kind, const utWString_C& name, const utWString_C& quantity, double calories)
      : m_kind(kind), m_name(name), m_quantity(quantity), m_calories(calories) {}

  void GetValues(int32_t& kind, utWString_C& name, utWString_C& quantity, double& calories) const;
  const utWString_C& GetName() const { return m_name; }

  // The stored text "%d,%f,%s,%s" (kind, calories, quantity, name); commas and backslashes of the
  // quantity and the name are written as "\," and "\\".
  utWString_C ToText() const;
  // Reads a stored text; older texts without escapes keep everything after the third comma as
  // the name. False when the text has fewer than four fields.
  static bool FromText(const utWString_C& text, int32_t& kind, double& calories, utWString_C& quantity,
                       utWString_C& name);

 private:
  int32_t m_kind;
  utWString_C m_name;
  utWString_C m_quantity;
  double m_calories;
};
