#include <gtest/gtest.h>

#include <QImage>
#include <initializer_list>

#include "PhotoScale.h"

namespace {

// A picture one pixel high of the grey levels, in the format.
QImage Row(std::initializer_list<int> greys, QImage::Format format) {
  QImage picture(static_cast<int>(greys.size()), 1, format);
  int x = 0;
  for (int grey : greys) picture.setPixel(x++, 0, qRgb(grey, grey, grey));
  return picture;
}

// Each new pixel is the average of the area it covers, whole pixels and parts of them alike, and
// whatever format the picture is stored in.
TEST(PhotoScaleTest, EachPixelIsTheAverageOfTheAreaItCovers) {
  struct Case {
    const char* name;
    QImage picture;
    int width;
    std::vector<int> greys;
  };
  const Case cases[] = {
      {"halves", Row({0, 0, 200, 200}, QImage::Format_RGB32), 2, {0, 200}},
      // The middle pixel goes half to each new one: (0 + 90 / 2) / 1.5 and (90 / 2 + 180) / 1.5.
      {"thirds into halves", Row({0, 90, 180}, QImage::Format_RGB32), 2, {30, 150}},
      {"stored as grey bytes", Row({0, 90, 180}, QImage::Format_Grayscale8), 2, {30, 150}},
      {"same size", Row({10, 20, 30}, QImage::Format_RGB32), 3, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    const QImage scaled = ScalePhotoDown(c.picture, QSize(c.width, 1));
    ASSERT_EQ(scaled.size(), QSize(c.width, 1)) << c.name;
    EXPECT_EQ(scaled.format(), QImage::Format_RGB32) << c.name;
    for (int x = 0; x < c.width; ++x) {
      const QRgb pixel = scaled.pixel(x, 0);
      EXPECT_EQ(qRed(pixel), c.greys[static_cast<size_t>(x)]) << c.name << " at " << x;
      EXPECT_EQ(qGreen(pixel), qRed(pixel)) << c.name << " at " << x;
      EXPECT_EQ(qAlpha(pixel), 255) << c.name << " at " << x;
    }
  }
  EXPECT_EQ(ScalePhotoDown(Row({1, 2, 3, 4}, QImage::Format_RGB32), QSize(1, 2)).size(), QSize(1, 1))
      << "never larger than the picture";
  EXPECT_TRUE(ScalePhotoDown(QImage(), QSize(4, 4)).isNull());
  EXPECT_TRUE(ScalePhotoDown(Row({1, 2}, QImage::Format_RGB32), QSize(0, 1)).isNull());
}

// A see-through pixel adds no colour to the average: a red opaque pixel and a clear one make a
// half-clear red, not a dark one.
TEST(PhotoScaleTest, SeeThroughPixelsAddNoColour) {
  QImage picture(2, 1, QImage::Format_ARGB32);
  picture.setPixel(0, 0, qRgba(200, 0, 0, 255));
  picture.setPixel(1, 0, qRgba(0, 0, 250, 0));
  const QImage scaled = ScalePhotoDown(picture, QSize(1, 1));
  ASSERT_EQ(scaled.format(), QImage::Format_ARGB32_Premultiplied);
  const QRgb pixel = qUnpremultiply(scaled.pixel(0, 0));
  EXPECT_NEAR(qAlpha(pixel), 128, 1);
  EXPECT_NEAR(qRed(pixel), 200, 2);
  EXPECT_EQ(qBlue(pixel), 0);
}

}  // namespace
