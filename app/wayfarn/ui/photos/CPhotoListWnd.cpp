/*
 * Paints the strip from the photo manager's list and current photo, and turns a left click into a
 * signed number of cells. The widget holds no selection of its own: a paint and a click both look
 * up the current photo anew and build a PhotoStripGeometry_C from the same size and index, so they
 * agree on where the cells lie. Pictures come from a cache that paintEvent fills as cells come
 * into view.
 */
#include "wayfarn/ui/photos/CPhotoListWnd.h"

#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/PaintFrame.h"
#include "wayfarn/PhotoStripGeometry.h"
#include "WaitCursor.h"

namespace {

const QColor kFrameColor(0, 158, 255);
constexpr int kFrameWidth = 2;

// The index of the photo in the time-sorted list, or -1.
int IndexOf(const std::vector<std::unique_ptr<CPhoto>>& photos, const CPhoto* photo) {
  // Compares addresses only, so the photo passed in is not read.
  const auto found =
      std::find_if(photos.begin(), photos.end(), [photo](const auto& held) { return held.get() == photo; });
  return found == photos.end() ? -1 : static_cast<int>(found - photos.begin());
}

}  // namespace

// With this attribute Qt does not erase the background, so paintEvent must fill the whole
// rectangle before any of its returns.
CPhotoListWnd::CPhotoListWnd(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

QImage CPhotoListWnd::FindOrMakeThumbnail(const CPhoto& photo) {
  const auto found = m_thumbnails.find(photo.GetSourcePath());
  if (found != m_thumbnails.end()) return found->second;
  QImageReader reader(QString::fromStdU16String(photo.GetWorkingPath()));
  // The pixels stay as stored, in the same orientation as the size that reader.size() reports for
  // the scaling below.
  reader.setAutoTransform(false);
  const QSize size = PhotoStripGeometry_C(this->size()).ThumbnailSize(reader.size());
  QImage thumbnail;
  if (!size.isEmpty()) {
    reader.setScaledSize(size);
    thumbnail = reader.read();
  }
  // A null image is cached too; otherwise an unreadable file would be opened again at every
  // repaint.
  m_thumbnails.emplace(photo.GetSourcePath(), thumbnail);
  return thumbnail;
}

void CPhotoListWnd::DropThumbnail(const CPhoto& photo) { m_thumbnails.erase(photo.GetSourcePath()); }

void CPhotoListWnd::ClearThumbnails() {
  m_thumbnails.clear();
  Redraw();
}

bool CPhotoListWnd::HasThumbnail(const CPhoto& photo) const {
  return m_thumbnails.count(photo.GetSourcePath()) != 0;
}

void CPhotoListWnd::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  CPhotoManager& manager = CPhotoManager::GetInstance();
  const CPhoto* current = manager.GetCurrentPhoto();
  if (current == nullptr) {
    painter.fillRect(rect(), palette().color(QPalette::Window));
    return;
  }
  painter.fillRect(rect(), Qt::black);
  const auto& photos = manager.Photos();
  const int centre = IndexOf(photos, current);
  if (centre < 0) return;
  const PhotoStripGeometry_C geometry(size(), centre);
  if (!geometry.HasCells()) return;
  WaitCursor wait;
  const int inset = PhotoStripGeometry_C::kCurrentInset;
  const QImage thumbnail = FindOrMakeThumbnail(*current);
  const QRect picture =
      PhotoStripGeometry_C::CentredIn(geometry.Cell(0).adjusted(inset, inset, -inset, -inset), thumbnail.size());
  painter.drawImage(picture.topLeft(), thumbnail);
  PaintFrame(painter, picture, kFrameWidth, kFrameColor);
  const int count = static_cast<int>(photos.size());
  const int neighbour = PhotoStripGeometry_C::kNeighbourInset;
  for (int i = 1; i <= geometry.CellsAfter(); ++i) {
    // Works outwards in pairs. With the current photo at index 1 of 4, i = 2 gives -1, which is
    // skipped, and 3, which is drawn; so one side can run out while the other goes on.
    for (int offset : {-i, i}) {
      const int index = centre + offset;
      if (index < 0 || index >= count) continue;
      const QImage image = FindOrMakeThumbnail(*photos[static_cast<size_t>(index)]);
      const QRect cell = geometry.Cell(offset).adjusted(neighbour, neighbour, -neighbour, -neighbour);
      painter.drawImage(PhotoStripGeometry_C::CentredIn(cell, image.size()).topLeft(), image);
    }
  }
}

void CPhotoListWnd::mousePressEvent(QMouseEvent* event) {
  QWidget::mousePressEvent(event);
  CPhotoManager& manager = CPhotoManager::GetInstance();
  if (event->button() != Qt::LeftButton || manager.GetCurrentPhoto() == nullptr) return;
  const int current = IndexOf(manager.Photos(), manager.GetCurrentPhoto());
  // The cells as painted: a strip whose current photo has few before it starts at the first.
  const PhotoStripGeometry_C geometry(size(), current < 0 ? PhotoStripGeometry_C::kCentred : current);
  emit clicked(geometry.ClickStep(event->position().toPoint().x()));
}

// An accepted event is not passed on to the parent widget.
void CPhotoListWnd::wheelEvent(QWheelEvent* event) { event->accept(); }
