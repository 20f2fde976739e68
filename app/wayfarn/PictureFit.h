#pragma once

#include <QRect>
#include <QSize>

// Where a picture viewer draws an image: inside the client area less a 10-pixel margin, scaled
// with its aspect ratio kept and centred, framed by a white border just outside it.
struct PictureFit_S {
  QRect picture;
  // 5 pixels, or 2 for a picture at most 150 pixels wide or high; 0 with nothing to draw.
  int border = 0;

  bool IsEmpty() const { return picture.width() <= 0 || picture.height() <= 0; }
};

inline constexpr int kPictureMargin = 10;

// Nothing to draw (an empty result) for an image without a size or a client area no larger than
// its margins.
PictureFit_S FitPicture(const QSize& client, const QSize& image);
