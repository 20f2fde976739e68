#pragma once

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "wayfarn/ui/maps/CMapDraw.h"
#include "MapCalibration.h"
#include "MapZoomModel.h"

// A geographic box: the longitudes of its west and east sides and the latitudes of its north and
// south sides.
struct RasterBox_S {
  double west = 0.0;
  double north = 0.0;
  double east = 0.0;
  double south = 0.0;
};

// One loaded scanned map: its calibration, its image and the box of the image's corners (pixel
// (0, 0) north-west, pixel (width, height) south-east). The size comes from the image file's
// header; the picture itself is read the first time the map is drawn.
struct RasterMap_S {
  MapCalibration calibration;
  QString imagePath;
  QImage image;              // null until drawn
  bool imageFailed = false;  // the file did not decode: not tried again
  int32_t width = 0;
  int32_t height = 0;
  RasterBox_S box;
};

// The raster map layer: the scanned maps of the raster folder, each drawn stretched to its place
// in the map window's view, coarse maps first and finer ones over them. The process-wide layer is
// empty until the program's start loads it from "etc/RasterMap/" of the start's user data folder,
// so that each start reads the folder afresh; a file that cannot be read, names an image outside
// the folder or one that does not load, or gives fewer than two points is passed over.
class CRMapView : public CMapDraw {
 public:
  // A map is left out when it would be under this many pixels both ways...
  static constexpr int32_t kMinPixels = 10;
  // ... or when one image pixel would cover more than this many screen pixels.
  static constexpr int32_t kMaxStretch = 30;
  static constexpr double kWorldLonSpan = 360.0;
  static constexpr double kWorldLatSpan = 180.0;
  // A calibration file is a page of text: a larger one is refused unread, with a warning naming it
  // (also one for the user, TakeRefusals).
  static constexpr qint64 kMaxCalibrationBytes = 1 << 20;

  static CRMapView& Instance();
  // The scanned maps' folder in a user data folder.
  static QString Folder(const QString& dataFolder);

  CRMapView() = default;
  explicit CRMapView(const QString& folder) { Load(folder); }

  // Loads the maps of the folder in place of those held, with its refusals in place of those not
  // taken: "*.gmi" files, then "*.map" files, each in name order.
  void Load(const QString& folder);

  void SetView(const QWidget* window, const duCoordinate_C& center, int32_t level) override;
  // The view of a window of that size.
  void SetViewSize(int32_t width, int32_t height, const duCoordinate_C& center, int32_t level);
  void Draw(QPainter& painter) override;

  // The map from a calibration file's text; none when the file is refused. A refusal of an
  // oversized file or a scale beyond the world is appended to refusals as a text naming the file.
  static std::unique_ptr<RasterMap_S> LoadGmi(const QString& path, QStringList* refusals = nullptr);
  static std::unique_ptr<RasterMap_S> LoadOziMap(const QString& path, QStringList* refusals = nullptr);
  // The refusals of the folder's loading not yet taken, one text per file; taking empties them.
  QStringList TakeRefusals();
  bool HasRefusals() const { return !m_refusals.isEmpty(); }
  // Coarse maps first: a before b when a's longitude span per image pixel is strictly larger.
  static bool DrawsBefore(const RasterMap_S& a, const RasterMap_S& b);
  // False for a box that is not finite or spans more than the world: a calibration with such a
  // scale is refused, with a warning naming its file.
  static bool HasSaneScale(const RasterBox_S& box);
  // Where the map goes in the view: its screen rectangle, none when it is not drawn.
  static std::optional<QRect> Placement(const MapZoomModel& zoom, const RasterBox_S& view, const RasterMap_S& map);
  // Draws the part of the image that falls into the painter's clip (or device), stretched so that
  // the whole image would fill the target.
  static void DrawVisiblePart(QPainter& painter, const QImage& image, const QRect& target);

  const std::vector<std::unique_ptr<RasterMap_S>>& Maps() const { return m_maps; }
  const RasterBox_S& ViewBox() const { return m_view; }

 private:
  void DrawMap(QPainter& painter, RasterMap_S& map) const;

  MapZoomModel m_zoom;
  duCoordinate_C m_center;
  std::vector<std::unique_ptr<RasterMap_S>> m_maps;
  QStringList m_refusals;
  bool m_hasWindow = false;
  int32_t m_width = 0;
  int32_t m_height = 0;
  RasterBox_S m_view;
};
