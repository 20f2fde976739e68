/*
 * Checks the arithmetic of a strip of photo cells around the current photo, and of fitting one
 * picture into a window. Cells are numbered relative to the current photo, 0 being the current one
 * and negative numbers the ones before it, and a click is turned into the same kind of step. No
 * widgets are needed, since sizes go in and rectangles or steps come out.
 */
#include "wayfarn/PhotoStripGeometry.h"

#include <gtest/gtest.h>


#include "wayfarn/PictureFit.h"

TEST(PhotoStripGeometryTest, CellsAndClicks) {
  const PhotoStripGeometry_C strip(QSize(700, 83));
  EXPECT_EQ(strip.CellWidth(), 110);
  // The centred cell leaves (700 - 110) / 2 = 295 pixels on each side. That is 2.7 cells, so three
  // are needed, the outermost cut off by the strip's end.
  EXPECT_EQ(strip.CellsPerSide(), 3);
  EXPECT_EQ(strip.Cell(0), QRect(295, 0, 110, 83));
  EXPECT_EQ(strip.Cell(-1), QRect(185, 0, 110, 83));
  struct Case {
    int x;
    int step;
  };
  // The steps change at the cell borders: 404 is the last pixel of the centred cell, 405 starts
  // the next and 515 the one after. On the left, 295 already counts as a step back.
  const Case cases[] = {{350, 0}, {300, 0}, {404, 0}, {405, 1}, {470, 1}, {515, 2}, {295, -1}, {240, -1}, {0, -3}};
  for (const Case& c : cases) EXPECT_EQ(strip.ClickStep(c.x), c.step) << c.x;
}

// With fewer photos before the current one than fill the strip's left part, the cells move left
// so that the first photo's cell starts at the strip's left end; clicks follow the cells.
TEST(PhotoStripGeometryTest, FewPhotosBeforeTheCurrentOneStartTheStripAtTheFirst) {
  struct Case {
    int before;
    QRect current;
    int after;
  };
  // 700 x 83: cells of 110, the centred one at 295.
  const Case cases[] = {{0, QRect(0, 0, 110, 83), 6},
                        {1, QRect(110, 0, 110, 83), 5},
                        {2, QRect(220, 0, 110, 83), 4},
                        {3, QRect(295, 0, 110, 83), 3},
                        {9, QRect(295, 0, 110, 83), 3},
                        {PhotoStripGeometry_C::kCentred, QRect(295, 0, 110, 83), 3}};
  for (const Case& c : cases) {
    const PhotoStripGeometry_C strip(QSize(700, 83), c.before);
    EXPECT_EQ(strip.Cell(0), c.current) << c.before;
    EXPECT_EQ(strip.CellsAfter(), c.after) << c.before;
    // QRect's right() is the last pixel inside, x + width - 1, so a strip of 700 ends at 699.
    EXPECT_GE(strip.Cell(c.after).right(), 699) << c.before << ": the cells reach the right end";
    EXPECT_EQ(strip.ClickStep(c.current.center().x()), 0) << c.before;
    EXPECT_EQ(strip.ClickStep(c.current.right() + 60), 1) << c.before;
  }
  // The first photo current: a click on the third cell from the left steps two photos on.
  EXPECT_EQ(PhotoStripGeometry_C(QSize(700, 83), 0).ClickStep(2 * 110 + 55), 2);
}

TEST(PhotoStripGeometryTest, ThumbnailSizesKeepTheShape) {
  const PhotoStripGeometry_C strip(QSize(700, 84));
  // A height of 84 leaves 80 for the picture, and 80 x 4 / 3 = 106.67 is the widest it may be. The
  // 1600 x 900 photo is limited by that width: 106.67 x 9 / 16 = 60.
  EXPECT_EQ(strip.ThumbnailSize(QSize(4000, 3000)), QSize(106, 80));
  EXPECT_EQ(strip.ThumbnailSize(QSize(3000, 4000)), QSize(60, 80));
  EXPECT_EQ(strip.ThumbnailSize(QSize(1600, 900)), QSize(106, 60));
  EXPECT_TRUE(strip.ThumbnailSize(QSize(0, 100)).isEmpty());
  EXPECT_TRUE(PhotoStripGeometry_C(QSize(700, 4)).ThumbnailSize(QSize(400, 300)).isEmpty());
}

TEST(PhotoStripGeometryTest, AStripNoLargerThanItsMarginsHasNoCells) {
  for (QSize size : {QSize(700, 0), QSize(700, 4), QSize(4, 83), QSize(-5, -5)}) {
    const PhotoStripGeometry_C strip(size);
    EXPECT_FALSE(strip.HasCells());
    EXPECT_EQ(strip.ClickStep(10), 0);
  }
}

TEST(PictureFitTest, TheShrunkAreaTakesThePicture) {
  struct Case {
    const char* name;
    QSize client;
    QSize image;
    QRect picture;
    int border;
  };
  // Ten pixels are kept free on each side, so 420 x 320 leaves 400 x 300. The portrait becomes 225
  // wide and starts at (420 - 225) / 2 = 97.5, rounded to 98. The border is 5 only when both sides
  // of the picture exceed 150; the wide one is just 100 high and gets 2. Small images are
  // enlarged.
  const Case cases[] = {
      {"same shape", {420, 320}, {4000, 3000}, {10, 10, 400, 300}, 5},
      {"portrait", {420, 320}, {3000, 4000}, {98, 10, 225, 300}, 5},
      {"wide", {420, 320}, {4000, 1000}, {10, 110, 400, 100}, 2},
      {"small", {170, 170}, {100, 100}, {10, 10, 150, 150}, 2},
      {"just over 150", {171, 171}, {100, 100}, {10, 10, 151, 151}, 5},
  };
  for (const Case& c : cases) {
    const PictureFit_S fit = FitPicture(c.client, c.image);
    EXPECT_EQ(fit.picture, c.picture) << c.name;
    EXPECT_EQ(fit.border, c.border) << c.name;
  }
  // Each pair leaves no picture: a window used up by its margins, an image with a zero side, or
  // one so flat that its fitted height rounds to 0.
  for (auto [client, image] : {std::pair{QSize(20, 20), QSize(10, 10)}, std::pair{QSize(300, 200), QSize(0, 10)},
                               std::pair{QSize(300, 200), QSize(10, 0)}, std::pair{QSize(300, 200), QSize(100000, 1)}}) {
    EXPECT_TRUE(FitPicture(client, image).IsEmpty()) << client.width() << " " << image.width();
  }
}
