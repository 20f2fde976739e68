/*
 * Tests a map layer that finds raster maps through the calibration files of a folder and draws
 * them into a view. Helpers write plain coloured images and calibration texts into a temporary
 * folder, so the colour of a drawn pixel tells which map supplied it. The files must exist before
 * the layer is constructed or Load is called, because that is when the folder is read. Placement,
 * DrawsBefore and DrawVisiblePart need no layer and are tested on boxes, sizes and images built in
 * memory.
 */
#include "wayfarn/ui/maps/CRMapView.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPainter>
#include <filesystem>
#include <memory>

#include "wayfarn/ui/maps/MapDrawList.h"
#include "QtAppTest.h"

namespace {

class CRMapViewTest : public testsupport::QtAppTest {
 protected:
  QString Folder() const { return QString::fromStdString(tempPath().string()); }
  // ASSERT_TRUE needs a function returning void and leaves only this helper, so the calling test
  // carries on after a failed save.
  void WriteImage(const char* name, int width, int height, const QColor& color) const {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(Folder() + QLatin1Char('/') + QString::fromLatin1(name)));
  }
  // Opened without the text flag, so line ends reach the file exactly as the test wrote them, be
  // they CR LF or LF.
  void WriteText(const char* name, const std::string& text) const {
    QFile file(Folder() + QLatin1Char('/') + QString::fromLatin1(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  // A map whose corners lie at the two pixels (plus half a pixel) of the zoom model.
  static RasterMap_S MapOver(const MapZoomModel& zoom, QPointF from, QPointF to, int width, int height) {
    // Only the pixel size and the box are filled in; the image stays null, which is enough for
    // Placement and DrawsBefore.
    RasterMap_S map;
    map.width = width;
    map.height = height;
    zoom.PixelToLonLat(from.x(), from.y(), map.box.west, map.box.north);
    zoom.PixelToLonLat(to.x(), to.y(), map.box.east, map.box.south);
    return map;
  }
  // The order is west, north, east, south. Passed as the visible area, it keeps a map from being
  // turned down merely for lying out of view.
  static RasterBox_S WholeWorld() { return {-180.0, 90.0, 180.0, -90.0}; }
  // The layer of the folder, with the warnings its loading gave.
  std::unique_ptr<CRMapView> LoadTelling(QStringList& warnings) const {
    // A Qt message handler is a plain function pointer, so the lambda cannot capture the list and
    // reaches it through this static. The handler applies to the whole process and records
    // messages of every type; the previous one is put back before the pointer is cleared.
    static QStringList* told = nullptr;
    told = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& text) { told->append(text); });
    auto layer = std::make_unique<CRMapView>(Folder());
    qInstallMessageHandler(previous);
    told = nullptr;
    return layer;
  }
  // The layer drawn into a white 400 x 300 view centred on 121 E, 23 N at level 8.
  static QImage DrawAroundTaiwan(CRMapView& layer) {
    QImage picture(400, 300, QImage::Format_RGB32);
    // A new QImage has undefined contents; white marks the pixels that no map covers.
    picture.fill(Qt::white);
    layer.SetViewSize(400, 300, duCoordinate_C(121.0, 23.0, 0.0), 8);
    QPainter painter(&picture);
    layer.Draw(painter);
    painter.end();
    return picture;
  }
};

}  // namespace

TEST_F(CRMapViewTest, LoadsTheFolderAndDrawsTheFinerMapOnTop) {
  // A coarse red map over 120..122 E, 22..24 N; a fine blue one over 120.5..121.5 E, 22.5..23.5 N.
  WriteImage("coarse.png", 200, 200, Qt::red);
  // A Border line gives north, west, south, east, whereas the point lines in wrong.gmi below give
  // pixel x, pixel y, longitude, latitude.
  WriteText("coarse.gmi", "Calibration data file\r\ncoarse.png\r\n200\r\n200\r\nBorder\r\n24;120;22;122\r\n");
  WriteImage("fine.png", 400, 400, Qt::blue);
  // The image path names a folder of another machine, yet the map must load: the file name is
  // looked up beside the calibration file. Point03 is blank and must not disturb the other two.
  WriteText("fine.map",
            "OziExplorer Map Data File Version 2.2\r\nFine\r\nC:\\Maps\\fine.png\r\n"
            "Point01,xy,0,0,in, deg,23, 30.0,N,120, 30.0,E, grid,,,,N\r\n"
            "Point02,xy,400,400,in, deg,22, 30.0,N,121, 30.0,E, grid,,,,N\r\n"
            "Point03,xy,     ,     ,in, deg,    ,        ,N,    ,        ,E, grid,,,,N\r\n");
  // Skipped: a stated width that is not the image's, and an image outside the folder.
  WriteImage("wrong.png", 1000, 100, Qt::green);
  WriteText("wrong.gmi", "Calibration data file\nwrong.png\n1024\n100\n0;0;120;24\n1000;100;122;22\n");
  WriteText("outside.gmi", "Calibration data file\n../coarse.png\n200\n200\n0;0;120;24\n200;200;122;22\n");

  CRMapView layer(Folder());
  ASSERT_EQ(layer.Maps().size(), 2u);
  EXPECT_EQ(layer.Maps()[0]->imagePath, Folder() + QStringLiteral("/coarse.png"));
  EXPECT_EQ(layer.Maps()[0]->width, 200);
  for (const auto& map : layer.Maps())
    EXPECT_TRUE(map->image.isNull()) << "no picture is read before it is shown";
  // Point01 ties pixel 0,0 to 23 degrees 30 minutes N and 120 degrees 30 minutes E, which gives a
  // north of 23.5 and a west of 120.5.
  EXPECT_NEAR(layer.Maps()[1]->box.west, 120.5, 1e-9);
  EXPECT_NEAR(layer.Maps()[1]->box.north, 23.5, 1e-9);

  // Drawing is what reads the images, so the check of the coarse map's own pixel has to come after
  // it. The view centre lies in both maps, and blue there shows that the fine one was painted
  // last.
  const QImage picture = DrawAroundTaiwan(layer);
  EXPECT_EQ(picture.pixelColor(200, 150), QColor(Qt::blue));
  EXPECT_EQ(layer.Maps()[0]->image.pixelColor(0, 0), QColor(Qt::red));
  int32_t x = 0, y = 0;
  // Repeats the view of DrawAroundTaiwan to find the pixel of a place inside the coarse map but
  // north and west of the fine one, where red must remain.
  MapZoomModel zoom;
  zoom.SetView(121.0, 23.0, 8, 400, 300);
  zoom.LonLatToPixel(120.25, 23.75, x, y);
  ASSERT_TRUE(QRect(0, 0, 400, 300).contains(x, y));
  EXPECT_EQ(picture.pixelColor(x, y), QColor(Qt::red));
}

TEST_F(CRMapViewTest, MapsTooSmallOrTooStretchedAreNotPlaced) {
  MapZoomModel zoom;
  zoom.SetView(10.0, 50.0, 12, 4000, 3000);
  // The stretch limit works on the whole-number quotient: 3100 screen pixels over 100 image pixels
  // give 31 and are refused, while 3099 give 30.99, cut to 30, and are drawn. The second case
  // shows that one side of 8 pixels is allowed if the other is longer.
  struct Case {
    QPointF from, to;
    int width;
    bool drawn;
  } cases[] = {
      {{100.5, 100.5}, {108.5, 108.5}, 8, false},   // 8 x 8 screen pixels
      {{100.5, 100.5}, {108.5, 112.5}, 8, true},    // 8 x 12
      {{0.5, 0.5}, {3100.5, 50.5}, 100, false},     // 31 screen pixels per image pixel
      {{0.5, 0.5}, {3099.5, 50.5}, 100, true},      // 30 in whole pixels
  };
  for (const Case& c : cases) {
    const RasterMap_S map = MapOver(zoom, c.from, c.to, c.width, 100);
    const std::optional<QRect> place = CRMapView::Placement(zoom, WholeWorld(), map);
    EXPECT_EQ(place.has_value(), c.drawn) << c.to.x() << "," << c.to.y();
  }
  // With an image width of zero there is no scale to work out, so the map gets no place and does
  // not sort ahead of another.
  RasterMap_S empty = MapOver(zoom, {0.5, 0.5}, {50.5, 50.5}, 0, 100);
  EXPECT_FALSE(CRMapView::Placement(zoom, WholeWorld(), empty));
  EXPECT_FALSE(CRMapView::DrawsBefore(empty, MapOver(zoom, {0.5, 0.5}, {50.5, 50.5}, 10, 10)));
}

TEST_F(CRMapViewTest, DrawsTheVisiblePartStretched) {
  // Four quadrants; the target is four times the device, so only the top-left quadrant and a
  // strip of its neighbours are on it.
  QImage image(8, 8, QImage::Format_RGB32);
  const QColor colors[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) image.setPixelColor(x, y, colors[(y / 4) * 2 + x / 4]);
  QImage picture(100, 100, QImage::Format_RGB32);
  picture.fill(Qt::white);
  QPainter painter(&picture);
  // Device pixel 50 is 120 pixels into the 320 wide target, so it shows image column 120 * 8 / 320
  // = 3, the last of the left half. The right half begins at device pixel 90.
  CRMapView::DrawVisiblePart(painter, image, QRect(-70, -70, 320, 320));
  painter.end();
  EXPECT_EQ(picture.pixelColor(50, 50), QColor(Qt::red));
  EXPECT_EQ(picture.pixelColor(99, 50), QColor(Qt::green));   // x 169 of 320: image x 4.2
  EXPECT_EQ(picture.pixelColor(50, 99), QColor(Qt::blue));
  EXPECT_EQ(picture.pixelColor(99, 99), QColor(Qt::yellow));
}

TEST_F(CRMapViewTest, CalibrationsWithAnAbsurdScaleAreRefusedByName) {
  // Two points one pixel apart that span the globe: the image would cover the world hundreds of
  // times, and its screen pixels overflow 32 bits.
  WriteImage("globe.png", 500, 400, Qt::red);
  WriteText("globe.gmi", "Calibration data file\nglobe.png\n500\n400\n0;0;-180;85\n1;1;180;-85\n");
  // The corner points are the image's own corners, but they span 720 degrees of longitude, twice
  // round the globe, so this is refused as well.
  WriteText("twice.gmi", "Calibration data file\nglobe.png\n500\n400\n0;0;-180;60\n500;400;540;-60\n");
  WriteImage("sane.png", 200, 200, Qt::blue);
  WriteText("sane.gmi", "Calibration data file\nsane.png\n200\n200\nBorder\n24;120;22;122\n");

  QStringList warnings;
  const std::unique_ptr<CRMapView> loaded = LoadTelling(warnings);
  CRMapView& layer = *loaded;

  ASSERT_EQ(layer.Maps().size(), 1u);
  EXPECT_EQ(layer.Maps()[0]->imagePath, Folder() + QStringLiteral("/sane.png"));
  ASSERT_EQ(warnings.size(), 2) << warnings.join(u'\n').toStdString();
  EXPECT_TRUE(warnings[0].contains(Folder() + QStringLiteral("/globe.gmi"))) << warnings[0].toStdString();
  EXPECT_TRUE(warnings[1].contains(Folder() + QStringLiteral("/twice.gmi"))) << warnings[1].toStdString();
}

TEST_F(CRMapViewTest, PlacementOfAMapBeyondThe32BitPixelRangeDoesNotOverflow) {
  MapZoomModel zoom;
  zoom.SetView(0.0, 0.0, MapZoomModel::kMaxLevel, 800, 600);
  RasterMap_S map;
  map.width = 1;
  map.height = 1;
  map.box = {-1.0e6, 1.0e6, 1.0e6, -1.0e6};
  EXPECT_FALSE(CRMapView::Placement(zoom, WholeWorld(), map));
  // A billion image pixels a side make the stretch a billion times smaller than before, and the
  // map must still get no place.
  map.width = 1000000000;
  map.height = 1000000000;
  EXPECT_FALSE(CRMapView::Placement(zoom, WholeWorld(), map)) << "wider than a QRect holds";
}

TEST_F(CRMapViewTest, AnOversizedCalibrationIsRefusedByNameAndAMapOutOfViewIsNeverRead) {
  WriteImage("far.png", 200, 200, Qt::red);
  // North -30, west -60, south -32, east -58: a valid map, but far from the view around 121 E, 23
  // N.
  WriteText("far.gmi", "Calibration data file\nfar.png\n200\n200\nBorder\n-30;-60;-32;-58\n");
  WriteImage("near.png", 200, 200, Qt::blue);
  WriteText("near.gmi", "Calibration data file\nnear.png\n200\n200\nBorder\n24;120;22;122\n");
  // A calibration file padded past any real one.
  WriteText("huge.map", "OziExplorer Map Data File Version 2.2\r\n" +
                            std::string(static_cast<size_t>(CRMapView::kMaxCalibrationBytes), ' '));

  QStringList warnings;
  const std::unique_ptr<CRMapView> loaded = LoadTelling(warnings);
  CRMapView& layer = *loaded;
  ASSERT_EQ(warnings.size(), 1) << warnings.join(u'\n').toStdString();
  EXPECT_TRUE(warnings[0].contains(Folder() + QStringLiteral("/huge.map"))) << warnings[0].toStdString();
  // The user is told too, once, with the file and the reason.
  const QStringList refused = layer.TakeRefusals();
  ASSERT_EQ(refused.size(), 1);
  EXPECT_TRUE(refused[0].contains(Folder() + QStringLiteral("/huge.map"))) << refused[0].toStdString();
  EXPECT_TRUE(refused[0].contains(QStringLiteral("too large"))) << refused[0].toStdString();
  // Taking the refusals empties the list, so a second call has nothing to report.
  EXPECT_TRUE(layer.TakeRefusals().isEmpty());
  ASSERT_EQ(layer.Maps().size(), 2u);

  const QImage picture = DrawAroundTaiwan(layer);
  EXPECT_EQ(picture.pixelColor(200, 150), QColor(Qt::blue));
  // Both maps are loaded, but only the one in view has its picture read; the far one must still
  // hold a null image after drawing.
  for (const auto& map : layer.Maps())
    EXPECT_EQ(map->image.isNull(), map->imagePath.endsWith(QStringLiteral("far.png")))
        << map->imagePath.toStdString();
}

// A load in place of an earlier one keeps nothing of it: neither its maps nor its refusals.
TEST_F(CRMapViewTest, ALoadOfAnotherFolderReplacesTheMapsAndTheRefusals) {
  WriteImage("near.png", 200, 200, Qt::blue);
  WriteText("near.gmi", "Calibration data file\nnear.png\n200\n200\nBorder\n24;120;22;122\n");
  WriteText("huge.map", "OziExplorer Map Data File Version 2.2\r\n" +
                            std::string(static_cast<size_t>(CRMapView::kMaxCalibrationBytes), ' '));
  CRMapView layer(Folder());
  ASSERT_EQ(layer.Maps().size(), 1u);
  // The refusal is only looked at here, not taken, so it is still pending when the second load
  // begins.
  ASSERT_TRUE(layer.HasRefusals());

  const QString other = Folder() + QStringLiteral("/other");
  ASSERT_TRUE(QDir().mkpath(other));
  WriteImage("other/far.png", 200, 200, Qt::red);
  WriteText("other/far.gmi", "Calibration data file\nfar.png\n200\n200\nBorder\n-30;-60;-32;-58\n");
  // The new folder lies inside the first and holds one sound map, so a leftover map would make the
  // count two and a leftover refusal would still show.
  layer.Load(other);
  ASSERT_EQ(layer.Maps().size(), 1u);
  EXPECT_EQ(layer.Maps()[0]->imagePath, other + QStringLiteral("/far.png"));
  EXPECT_FALSE(layer.HasRefusals());
}
