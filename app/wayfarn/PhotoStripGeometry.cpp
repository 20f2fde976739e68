/*
 * Lays out the photo strip: the constructor fixes the cell width, the cells per side and the shift
 * to the left, and the other methods derive from these. Drawing and clicking must use the same
 * geometry, since both depend on the shift.
 */
#include "wayfarn/PhotoStripGeometry.h"

#include <algorithm>

namespace {

constexpr double kCellShape = 0.75;

}  // namespace

PhotoStripGeometry_C::PhotoStripGeometry_C(const QSize& client, int photosBefore) : m_client(client) {
  // Returning here leaves the width at 0, which HasCells reports as no cells.
  if (client.height() <= 2 * kThumbnailMargin || client.width() <= 2 * kThumbnailMargin) return;
  m_cellWidth = static_cast<int>(client.height() / kCellShape);
  if (m_cellWidth <= 0) return;
  const int centredLeft = client.width() / 2 - m_cellWidth / 2;
  // The extra cell covers the cut-off one at the edge. A 1000 x 90 strip has cells 120 wide, the
  // centred one at 440, and 440 / 120 + 1 = 4 per side. With one photo before, the shift is 440 -
  // 120 = 320.
  m_perSide = centredLeft / m_cellWidth + 1;
  // The first photo's cell then starts at the strip's left end.
  if (photosBefore != kCentred) m_shift = std::max(0, centredLeft - photosBefore * m_cellWidth);
}

// The shift is rounded up to whole cells: 320 pixels add 3 cells of 120. The max avoids dividing
// by zero without cells.
int PhotoStripGeometry_C::CellsAfter() const { return m_perSide + (m_shift + m_cellWidth - 1) / std::max(m_cellWidth, 1); }

QRect PhotoStripGeometry_C::Cell(int offset) const {
  const int left = m_client.width() / 2 - m_cellWidth / 2 + offset * m_cellWidth - m_shift;
  return QRect(left, 0, m_cellWidth, m_client.height());
}

int PhotoStripGeometry_C::ClickStep(int x) const {
  if (!HasCells()) return 0;
  const int centre = m_client.width() / 2 - m_shift;
  // With the centre at 500 and cells of 120, a click at 550 gives 110 / 120 = 0 and one at 600
  // gives 160 / 120 = 1.
  const int moved = x < centre ? x - m_cellWidth / 2 : x + m_cellWidth / 2;
  return (moved - centre) / m_cellWidth;
}

QSize PhotoStripGeometry_C::ThumbnailSize(const QSize& image) const {
  const int height = m_client.height() - 2 * kThumbnailMargin;
  if (!HasCells() || image.width() <= 0 || image.height() <= 0) return {};
  const double shape = static_cast<double>(image.height()) / image.width();
  // In a strip 90 high the height is 86: a 200 x 100 image becomes 114 x 57, a 100 x 150 one 57 x
  // 86.
  if (shape < kCellShape) {
    return QSize(static_cast<int>(height / kCellShape), static_cast<int>(shape * height / kCellShape));
  }
  return QSize(static_cast<int>(height / shape), height);
}

QRect PhotoStripGeometry_C::CentredIn(const QRect& area, const QSize& size) {
  // The far edges are added up by hand because QRect::right() and bottom() lie one pixel short of
  // them.
  const QPoint centre((area.left() + area.left() + area.width()) / 2, (area.top() + area.top() + area.height()) / 2);
  return QRect(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(), size.height());
}
