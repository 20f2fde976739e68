/*
 * Paints the photo pages into images and compares single pixels with expected colours. The photos
 * are plain red and the background black, so a pixel tells picture, white border and background
 * apart. Each test makes a photo current in the shared manager, and the viewer and the strip draw
 * from there. The viewer shows a picture only after its worker has decoded it, so a test of the
 * picture paints, waits and paints again. The last test takes files with damaged EXIF data through
 * all three pages.
 */
#include <QImage>

#include "wayfarn/ui/photos/CImgViewer.h"
#include "wayfarn/ui/photos/CPhotoListWnd.h"
#include "wayfarn/ui/photos/CPhotoPropGridWnd.h"
#include "wayfarn/ui/photos/tests/PhotoPagesFixture.h"
#include "wayfarn/PhotoStripGeometry.h"

namespace {

struct Probe {
  QPoint at;
  QRgb colour;
};

const QRgb kRed = qRgb(255, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

// Whether the pixel is near the colour (the photos are JPEG files).
bool Near(QRgb pixel, QRgb colour) {
  // The bound is strict on each channel: against pure red, a red value of 216 differs by 39 and
  // passes, while 215 differs by 40 and fails.
  return std::abs(qRed(pixel) - qRed(colour)) < 40 && std::abs(qGreen(pixel) - qGreen(colour)) < 40 &&
         std::abs(qBlue(pixel) - qBlue(colour)) < 40;
}

}  // namespace

class PhotoPaintTest : public PhotoPagesFixture {
 protected:
  QImage Paint(QWidget& widget, QSize size) {
    widget.resize(size);
    // grab renders the widget without showing it, at the size set just before.
    return widget.grab().toImage();
  }
};

TEST_F(PhotoPaintTest, TheViewerFitsThePictureWithItsBorder) {
  struct Case {
    const char* name;
    QSize photo;
    QSize client;
    std::vector<Probe> probes;
  };
  // The margin of 10 leaves 400 x 300 of a 420 x 320 client. The first photo scales to exactly
  // that, so it covers 10 to 409 across, with a 5-pixel border at 5 to 9 and 410 to 414. The
  // portrait scales to 225 x 300; (420 - 225) / 2 = 97.5 puts its left edge at 98 and its last
  // column at 322. In the third case 100 x 100 is enlarged to 150 x 150, and its border takes only
  // columns 8 and 9.
  const Case cases[] = {
      {"4000 x 3000 fills the area less the margin",
       {4000, 3000},
       {420, 320},
       {{{10, 10}, kRed}, {{409, 309}, kRed}, {{9, 9}, kWhite}, {{5, 5}, kWhite}, {{4, 4}, kBlack},
        {{410, 310}, kWhite}, {{414, 314}, kWhite}, {{415, 315}, kBlack}}},
      {"a portrait photo is centred across",
       {3000, 4000},
       {420, 320},
       {{{98, 160}, kRed}, {{322, 160}, kRed}, {{97, 160}, kWhite}, {{93, 160}, kWhite}, {{92, 160}, kBlack},
        {{323, 160}, kWhite}, {{328, 160}, kBlack}, {{200, 10}, kRed}}},
      {"150 pixels or less get a 2-pixel border",
       {100, 100},
       {170, 170},
       {{{10, 80}, kRed}, {{9, 80}, kWhite}, {{8, 80}, kWhite}, {{7, 80}, kBlack}}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // The counter keeps the file names apart, since the photos of earlier cases stay in the
    // folder.
    CPhoto* photo = AddPainted("p" + std::to_string(n++) + ".jpg", c.photo, Qt::red);
    ASSERT_NE(photo, nullptr);
    photos().SetCurrentPhoto(photo);
    CImgViewer viewer;
    viewer.SetBackColor(Qt::black);
    // The first paint decodes nothing: the viewer's worker does, and the paint after shows it.
    const QPoint centre(c.client.width() / 2, c.client.height() / 2);
    // The centre lies inside the picture in all three cases, so black there means that the picture
    // is not drawn yet.
    EXPECT_TRUE(Near(Paint(viewer, c.client).pixel(centre), kBlack)) << c.name;
    // Stops the test on a timeout, because the probes mean nothing without a decoded picture.
    ASSERT_TRUE(waitFor([&] { return !photo->CachedImageIfReady().isNull(); })) << c.name;
    const QImage image = Paint(viewer, c.client);
    for (const Probe& probe : c.probes) {
      const QRgb pixel = image.pixel(probe.at);
      EXPECT_TRUE(Near(pixel, probe.colour)) << c.name << " at " << probe.at.x() << "," << probe.at.y() << ": "
                                             << std::hex << pixel;
    }
  }
}

// The sizes are chosen so that the margins use up the room: 20 - 2 * 10 leaves the viewer nothing,
// a width of 15 gives -5, and 4 - 2 * 2 leaves the strip nothing in height or in width.
TEST_F(PhotoPaintTest, WithNothingToDrawOnlyTheBackgroundShows) {
  CPhoto* photo = AddPainted("small.jpg", {40, 30}, Qt::red);
  ASSERT_NE(photo, nullptr);
  photos().SetCurrentPhoto(photo);
  // The viewer's margin is 10 pixels on each side, the strip's 2.
  for (QSize client : {QSize(20, 20), QSize(15, 300), QSize(1, 1)}) {
    CImgViewer viewer;
    viewer.SetBackColor(Qt::black);
    const QImage image = Paint(viewer, client);
    EXPECT_TRUE(Near(image.pixel(client.width() / 2, client.height() / 2), kBlack)) << client.width();
  }
  for (QSize client : {QSize(300, 4), QSize(4, 83), QSize(1, 1)}) {
    CPhotoListWnd strip;
    const QImage band = Paint(strip, client);
    EXPECT_TRUE(Near(band.pixel(client.width() / 2, client.height() / 2), kBlack)) << client.width();
    // With no room in a cell there is no thumbnail either, even though the photo itself is good.
    EXPECT_TRUE(strip.FindOrMakeThumbnail(*photo).isNull()) << client.width();
  }
}

// Two photos on a strip of room for six: the strip starts with the first photo at its left end
// (no black gap before it) whichever is current, and is black after the last.
TEST_F(PhotoPaintTest, TheStripStartsAtTheFirstPhotoAndIsBlackAfterTheLast) {
  const std::vector<CPhoto*> list = {AddPainted("a.jpg", {400, 300}, Qt::red), AddPainted("b.jpg", {400, 300}, Qt::red)};
  CPhotoListWnd strip;
  const QSize client(700, 83);
  const int y = client.height() / 2;
  for (int current = 0; current < static_cast<int>(list.size()); ++current) {
    photos().SetCurrentPhoto(photos().Photos()[static_cast<size_t>(current)].get());
    const QImage band = Paint(strip, client);
    // Cells are numbered from the current photo. With the second photo current (1), the first
    // photo is Cell(-1), the second Cell(0), and Cell(1) is the first one without a photo.
    const PhotoStripGeometry_C geometry(client, current);
    const QRect first = geometry.Cell(-current);
    EXPECT_EQ(first.left(), 0) << current;
    EXPECT_TRUE(Near(band.pixel(first.center().x(), y), kRed)) << current;
    EXPECT_TRUE(Near(band.pixel(geometry.Cell(1 - current).center().x(), y), kRed)) << current;
    EXPECT_TRUE(Near(band.pixel(geometry.Cell(2 - current).center().x(), y), kBlack)) << current;
  }
}

TEST_F(PhotoPaintTest, CorruptExifFilesNeitherHangNorCrashThePages) {
  CPhotoListWnd strip;
  strip.resize(600, 83);
  CImgViewer viewer;
  viewer.SetBackColor(Qt::black);
  CPhotoPropGridWnd grid;
  for (const char* name : {"infinite_loop_exif.jpg", "huge_tag_exif.jpg", "max_uint32_exif.jpg"}) {
    const std::filesystem::path path = Copy(name, name);
    // The manager may refuse the file; the pages then meet it only as a photo of their own.
    CPhoto* held = photos().AddPhotoFile(path.u16string());
    // Made straight from the path, so the pages are given the damaged file whether or not the
    // manager took it.
    CPhoto own(path.u16string(), 0, 0, nullptr, nullptr);
    CPhoto& photo = held != nullptr ? *held : own;
    photos().SetCurrentPhoto(&photo);
    strip.FindOrMakeThumbnail(photo);
    EXPECT_TRUE(strip.HasThumbnail(photo)) << name;
    EXPECT_FALSE(strip.grab().isNull()) << name;
    const QImage picture = Paint(viewer, {300, 200});
    // The margin is 10 and the border at most 5 pixels wide, so (2, 2) is background whether or
    // not the picture could be decoded.
    EXPECT_TRUE(Near(picture.pixel(2, 2), kBlack)) << name;
    grid.ShowPhoto(&photo);
    // Row 4 must agree with the flash state that the photo itself reports.
    EXPECT_EQ(grid.Value(4).toStdString(), photo.IsFlashFired() ? "Yes" : "No") << name;
    // `own` dies at the end of this pass, so the manager must let go of it first.
    photos().SetCurrentPhoto(nullptr);
    // Leaves no thumbnail behind, so HasThumbnail in the next pass speaks for the next file; the
    // next `own` may sit at the same address.
    strip.ClearThumbnails();
  }
}
