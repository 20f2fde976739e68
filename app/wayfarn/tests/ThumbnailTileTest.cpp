/*
 * Checks how a picture is fitted into the 120 by 90 thumbnail tile, first the placement in
 * numbers, then the drawn pixels.
 */
#include <gtest/gtest.h>

#include <QColor>

#include "wayfarn/ThumbnailTile.h"

namespace {

TEST(ThumbnailTile, PlacementFollowsSinglePrecisionSteps) {
  struct Case {
    int width, height;
    int x, y, drawnWidth, drawnHeight;
  };
  // 100 sides at 0.9f come to just below 90, so the cut gives 89.
  for (const Case& c : {Case{133, 100, 0, 0, 119, 89}, Case{75, 100, 26, 0, 67, 89},
                        Case{150, 100, 0, 4, 120, 80}, Case{120, 90, 0, 0, 120, 90}}) {
    // For 75x100 the width 67.5 is cut to 67, and half of the remaining 53 columns, 26.5, is cut
    // to x = 26.
    const ThumbnailPlacement place = PlaceThumbnail(c.width, c.height);
    EXPECT_EQ(place.x, c.x) << c.width << "x" << c.height;
    EXPECT_EQ(place.y, c.y) << c.width << "x" << c.height;
    EXPECT_EQ(place.width, c.drawnWidth) << c.width << "x" << c.height;
    EXPECT_EQ(place.height, c.drawnHeight) << c.width << "x" << c.height;
  }
}

TEST(ThumbnailTile, PortraitsAndPanoramasAreCentredOnWhite) {
  // At full height this picture covers 30 of the 120 columns, 45 to 74, so column 60 is red and
  // column 10 is background.
  QImage portrait(30, 90, QImage::Format_RGB32);
  portrait.fill(Qt::red);
  const QImage tall = DrawThumbnailTile(portrait);
  EXPECT_EQ(tall.size(), QSize(120, 90));
  EXPECT_EQ(tall.pixelColor(60, 45), QColor(Qt::red));
  EXPECT_EQ(tall.pixelColor(60, 1), QColor(Qt::red));
  EXPECT_EQ(tall.pixelColor(10, 45), QColor(Qt::white));
  // Scaled by 0.3 this becomes 120x15, which leaves row 10 white.
  QImage panorama(400, 50, QImage::Format_RGB32);
  panorama.fill(Qt::blue);
  const QImage wide = DrawThumbnailTile(panorama);
  EXPECT_EQ(wide.pixelColor(2, 45), QColor(Qt::blue));
  EXPECT_EQ(wide.pixelColor(60, 10), QColor(Qt::white));
  EXPECT_EQ(DrawThumbnailTile(QImage()).pixelColor(60, 45), QColor(Qt::white));
}

}  // namespace
