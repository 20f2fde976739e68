/*
 * Turns mouse, key, resize and print events into changes of a map view and paints the result. The
 * zoom model holds the centre, level and size; zooming and panning write to it, and RepaintView
 * marks the cached frame stale so that the next paintEvent rebuilds it through PaintRect. A press
 * sets the edit state, moves update the pan offset or the box, and the release picks one outcome
 * from the mode flags. The path reads the view through PathView, so both share one pixel mapping.
 * A canvas has to be created or loaded first, since PaintRect draws nothing without one.
 */
#include "AreaMapWnd_V.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStyle>

#include "AreaMapGeometry.h"
#include "LangText.h"
#include "MapPathPainter.h"
#include "SheetPrint.h"
#include "XMessageBox.h"
#include "vrkLinkOps.h"
#include "vrkProject.h"

namespace {

MapPixel_S ToPixel(const QPoint& point) { return {point.x(), point.y()}; }
QPoint ToQPoint(const MapPixel_S& pixel) { return {pixel.x, pixel.y}; }
// QRect takes an inclusive bottom-right corner while MapPixelRect_S ends one past it, hence the 1
// taken off: {0, 0, 10, 5} becomes the corners (0, 0) and (9, 4), still 10 by 5 pixels.
QRect ToQRect(const MapPixelRect_S& rect) {
  return QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1));
}
// Adds the width to the left edge because QRect::right() is one less than that sum. A 10 by 5
// rectangle at (0, 0) gives right 10 and bottom 5, so a trip through ToQRect and back keeps the
// size.
MapPixelRect_S ToPixelRect(const QRect& rect) {
  return {rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height()};
}

// The normalised rectangle between two points; right and bottom are the larger coordinates.
QRect BoxBetween(const QPoint& a, const QPoint& b) {
  // The direction of the drag does not matter: (30, 40) to (10, 20) gives left 10, top 20 and a
  // size of 20 by 20.
  const MapPixelRect_S box = AreaMapGeometry::NormalizedRect(ToPixel(a), ToPixel(b));
  return QRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

// The message with its first "%s" replaced by the path; the path is inserted as it stands.
QString FillPath(const QString& message, const QString& path) {
  QString text = message;
  const qsizetype at = text.indexOf(QLatin1String("%s"));
  // indexOf gives -1 when the message has no placeholder, and the text then goes back unchanged.
  if (at >= 0) text.replace(at, 2, path);
  return text;
}

// Asked before a box is fitted, so that invalid corners do not reach the zoom model.
bool IsValidArea(const duGeoRect_C& rect) { return rect.GetMin().IsValid() && rect.GetMax().IsValid(); }

// The last background image that failed to load, and whether its warning was shown, for the whole
// process.
struct ImageFailure_S {
  QString path;
  bool known = false;
  bool messageShown = false;
};
// A function-local static is built on first use and outlives the single window, so a failure met
// in one view is still known in the next.
ImageFailure_S& ImageFailure() {
  static ImageFailure_S failure;
  return failure;
}

}  // namespace

// The view as its path sees it.
class AreaMapWnd_V::PathView : public MapPathView_I {
 public:
  // Keeps a reference to the view that owns it, so its answers follow the view's current zoom, map
  // and project instead of copies.
  explicit PathView(AreaMapWnd_V& view) : m_view(view) {}
  MapPixel_S CoordinateToPixel(const duCoordinate_C& coordinate) const override {
    return ToPixel(m_view.CoordinateToPixel(coordinate));
  }
  duCoordinate_C PixelToCoordinate(const MapPixel_S& pixel) const override {
    return m_view.PixelToCoordinate(ToQPoint(pixel));
  }
  int32_t GetZoomLevel() const override { return m_view.m_zoom.GetZoomLevel(); }
  vrkMap_C* GetMap() const override { return m_view.m_map; }
  vrkLayoutHost_C* GetProject() const override { return m_view.m_project; }
  bool ShowSegmentMarkers() const override { return m_view.ShowSegmentMarkers(); }

 private:
  AreaMapWnd_V& m_view;
};

AreaMapWnd_V::CInnerToolControlBar::CInnerToolControlBar(QWidget* parent) : QToolBar(parent) {
  setMovable(false);
  setFloatable(false);
  // An empty strip in front moves every button that follows 5 pixels to the right; the spacing
  // after it counts toward the 5.
  auto* shift = new QWidget(this);
  // The strip gets what the style's spacing leaves of the shift: a spacing of 3 gives a width of
  // 2, and a spacing of 5 or more gives 0 instead of a negative width.
  shift->setFixedWidth(
      std::max(0, kButtonShift - style()->pixelMetric(QStyle::PM_ToolBarItemSpacing, nullptr, this)));
  addWidget(shift);
}

// The class declares m_pathView before m_path, so the object exists when m_path takes its
// reference and is destroyed after it. Keep that order in the declaration.
AreaMapWnd_V::AreaMapWnd_V(QWidget* parent)
    : QWidget(parent), m_pathView(std::make_unique<PathView>(*this)), m_path(*m_pathView) {
  // Qt no longer erases the widget before painting, so paintEvent must cover the full area; the
  // frame, as large as the widget, does that.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Without a focus policy that accepts clicks the widget would not receive the arrow, Delete and
  // Enter keys.
  setFocusPolicy(Qt::StrongFocus);
  setCursor(Qt::ArrowCursor);
  m_skin.load(QStringLiteral(":/views/SelectionSkin.png"));
  // A virtual call inside a constructor runs this class's version, so a subclass with its own
  // ResetView has to call it from its own constructor.
  ResetView();
}

// Defined here because the unique_ptr needs the complete PathView to delete it, and the header
// only declares that class.
AreaMapWnd_V::~AreaMapWnd_V() = default;

// Drops the canvas, map, path and edit objects together with the pending modes. The project and
// the zoom model are left as they are.
void AreaMapWnd_V::ResetView() {
  m_path.Reset();
  m_canvas = QImage();
  m_panOffset = QPoint();
  m_viewChanged = m_zoomBoxMode = m_selectBoxMode = false;
  m_editClickPending = m_pathPlacement = m_pathPointDragPending = m_dragStarted = false;
  m_panMoved = m_rubberBandDrawn = false;
  m_selectionBox = QRect();
  m_editState = kEditNone;
  m_editObject = nullptr;
  m_editLine = nullptr;
  m_map = nullptr;
  m_halftone = true;
  m_frameValid = false;
}

void AreaMapWnd_V::ZoomInStep() { ZoomIn(); }
void AreaMapWnd_V::CreateToolbar() {}
// The default ignores the point and rebuilds the whole frame, so feedback at the old place
// disappears in the same step.
void AreaMapWnd_V::DrawDragFeedback(const QPoint&) { RepaintView(); }
bool AreaMapWnd_V::OnEditClick(const QPoint*) { return false; }
void AreaMapWnd_V::BeforeZoomOut() {}
bool AreaMapWnd_V::OnEnterKey() { return false; }
void AreaMapWnd_V::InitAfterCreate() {}

AreaMapWnd_V::CInnerToolControlBar* AreaMapWnd_V::CreateInnerToolBar() {
  // The bar is a child of this widget, so Qt deletes it along with the view.
  if (!m_toolBar) m_toolBar = new CInnerToolControlBar(this);
  return m_toolBar;
}

// ---- Geometry

void AreaMapWnd_V::UpdateMapRect(const QRect* fallback) {
  QRect rect = this->rect();
  if ((rect.width() == 0 || rect.height() == 0) && fallback) rect = *fallback;
  // setTop moves the top edge and leaves the bottom, so the height shrinks by the bar: 600 pixels
  // under a 30-pixel bar leave 570.
  rect.setTop(rect.top() + ToolBarHeight());
  m_mapRect = rect;
  // Centre and level are handed back unchanged; the call is there to give the model the new size.
  m_zoom.SetView(m_zoom.GetCenterLon(), m_zoom.GetCenterLat(), m_zoom.GetZoomLevel(), rect.width(),
                 rect.height());
  m_viewChanged = true;
}

duCoordinate_C AreaMapWnd_V::PixelToCoordinate(const QPoint& point) const {
  double lon = 0.0, lat = 0.0;
  m_zoom.PixelToLonLat(point.x(), point.y(), lon, lat);
  return duCoordinate_C(lon, lat, kUnsetCoordinate);
}

QPoint AreaMapWnd_V::CoordinateToPixel(const duCoordinate_C& coordinate) const {
  int32_t x = 0, y = 0;
  m_zoom.LonLatToPixel(coordinate.GetLon(), coordinate.GetLat(), x, y);
  return QPoint(x, y);
}

duGeoRect_C AreaMapWnd_V::PixelRectToArea(const QRect& rect) const {
  const MapPixelRect_S r = ToPixelRect(rect);
  // The corners go in as left-bottom, left-top, right-top, right-bottom, the order in which
  // AreaToPixelQuad returns them. The edges are one past the last pixel, so a canvas 1000 wide is
  // measured at pixel 1000, not 999.
  return duGeoRect_C(PixelToCoordinate({r.left, r.bottom}), PixelToCoordinate({r.left, r.top}),
                     PixelToCoordinate({r.right, r.top}), PixelToCoordinate({r.right, r.bottom}));
}

void AreaMapWnd_V::AreaToPixelQuad(const duGeoRect_C& area, QPoint corners[4]) const {
  for (int i = 0; i < 4; ++i) corners[i] = CoordinateToPixel(area.GetCorner(i));
}

bool AreaMapWnd_V::GetImageArea(duGeoRect_C& area) const {
  if (m_canvas.isNull()) {
    // Overwrites the caller's area on failure too, so no earlier value is left to be mistaken for
    // a result.
    area = duGeoRect_C();
    return false;
  }
  area = PixelRectToArea(m_canvas.rect());
  return true;
}

// ---- Map and canvas

void AreaMapWnd_V::SetMap(vrkMap_C* map) {
  m_map = map;
  // Another kind of map keeps the previous centre and level until a later call moves the view.
  if (vrkMap::IsGlobal(map)) FitToMap();
}

// Chooses the level from the map's box and centres on the midpoint of its corners, so longitudes
// 10 and 14 give 12. With an invalid box it returns false and leaves the zoom model alone, though
// the map's size has been set by then.
bool AreaMapWnd_V::FitToMap() {
  vrkMap::SetSize(m_map, 1000, 1000, false);
  duGeoRect_C area;
  // The global map's box is the project's, brought up to date first: tracks added since it was
  // computed (an import) widen it.
  if (m_project && vrkMap::IsGlobal(m_map)) m_project->GetBoundingBox(area);
  vrkMap::GetGeoRect(m_map, area);
  if (!IsValidArea(area)) return false;
  const int32_t level =
      MapZoomModel::FitZoom(area.GetMin().GetLon(), area.GetMax().GetLon(), area.GetMin().GetLat(),
                            area.GetMax().GetLat(), m_mapRect.width(), m_mapRect.height());
  m_zoom.SetView((area.GetMin().GetLon() + area.GetMax().GetLon()) / 2.0,
                 (area.GetMin().GetLat() + area.GetMax().GetLat()) / 2.0, level, m_mapRect.width(),
                 m_mapRect.height());
  // The map's size was changed above, so an existing canvas is made again to match. CreateCanvas
  // also calls OnViewChanged; without a canvas that call does not happen here.
  if (!m_canvas.isNull()) CreateCanvas();
  return true;
}

// Takes its size from the map and writes the size obtained back to it. A width or height of zero
// or less gives a null image and the result false, and PaintRect then paints nothing.
bool AreaMapWnd_V::CreateCanvas() {
  int32_t width = 0, height = 0;
  vrkMap::GetSize(m_map, width, height);
  m_canvas = QImage(std::max(width, 0), std::max(height, 0), QImage::Format_ARGB32);
  if (!m_canvas.isNull()) m_canvas.fill(kBlankCanvasColor);
  m_panOffset = QPoint();
  vrkMap::SetSize(m_map, m_canvas.width(), m_canvas.height(), false);
  m_viewChanged = true;
  m_frameValid = false;
  OnViewChanged();
  return !m_canvas.isNull();
}

void AreaMapWnd_V::ShowImageError(const QString& text, const QString& caption) {
  XMessageBox(this, text.toStdU16String().c_str(), caption.toStdU16String().c_str(),
              XMB::kOk | XMB::kIconExclamation);
}

// Replaces the canvas by the image at the path. With skipKnownFailure set, the path that failed
// last is not read again, and the canvas as it stands decides the result. On success the map takes
// the image's size and the subclass is told.
bool AreaMapWnd_V::LoadBackgroundImage(const QString& path, bool skipKnownFailure) {
  ImageFailure_S& failure = ImageFailure();
  bool failed = false;
  if (!failure.known || path != failure.path || !skipKnownFailure) {
    m_canvas = QImage();
    if (!m_canvas.load(path)) {
      failure.path = path;
      failure.known = true;
      failed = true;
    }
  }
  if (failed) {
    // One warning is enough for a run of failed loads; the flag is cleared again by a call in
    // which no load failed.
    if (!failure.messageShown)
      ShowImageError(FillPath(LangText(kImageErrorTextId), path), LangText(kImageErrorCaptionId));
    failure.messageShown = true;
    return false;
  }
  failure.messageShown = false;
  if (m_canvas.isNull()) return false;
  m_viewChanged = true;
  m_panOffset = QPoint();
  vrkMap::SetSize(m_map, m_canvas.width(), m_canvas.height(), false);
  m_frameValid = false;
  OnViewChanged();
  return true;
}

void AreaMapWnd_V::DrawImageThumbnail(QPainter& painter) const {
  if (m_canvas.isNull()) return;
  painter.save();
  painter.setOpacity(200.0 / 255.0);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  // A tenth of the canvas in both directions, in whole pixels: 1000 by 805 is shown as 100 by 80.
  painter.drawImage(QRect(0, 0, m_canvas.width() / 10, m_canvas.height() / 10), m_canvas);
  painter.restore();
}

// ---- Zoom and pan

void AreaMapWnd_V::SetViewAndNotify(double centerLon, double centerLat, int32_t level) {
  m_zoom.SetView(centerLon, centerLat, level, m_mapRect.width(), m_mapRect.height());
  m_viewChanged = true;
  // Called after the model has changed, so the subclass reads the new centre and level here.
  OnViewChanged();
}

void AreaMapWnd_V::ZoomIn() {
  // Returns ahead of BeforeAction, so a zoom that cannot happen does not disturb the subclass's
  // state.
  if (m_zoom.GetZoomLevel() >= MapZoomModel::kMaxLevel) return;
  BeforeAction();
  SetViewAndNotify(m_zoom.GetCenterLon(), m_zoom.GetCenterLat(), m_zoom.GetZoomLevel() + 1);
  RepaintView();
}

void AreaMapWnd_V::ZoomOut() {
  if (m_zoom.GetZoomLevel() <= 0) return;
  BeforeAction();
  // Both hooks run while the model still holds the old level, which a subclass may need for its
  // own clean-up.
  BeforeZoomOut();
  SetViewAndNotify(m_zoom.GetCenterLon(), m_zoom.GetCenterLat(), m_zoom.GetZoomLevel() - 1);
  RepaintView();
}

void AreaMapWnd_V::ZoomToMap() {
  BeforeAction();
  duGeoRect_C area;
  vrkMap::GetGeoRect(m_map, area);
  // Without a map or a valid box the view stays where it is and is just painted again.
  if (m_map && IsValidArea(area)) {
    const int32_t level =
        MapZoomModel::FitZoom(area.GetMin().GetLon(), area.GetMax().GetLon(), area.GetMin().GetLat(),
                              area.GetMax().GetLat(), m_mapRect.width(), m_mapRect.height());
    SetViewAndNotify((area.GetMin().GetLon() + area.GetMax().GetLon()) / 2.0,
                     (area.GetMin().GetLat() + area.GetMax().GetLat()) / 2.0, level);
  }
  RepaintView();
}

void AreaMapWnd_V::ZoomToPixelBox(const QRect& rect) {
  const AreaMapGeometry::MapView_S view =
      AreaMapGeometry::PixelBoxView(m_zoom, ToPixelRect(rect), m_mapRect.width(), m_mapRect.height());
  SetViewAndNotify(view.centerLon, view.centerLat, view.level);
  RepaintView();
}

void AreaMapWnd_V::CenterOn(const QPoint& point) {
  const duCoordinate_C center = PixelToCoordinate(point);
  m_zoom.SetCenter(center.GetLon(), center.GetLat());
  m_viewChanged = true;
  RepaintView();
}

// Treats m_panOffset as one step from the current centre, so applying the same offset twice moves
// the map twice. It neither clears the offset nor repaints; that is left to the callers.
void AreaMapWnd_V::ApplyPanOffset() {
  if (m_map && !m_panOffset.isNull()) {
    const AreaMapGeometry::MapView_S view = AreaMapGeometry::PannedView(m_zoom, ToPixel(m_panOffset));
    m_zoom.SetCenter(view.centerLon, view.centerLat);
  }
  m_viewChanged = true;
}

void AreaMapWnd_V::PanBy(const QPoint& offset) {
  if (offset.isNull()) return;
  BeforeAction();
  m_panOffset = offset;
  // The subclass sees the step before the centre moves.
  OnPanStep(offset);
  ApplyPanOffset();
  RepaintView();
}

QPoint AreaMapWnd_V::ArrowOffset(AreaMapGeometry::ArrowKey_E key) const {
  return ToQPoint(AreaMapGeometry::ArrowKeyOffset(key, width(), height()));
}

void AreaMapWnd_V::PanUp() { PanBy(ArrowOffset(AreaMapGeometry::ArrowKey_E::kUp)); }
void AreaMapWnd_V::PanDown() { PanBy(ArrowOffset(AreaMapGeometry::ArrowKey_E::kDown)); }
void AreaMapWnd_V::PanLeft() { PanBy(ArrowOffset(AreaMapGeometry::ArrowKey_E::kLeft)); }
void AreaMapWnd_V::PanRight() { PanBy(ArrowOffset(AreaMapGeometry::ArrowKey_E::kRight)); }

void AreaMapWnd_V::ToggleZoomBox() {
  BeforeAction();
  // BeforeAction comes first and the edit state is written last, so whatever the hook leaves in
  // m_editState is replaced by the state of the new mode.
  m_zoomBoxMode = !m_zoomBoxMode;
  m_editState = m_zoomBoxMode ? kEditZoomBox : kEditNone;
}

void AreaMapWnd_V::ToggleSelectBox() {
  BeforeAction();
  m_selectBoxMode = !m_selectBoxMode;
  m_editState = m_selectBoxMode ? kEditSelectBox : kEditNone;
}

// ---- Painting

void AreaMapWnd_V::Paint(QPainter& painter, const QRect* updateRect) {
  const QRect rect =
      updateRect && !updateRect->isEmpty() ? *updateRect : this->rect().translated(0, ToolBarHeight());
  PaintRect(painter, rect);
}

void AreaMapWnd_V::SetBackgroundColor(const QColor& colour) {
  m_backgroundColor = colour;
  m_frameValid = false;
  update();
}

void AreaMapWnd_V::PaintRect(QPainter& painter, const QRect& rect) {
  if (m_canvas.isNull()) return;
  painter.save();
  painter.setClipRect(rect);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, m_halftone);
  painter.fillRect(rect, m_backgroundColor);
  // Later layers cover earlier ones, so the order background, map, overlay is part of the picture.
  DrawBackground(painter, rect);
  DrawMap(painter, rect);
  DrawOverlay(painter, rect);
  painter.restore();
  // Painted after restore() has lifted the clip, so the frame of the box is not cut at the edge of
  // rect.
  if ((m_zoomBoxMode || m_selectBoxMode) && !m_selectionBox.isEmpty()) DrawSelectionSkin(painter);
}

void AreaMapWnd_V::DrawSelectionSkin(QPainter& painter) const {
  if (m_skin.isNull()) return;
  const auto parts = AreaMapGeometry::NinePartFrame(ToPixelRect(m_selectionBox), m_skin.width(), kSkinBorder);
  painter.save();
  painter.setOpacity(1.0);
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  for (const AreaMapGeometry::FramePart_S& part : parts) {
    if (!part.target.IsEmpty()) painter.drawImage(ToQRect(part.target), m_skin, ToQRect(part.source));
  }
  painter.restore();
}

void AreaMapWnd_V::RepaintView() {
  m_frameValid = false;
  // The new frame replaces what is on screen, so the band counts as gone until the next
  // ShowRubberBand.
  m_rubberBandDrawn = false;
  update();
}

// Leaves m_frameValid alone: the band moves with the pointer by drawing the cached frame again,
// without repainting the map.
void AreaMapWnd_V::ShowRubberBand(const QPoint& pointer) {
  m_rubberBandPoint = pointer;
  m_rubberBandDrawn = true;
  update();
}

void AreaMapWnd_V::HideRubberBand() {
  if (!m_rubberBandDrawn) return;
  m_rubberBandDrawn = false;
  update();
}

void AreaMapWnd_V::paintEvent(QPaintEvent*) {
  // The size test catches a frame made for another widget size even if nobody marked it stale.
  if (!m_frameValid || m_frame.size() != size()) {
    m_frame = QImage(size(), QImage::Format_ARGB32_Premultiplied);
    // Paint covers the map rectangle at most and nothing without a canvas, so the rest needs a
    // defined colour first.
    m_frame.fill(m_backgroundColor);
    // Lives in this block so that it has finished with m_frame before the frame is drawn to the
    // widget.
    QPainter framePainter(&m_frame);
    Paint(framePainter, &m_mapRect);
    m_frameValid = true;
  }
  QPainter painter(this);
  painter.drawImage(0, 0, m_frame);
  if (m_rubberBandDrawn) {
    MapPathPainter canvas(painter, *this);
    m_path.DrawRubberBand(canvas, ToPixel(m_rubberBandPoint));
  }
}

// ---- Printing

void AreaMapWnd_V::PrintTo(QPrinter& printer, SheetDrawThread thread) {
  // Passing no rectangle makes Paint take the client area, and calling it directly bypasses the
  // cached frame and the rubber band.
  PrintSheets(printer, {0}, [this](QPainter& painter, int) { Paint(painter, nullptr); }, thread);
}

void AreaMapWnd_V::OnFilePrint(QPrinter& printer) {
  QPrintDialog dialog(&printer, this);
  if (dialog.exec() == QDialog::Accepted) PrintTo(printer);
}

void AreaMapWnd_V::OnFilePrintDirect(QPrinter& printer) { PrintTo(printer); }

void AreaMapWnd_V::OnFilePrintPreview(QPrinter& printer) {
  QPrintPreviewDialog preview(&printer, this);
  // The preview asks again whenever it needs the page, so PrintTo has to be repeatable.
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [this](QPrinter* printer) { PrintTo(*printer, SheetDrawThread::kPreview); });
  preview.exec();
}

// ---- Window events

void AreaMapWnd_V::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A widget is shown again after being hidden; the set-up below must run once.
  if (m_created) return;
  m_created = true;
  InitAfterCreate();
  CreateToolbar();
  // Qt does not show a child by itself when it is added to a parent that is already visible.
  if (m_toolBar) m_toolBar->show();
  // The bar did not exist at the earlier resize, so a resize to the same size lays it out and
  // computes the map rectangle.
  QResizeEvent resize(size(), size());
  resizeEvent(&resize);
}

void AreaMapWnd_V::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (m_toolBar) {
    m_toolBar->setGeometry(0, 0, width(), m_toolBar->sizeHint().height());
    // Stored before UpdateMapRect, which reads the bar's height from this rectangle.
    m_toolBarRect = m_toolBar->geometry();
  }
  UpdateMapRect(nullptr);
  RepaintView();
}

void AreaMapWnd_V::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QWidget::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  m_panOffset = QPoint();
  m_pressPoint = point;
  if (m_zoomBoxMode) {
    m_editState = kEditZoomBox;
  } else if (m_selectBoxMode) {
    m_editState = kEditSelectBox;
  } else {
    // Runs before the state is set, so a subclass that ends its edit here does not wipe out
    // kEditPan.
    BeforeAction();
    m_lastPoint = point;
    m_editState = kEditPan;
    m_panMoved = false;
  }
  m_captured = true;
}

void AreaMapWnd_V::mouseMoveEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  OnMapMouseMove(point.x(), point.y());
  // Stands before the capture test because a path being placed follows the pointer with no button
  // held.
  if (m_editState == kEditTrack || m_editState == kEditTrackMove) TrackEditMove(point.x(), point.y());
  if (!m_captured) return;
  if (m_zoomBoxMode || m_selectBoxMode) {
    m_selectionBox = BoxBetween(m_pressPoint, point);
    RepaintView();
  } else if (m_editState == kEditObjectDrag) {
    DrawDragFeedback(m_lastPoint);
    if (m_dragStarted) BeforeAction();
    m_panOffset = point - m_pressPoint;
    // Small shakes of the hand stay a click; once the drag has started, coming back near the press
    // point does not end it.
    if (!m_dragStarted && AreaMapGeometry::BeyondDragSlop(ToPixel(m_pressPoint), ToPixel(point))) {
      m_dragStarted = true;
      DrawDragFeedback(point);
    }
  } else if (m_editState == kEditPan) {
    // Measured from the last point, not from the press, because ApplyPanOffset has already moved
    // the centre by the earlier steps. Going from x 100 to 104 gives -4.
    m_panOffset = m_lastPoint - point;
    if (AreaMapGeometry::BeyondDragSlop(ToPixel(m_pressPoint), ToPixel(point))) {
      m_panMoved = true;
      ApplyPanOffset();
      RepaintView();
    }
  }
  m_lastPoint = point;
}

void AreaMapWnd_V::AddPathPoint(const QPoint& point) {
  vrkObj_C* hit = HitTest(point.x(), point.y());
  // The cast is made after the type test; a hit of another kind adds a plain point without an
  // object.
  vrkPOI_C* poi = vrkProject_C::IsOfType(hit, kVrkPOI) ? static_cast<vrkPOI_C*>(hit) : nullptr;
  m_path.AddPoint(ToPixel(point), poi);
}

void AreaMapWnd_V::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !m_captured) {
    QWidget::mouseReleaseEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  m_captured = false;
  m_editState = kEditNone;
  const QRect box = BoxBetween(m_pressPoint, point);
  // The first matching branch wins, and its order matters: a box, an object drag or a pan is
  // settled before the pending click is looked at, so a pan does not also count as a click.
  if (m_zoomBoxMode) {
    m_selectionBox = QRect();
    ZoomToPixelBox(box);
    m_zoomBoxMode = false;
    UpdateToolbarState();
  } else if (m_selectBoxMode) {
    m_selectionBox = QRect();
    SelectInRect(box);
    m_selectBoxMode = false;
    RepaintView();
  } else if (m_dragStarted) {
    m_dragStarted = false;
    m_panOffset = point - m_pressPoint;
    OnDragDrop(point);
  } else if (m_panMoved) {
    m_panMoved = false;
    // Just the rest since the last move event is still to be applied.
    m_panOffset = m_lastPoint - point;
    ApplyPanOffset();
    RepaintView();
    m_lastPoint = point;
  } else if (m_editClickPending) {
    OnEditClick(&point);
    m_editClickPending = false;
  } else if (m_pathPointDragPending) {
    m_panOffset = point - m_pressPoint;
    if (AreaMapGeometry::PathPointDropped(ToPixel(m_panOffset))) OnPathPointDrop(&point);
    m_pathPointDragPending = false;
    m_path.Reset();
  } else if (m_pathPlacement) {
    // The press had set kEditPan; going back to kEditTrack keeps TrackEditMove running until the
    // next point.
    m_editState = kEditTrack;
    AddPathPoint(point);
    RepaintView();
  } else {
    const Qt::KeyboardModifiers keys = event->modifiers();
    OnMapClick(point, {keys.testFlag(Qt::ControlModifier), keys.testFlag(Qt::ShiftModifier)}, 1, 0);
  }
}

void AreaMapWnd_V::mouseDoubleClickEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // A double click adds a last point and ends the path. The handler runs before Reset, while the
    // path's points and line are still there to be read.
    if (m_pathPlacement) {
      AddPathPoint(point);
      if (m_path.GetLine()) {
        OnPathPointDrop(nullptr);
      } else {
        OnEditClick(nullptr);
      }
      m_pathPlacement = false;
      m_path.Reset();
    } else {
      const duCoordinate_C center = PixelToCoordinate(point);
      m_zoom.SetCenter(center.GetLon(), center.GetLat());
      ZoomIn();
    }
  } else if (event->button() == Qt::RightButton) {
    const duCoordinate_C center = PixelToCoordinate(point);
    m_zoom.SetCenter(center.GetLon(), center.GetLat());
    ZoomOut();
  }
  event->accept();
}

void AreaMapWnd_V::keyPressEvent(QKeyEvent* event) {
  using AreaMapGeometry::ArrowKey_E;
  QPoint offset;
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (OnEnterKey()) {
        event->accept();
        return;
      }
      break;
    case Qt::Key_Left:
      offset = ArrowOffset(ArrowKey_E::kLeft);
      break;
    case Qt::Key_Up:
      offset = ArrowOffset(ArrowKey_E::kUp);
      break;
    case Qt::Key_Right:
      offset = ArrowOffset(ArrowKey_E::kRight);
      break;
    case Qt::Key_Down:
      offset = ArrowOffset(ArrowKey_E::kDown);
      break;
    case Qt::Key_Delete:
      OnDeleteKey();
      break;
    default:
      break;
  }
  // The switch leaves the offset at zero for keys other than the arrows, so they do not pan.
  if (!offset.isNull()) PanBy(offset);
  // QWidget ignores the key here, so it travels on to the parent widget, even after a pan.
  QWidget::keyPressEvent(event);
}
