/*
 * Reads and writes colour and width directly in the line's style record, with a colour packed into
 * one 32-bit value.
 */
#include "velorit/CSportStyle.h"

#include "vrkLinkOps.h"

uint32_t MakeColor(uint8_t red, uint8_t green, uint8_t blue, uint8_t alpha) {
  // Widened before shifting, as a promoted uint8_t is a signed int that an alpha of 128 or more
  // would overflow; 255, 128, 0, 255 gives 0xFF0080FF.
  return static_cast<uint32_t>(red) | static_cast<uint32_t>(green) << 8 | static_cast<uint32_t>(blue) << 16 |
         static_cast<uint32_t>(alpha) << 24;
}

uint32_t CSportStyle::GetColor() const {
  uint8_t red = 0, green = 0, blue = 0, alpha = 0;
  vrkVStyle::GetFillColor(m_style, red, green, blue, alpha);
  return MakeColor(red, green, blue, alpha);
}

void CSportStyle::SetColor(uint32_t color) {
  // Without a style the call does nothing. Each cast keeps the low byte, so 0x00332211 gives red
  // 0x11, green 0x22, blue 0x33.
  if (m_style)
    vrkVStyle::SetFillColor(m_style, static_cast<uint8_t>(color), static_cast<uint8_t>(color >> 8),
                            static_cast<uint8_t>(color >> 16), 255);
}

int32_t CSportStyle::GetWidth() const { return vrkVStyle::GetWidth(m_style); }

void CSportStyle::SetWidth(int32_t width) { vrkVStyle::SetWidth(m_style, width); }
