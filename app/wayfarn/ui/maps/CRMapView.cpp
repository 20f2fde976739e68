/*
 * Turns the calibration files of a folder into scanned maps and paints them into the current view.
 * Load reads each file, fits its points, keeps the longitudes and latitudes of two image corners
 * as the map's box and sorts the list for painting. SetView or SetViewSize has to come before
 * Draw, since Placement measures each box against the zoom model and view box they fill; until
 * then nothing is painted. DrawMap decodes a picture when it is first needed and keeps it, or
 * remembers the failure. Some rejected files leave a text in m_refusals, which stays there until
 * TakeRefusals or the next Load.
 */
#include "wayfarn/ui/maps/CRMapView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "wayfarn/RasterMapFile.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

QString FromU16(const std::u16string& text) { return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())); }

// Tells why the map of the file is left out: on standard error, and to the user through refusals.
void Refuse(QStringList* refusals, const QString& path, const QString& reason) {
  // The c_str() pointers lead into temporaries that live only to the end of this statement, so the
  // call cannot be split into stored pointers and a later use.
  const QString text =
      LangText(IDS_SCANNED_MAP_LEFT_OUT, {QDir::toNativeSeparators(path).toStdU16String().c_str(), reason.toStdU16String().c_str()});
  // The text goes in as an argument, not as the format, because a percent sign in a path would
  // otherwise be read as a format code.
  qWarning("Wayfarn: %s", qPrintable(text));
  if (refusals) refusals->append(text);
}

// A file that does not open gives no bytes and no refusal text; one whose size is over the limit
// gives a text as well.
std::optional<QByteArray> ReadBytes(const QString& path, QStringList* refusals) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  if (file.size() > CRMapView::kMaxCalibrationBytes) {
    Refuse(refusals, path,
           QStringLiteral("at %1 bytes it is too large for a calibration file (at most %2 bytes)")
               .arg(file.size())
               .arg(CRMapView::kMaxCalibrationBytes));
    return std::nullopt;
  }
  // Asks for one byte more than allowed, so a file that grew after the size check shows up as too
  // long instead of being cut off and parsed as if whole.
  QByteArray bytes = file.read(CRMapView::kMaxCalibrationBytes + 1);
  if (bytes.size() > CRMapView::kMaxCalibrationBytes) return std::nullopt;
  return bytes;
}

// The view borrows the array's memory, so the array must outlive it; both loaders hold theirs in a
// local for the whole call.
std::string_view View(const QByteArray& bytes) { return {bytes.constData(), static_cast<size_t>(bytes.size())}; }

// The map of a calibration read from a file of the folder; none when the image's header does not
// read or (with a stated size) gives another size.
std::unique_ptr<RasterMap_S> MakeMap(const QString& path, const std::optional<RasterMapFile_S>& file,
                                     QStringList* refusals) {
  if (!file) return nullptr;
  auto map = std::make_unique<RasterMap_S>();
  const QString folder = QFileInfo(path).absolutePath();
  map->imagePath = folder + QLatin1Char('/') + FromU16(file->imageName);
  // Only the image's header is needed here. An unreadable one gives an invalid size of -1 x -1,
  // which the check for sizes below 1 catches.
  const QSize size = QImageReader(map->imagePath).size();
  map->width = size.width();
  map->height = size.height();
  if (map->width < 1 || map->height < 1) return nullptr;
  if (file->width > 0 && (file->width != map->width || file->height != map->height)) return nullptr;
  for (const RasterCalPoint_S& point : file->points) map->calibration.AddPoint(point.x, point.y, point.lon, point.lat);
  // Two opposite corners are enough because the image is later stretched upright between them. If
  // either fails to convert, the map is refused.
  const bool fitted = map->calibration.PixelToCoordinate(0, 0, map->box.west, map->box.north) &&
                      map->calibration.PixelToCoordinate(map->width, map->height, map->box.east, map->box.south);
  if (!fitted || !CRMapView::HasSaneScale(map->box)) {
    Refuse(refusals, path, QStringLiteral("its calibration puts the image outside the world"));
    return nullptr;
  }
  return map;
}

}  // namespace

CRMapView& CRMapView::Instance() {
  static CRMapView layer;
  return layer;
}

QString CRMapView::Folder(const QString& dataFolder) {
  return QDir(dataFolder).filePath(QStringLiteral("etc/RasterMap/"));
}

std::unique_ptr<RasterMap_S> CRMapView::LoadGmi(const QString& path, QStringList* refusals) {
  const std::optional<QByteArray> bytes = ReadBytes(path, refusals);
  return bytes ? MakeMap(path, RasterMapFile::ReadGmi(View(*bytes)), refusals) : nullptr;
}

std::unique_ptr<RasterMap_S> CRMapView::LoadOziMap(const QString& path, QStringList* refusals) {
  const std::optional<QByteArray> bytes = ReadBytes(path, refusals);
  return bytes ? MakeMap(path, RasterMapFile::ReadOziMap(View(*bytes)), refusals) : nullptr;
}

QStringList CRMapView::TakeRefusals() { return std::exchange(m_refusals, {}); }

void CRMapView::Load(const QString& folder) {
  m_maps.clear();
  m_refusals.clear();
  const QDir dir(folder);
  // Pairs each file pattern with its static loader, so another format needs only one more entry.
  // The order of the entries also settles the order of equally coarse maps.
  const std::pair<const char*, std::unique_ptr<RasterMap_S> (*)(const QString&, QStringList*)> readers[] = {
      {"*.gmi", &CRMapView::LoadGmi}, {"*.map", &CRMapView::LoadOziMap}};
  for (const auto& [pattern, load] : readers) {
    for (const QString& name : dir.entryList({QString::fromLatin1(pattern)}, QDir::Files, QDir::Name)) {
      // Each new map goes in front, as the layer's list has always kept them.
      if (auto map = load(dir.filePath(name), &m_refusals)) m_maps.insert(m_maps.begin(), std::move(map));
    }
  }
  // The stable sort keeps the front-inserted order among equal scales. Equally coarse a.gmi, b.gmi
  // and c.map end up as c, b, a, so a is painted last and lies on top.
  std::stable_sort(m_maps.begin(), m_maps.end(),
                   [](const auto& a, const auto& b) { return DrawsBefore(*a, *b); });
}

// Only the spans are limited, not where the box lies, and the limits themselves pass: -180 to 180
// is exactly 360 degrees and is accepted.
bool CRMapView::HasSaneScale(const RasterBox_S& box) {
  const double corners[] = {box.west, box.north, box.east, box.south};
  if (!std::all_of(std::begin(corners), std::end(corners), [](double v) { return std::isfinite(v); })) return false;
  return std::abs(box.east - box.west) <= kWorldLonSpan && std::abs(box.north - box.south) <= kWorldLatSpan;
}

// With 10 degrees over 1000 pixels (0.01 each) against 1 degree over 1000 (0.001 each), the first
// map goes before the second. A map without a size goes before none, which also avoids dividing by
// zero.
bool CRMapView::DrawsBefore(const RasterMap_S& a, const RasterMap_S& b) {
  if (a.width == 0 || a.height == 0 || b.width == 0 || b.height == 0) return false;
  return (a.box.east - a.box.west) / a.width > (b.box.east - b.box.west) / b.width;
}

void CRMapView::SetView(const QWidget* window, const duCoordinate_C& center, int32_t level) {
  // Without a window the previous view stays in force.
  if (!window) return;
  SetViewSize(window->width(), window->height(), center, level);
}

void CRMapView::SetViewSize(int32_t width, int32_t height, const duCoordinate_C& center, int32_t level) {
  m_hasWindow = true;
  m_center = center;
  m_width = width;
  m_height = height;
  // The zoom model must have the new view before the corner pixels are converted, or m_view would
  // describe the old one.
  m_zoom.SetView(center.GetLon(), center.GetLat(), level, width, height);
  m_zoom.PixelToLonLat(0, 0, m_view.west, m_view.north);
  m_zoom.PixelToLonLat(width, height, m_view.east, m_view.south);
}

void CRMapView::Draw(QPainter& painter) {
  for (const auto& map : m_maps) DrawMap(painter, *map);
}

std::optional<QRect> CRMapView::Placement(const MapZoomModel& zoom, const RasterBox_S& view, const RasterMap_S& map) {
  if (map.width == 0 || map.height == 0) return std::nullopt;
  const RasterBox_S& box = map.box;
  // Drops maps beside the view before any pixels are computed; a box that merely touches the
  // view's edge counts as outside.
  if (box.west >= view.east || box.east <= view.west || box.north <= view.south || box.south >= view.north)
    return std::nullopt;
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  zoom.LonLatToPixel(box.west, box.north, x1, y1);
  zoom.LonLatToPixel(box.east, box.south, x2, y2);
  // The pixels saturate at the 32-bit range, so their differences need 64 bits.
  const int64_t dx = int64_t{x2} - x1, dy = int64_t{y2} - y1;
  // Both sides must be short for this to apply, so a strip of 4 x 200 pixels is still placed.
  if (dx < kMinPixels && dy < kMinPixels) return std::nullopt;
  // The whole-number division drops the fraction: an image 100 pixels wide may cover up to 3099
  // screen pixels (30), while 3100 gives 31 and is left out.
  if (dx / map.width > kMaxStretch || dy / map.height > kMaxStretch) return std::nullopt;
  constexpr int64_t kMax = std::numeric_limits<int32_t>::max();
  // QRect holds 32-bit numbers, and two saturated corners can lie up to 4294967295 apart, which
  // the casts below would not preserve.
  if (dx > kMax || dy > kMax || x1 + dx > kMax || y1 + dy > kMax) return std::nullopt;
  return QRect(x1, y1, static_cast<int>(dx), static_cast<int>(dy));
}

void CRMapView::DrawVisiblePart(QPainter& painter, const QImage& image, const QRect& target) {
  if (target.width() <= 0 || target.height() <= 0 || image.isNull()) return;
  const QRect area = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect()
                                           : QRect(QPoint(0, 0), QSize(painter.device()->width(), painter.device()->height()));
  const QRect visible = target.intersected(area);
  if (visible.isEmpty()) return;
  const double perX = static_cast<double>(image.width()) / target.width();
  const double perY = static_cast<double>(image.height()) / target.height();
  // The source is rounded outward to whole image pixels. For an image 100 wide on a target from
  // -500 with width 1000, perX is 0.1; if screen pixels 0 to 204 are visible, sx0 is 50 and sx1 is
  // 70.5 rounded up to 71. QRect's right() is the last pixel inside, hence the + 1.
  const int sx0 = std::max(0, static_cast<int>(std::floor((visible.left() - target.left()) * perX)));
  const int sy0 = std::max(0, static_cast<int>(std::floor((visible.top() - target.top()) * perY)));
  const int sx1 = std::min(image.width(), static_cast<int>(std::ceil((visible.right() + 1 - target.left()) * perX)));
  const int sy1 = std::min(image.height(), static_cast<int>(std::ceil((visible.bottom() + 1 - target.top()) * perY)));
  // The destination is computed back from the rounded source, not from the visible part, so image
  // pixels keep their place whatever the clip is. In the example above it starts at 0 and is 210
  // wide.
  const QRectF to(target.left() + sx0 / perX, target.top() + sy0 / perY, (sx1 - sx0) / perX, (sy1 - sy0) / perY);
  painter.drawImage(to, image, QRect(sx0, sy0, sx1 - sx0, sy1 - sy0));
}

void CRMapView::DrawMap(QPainter& painter, RasterMap_S& map) const {
  if (!m_hasWindow) return;
  // Placement comes before the decoding below, so a map that is out of view or too small costs no
  // image memory.
  const std::optional<QRect> target = Placement(m_zoom, m_view, map);
  if (!target || map.imageFailed) return;
  if (map.image.isNull()) {
    QImageReader reader(map.imagePath);
    map.image = reader.read();
    // The box was computed from the header's size, so a picture decoded to another size would not
    // fit its calibration.
    if (map.image.isNull() || map.image.width() != map.width || map.image.height() != map.height) {
      qWarning("Wayfarn: the scanned map image %s does not load: %s",
               qPrintable(QDir::toNativeSeparators(map.imagePath)), qPrintable(reader.errorString()));
      // A picture of the wrong size is let go as well, and the flag keeps later repaints from
      // reading the file again.
      map.image = QImage();
      map.imageFailed = true;
      return;
    }
  }
  DrawVisiblePart(painter, map.image, *target);
}
