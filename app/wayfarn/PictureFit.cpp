/*
 * Compares the height-to-width ratios of the area inside the margins and of the image, fills the
 * tighter side, derives the other from the image's ratio and centres the result.
 */
#include "wayfarn/PictureFit.h"

namespace {

constexpr int kBorder = 5;
constexpr int kSmallBorder = 2;
constexpr int kSmallPicture = 150;

}  // namespace

PictureFit_S FitPicture(const QSize& client, const QSize& image) {
  PictureFit_S fit;
  const int width = client.width() - 2 * kPictureMargin;
  const int height = client.height() - 2 * kPictureMargin;
  if (width <= 0 || height <= 0 || image.width() <= 0 || image.height() <= 0) return fit;
  const double areaShape = static_cast<double>(height) / width;
  const double imageShape = static_cast<double>(image.height()) / image.width();
  QSize size;
  if (areaShape < imageShape) {
    // A 420 by 220 client leaves 400 by 200; a square image is taller in shape (1 against 0.5) and
    // becomes 200 by 200.
    size = QSize(static_cast<int>(height / imageShape), height);
  } else {
    size = QSize(width, static_cast<int>(imageShape * width));
  }
  // Truncation can leave 0 pixels: a 1000 by 1 image across 400 gives 0.4, so nothing is drawn.
  if (size.width() <= 0 || size.height() <= 0) return fit;
  const int centreX = kPictureMargin + width / 2;
  const int centreY = kPictureMargin + height / 2;
  fit.picture = QRect(centreX - size.width() / 2, centreY - size.height() / 2, size.width(), size.height());
  const bool small = size.width() <= kSmallPicture || size.height() <= kSmallPicture;
  fit.border = small ? kSmallBorder : kBorder;
  return fit;
}
