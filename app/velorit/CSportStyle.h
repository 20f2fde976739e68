#pragma once

#include <cstdint>

struct vrkVStyle_C;

// Colour value: red in bits 0..7, green 8..15, blue 16..23, alpha 24..31.
uint32_t MakeColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha);

// The display style of a sport object: a view of its line's style record, which it does not own.
class CSportStyle {
 public:
  explicit CSportStyle(vrkVStyle_C* style) : m_style(style) {}

  int GetObjType() const { return 0; }
  uint32_t GetColor() const;
  // Sets red, green and blue; the alpha is always 255.
  void SetColor(uint32_t color);
  int32_t GetWidth() const;
  // Writes the style back only when the width changed.
  void SetWidth(int32_t width);

 private:
  vrkVStyle_C* m_style;
};
