#pragma once

#include <QRect>
#include <QSize>

// The cells of the photo strip: 4:3 cells as high as the strip, the current photo's cell centred
// and as many neighbour cells on each side as reach the strip's ends. A strip no larger than its
// 2-pixel margins has no cells. Told how many photos come before the current one, a strip whose
// left part they do not fill starts with the first photo at its left end rather than after a black
// gap, unlike a strip always centred on its current photo.
class PhotoStripGeometry_C {
 public:
  static constexpr int kCentred = -1;
  explicit PhotoStripGeometry_C(const QSize& client, int photosBefore = kCentred);

  bool HasCells() const { return m_cellWidth > 0; }
  int CellWidth() const { return m_cellWidth; }
  // Neighbour cells drawn on each side of a centred strip; a strip moved left draws as many more
  // after the current one.
  int CellsPerSide() const { return m_perSide; }
  int CellsAfter() const;
  // The cell offset cells from the current one (negative: to the left).
  QRect Cell(int offset) const;
  // Cells from the current one to the cell of a click at x (negative: to the left), truncated
  // toward zero after moving x half a cell away from the current cell's centre; 0 without cells.
  int ClickStep(int x) const;
  // The size of a photo's thumbnail: it fits the 4:3 shape of the strip less 2 pixels on every
  // side, as high as that when the photo is at least 3:4 high, else as wide as the cell shape.
  // Empty for an image without a size or a strip without cells.
  QSize ThumbnailSize(const QSize& image) const;

  // Where a thumbnail of that size is drawn, centred on the rectangle's centre.
  static QRect CentredIn(const QRect& area, const QSize& size);

  static constexpr int kThumbnailMargin = 2;
  // The current photo's cell is shrunk by 3 and then by 5 pixels; neighbours by 2.
  static constexpr int kCurrentInset = 8;
  static constexpr int kNeighbourInset = 2;

 private:
  QSize m_client;
  int m_cellWidth = 0;
  int m_perSide = 0;
  int m_shift = 0;  // pixels the cells are moved left by
};
