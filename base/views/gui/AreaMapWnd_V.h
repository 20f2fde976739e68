#pragma once

#include <memory>

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QToolBar>
#include <QWidget>

#include "MapWayPointPath.h"
#include "SheetPrint.h"
#include "MapZoomModel.h"
#include "duGeometry.h"
#include "vrkObj.h"

// Numbers of the warning shown when a background image cannot be loaded, in the program's string
// table: the message with "%s" for the path, and the caption.
inline constexpr uint32_t kImageErrorTextId = 2000;
inline constexpr uint32_t kImageErrorCaptionId = 2001;

class QPainter;
class QPrinter;
class vrkProject_C;

// Ctrl and Shift as the button event had them.
struct MapKeyFlags_S {
  bool ctrl = false;
  bool shift = false;
};

// Base view of the vector map windows: shows one map of a project through its zoom model, pans,
// zooms, drags zoom and selection boxes and places or drags path points with mouse and keys, and
// paints through a cached frame over which a rubber band is drawn. What is drawn and what a click
// means is left to the subclass through the virtual operations. Model pixels are client pixels;
// the inner tool bar covers the top of the client area. Nothing is painted until a canvas exists.
// A drag lasts from press to release; every flag of a drag is resolved on release.
// InitAfterCreate and then CreateToolbar run when the view is first shown.
class AreaMapWnd_V : public QWidget {
  Q_OBJECT

 public:
  // The tool bar across the top that the subclass fills; its buttons sit 5 pixels further right,
  // behind an empty first item.
  class CInnerToolControlBar : public QToolBar {
   public:
    static constexpr int kButtonShift = 5;
    explicit CInnerToolControlBar(QWidget* parent);
  };

  enum EditState_E : int32_t {
    kEditNone = 0,
    kEditPan = 1,
    kEditZoomBox = 2,
    kEditTrack = 4,
    kEditTrackMove = 5,
    kEditObjectSelected = 6,
    kEditObjectDrag = 7,
    kEditSelectBox = 8,
  };

  static inline const QColor kBackgroundColor{242, 239, 233};
  static inline const QColor kBlankCanvasColor{204, 204, 204};
  static constexpr int kSkinBorder = 31;

  // The colour under the map; kBackgroundColor until set.
  void SetBackgroundColor(const QColor& colour);
  const QColor& GetBackgroundColor() const { return m_backgroundColor; }

  explicit AreaMapWnd_V(QWidget* parent = nullptr);
  ~AreaMapWnd_V() override;

  // Operations the subclass supplies or refines.
  virtual void ResetView();
  virtual void DrawPathObject(QPainter& painter, vrkPOI_C* poi, bool selected, bool highlighted) = 0;
  virtual bool ShowSegmentMarkers() const = 0;
  virtual void UpdateToolbarState() = 0;
  virtual void ZoomInStep();
  virtual void CreateToolbar();
  virtual void SelectInRect(const QRect& rect) = 0;
  virtual void BeforeAction() = 0;
  virtual void OnDeleteKey() = 0;
  virtual void DrawDragFeedback(const QPoint& point);
  virtual void OnMapMouseMove(int x, int y) = 0;
  // The object under the point, or null.
  virtual vrkObj_C* HitTest(int x, int y) = 0;
  virtual void TrackEditMove(int x, int y) = 0;
  // A click that no mode took; the base passes 1 and 0 as the two flags.
  virtual void OnMapClick(const QPoint& point, MapKeyFlags_S keys, int32_t flag1, int32_t flag2) = 0;
  virtual bool OnPanStep(const QPoint& offset) = 0;
  virtual void DrawMap(QPainter& painter, const QRect& rect) = 0;
  virtual void DrawOverlay(QPainter& painter, const QRect& rect) = 0;
  virtual void OnViewChanged() = 0;
  virtual void DrawBackground(QPainter& painter, const QRect& rect) = 0;
  // Null when a new path was finished by a double click.
  virtual bool OnEditClick(const QPoint* point);
  virtual void OnDragDrop(const QPoint& point) = 0;
  // Null when the path of an existing line was finished by a double click.
  virtual void OnPathPointDrop(const QPoint* point) = 0;
  virtual void BeforeZoomOut();
  // True consumes the key.
  virtual bool OnEnterKey();
  virtual void InitAfterCreate();

  // Geometry.
  // The client rectangle (or the fallback when the client has no area) below the tool bar.
  void UpdateMapRect(const QRect* fallback);
  duCoordinate_C PixelToCoordinate(const QPoint& point) const;
  QPoint CoordinateToPixel(const duCoordinate_C& coordinate) const;
  duGeoRect_C PixelRectToArea(const QRect& rect) const;
  // The pixels of the quadrilateral's corners left-bottom, left-top, right-top, right-bottom.
  void AreaToPixelQuad(const duGeoRect_C& area, QPoint corners[4]) const;
  bool GetImageArea(duGeoRect_C& area) const;

  // Map and canvas.
  void SetMap(vrkMap_C* map);
  vrkMap_C* GetMap() const { return m_map; }
  // The project new lines of the path go into; not owned.
  void SetProject(vrkProject_C* project) { m_project = project; }
  vrkProject_C* GetProject() const { return m_project; }
  bool FitToMap();
  bool CreateCanvas();
  bool LoadBackgroundImage(const QString& path, bool skipKnownFailure);
  void DrawImageThumbnail(QPainter& painter) const;
  const QImage* GetCanvas() const { return m_canvas.isNull() ? nullptr : &m_canvas; }

  // Zoom and pan; each repaints.
  void ZoomIn();
  void ZoomOut();
  void ZoomToMap();
  void ZoomToPixelBox(const QRect& rect);
  void CenterOn(const QPoint& point);
  void PanBy(const QPoint& offset);
  void PanUp();
  void PanDown();
  void PanLeft();
  void PanRight();
  void ToggleZoomBox();
  void ToggleSelectBox();

  // Painting.
  // Paints the update rectangle, or without one the client area below the tool bar.
  void Paint(QPainter& painter, const QRect* updateRect);
  void PaintRect(QPainter& painter, const QRect& rect);
  // Paints the frame again and shows it without the rubber band.
  void RepaintView();
  // The rubber band of the path drawn over the frame at the pointer; a repaint of the frame
  // takes it away.
  void ShowRubberBand(const QPoint& pointer);
  void HideRubberBand();
  bool IsRubberBandDrawn() const { return m_rubberBandDrawn; }

  // Printing (the view commands print, print direct and print preview) on the program's printer,
  // whose settings the print dialog keeps for the next job: print asks the print dialog first,
  // print direct prints at once, print preview shows the preview.
  void OnFilePrint(QPrinter& printer);
  void OnFilePrintDirect(QPrinter& printer);
  void OnFilePrintPreview(QPrinter& printer);
  // The view at screen pixels on the printer's page, as one sheet of PrintSheets.
  void PrintTo(QPrinter& printer, SheetDrawThread thread = SheetDrawThread::kInterface);

  // State.
  int32_t GetEditState() const { return m_editState; }
  void SetEditState(int32_t state) { m_editState = state; }
  MapZoomModel& GetZoomModel() { return m_zoom; }
  const MapZoomModel& GetZoomModel() const { return m_zoom; }
  MapWayPointPath& GetPath() { return m_path; }
  const QRect& GetMapRect() const { return m_mapRect; }
  const QRect& GetSelectionBox() const { return m_selectionBox; }
  bool IsViewChanged() const { return m_viewChanged; }
  void SetViewChanged(bool changed) { m_viewChanged = changed; }
  bool IsZoomBoxMode() const { return m_zoomBoxMode; }
  bool IsSelectBoxMode() const { return m_selectBoxMode; }
  void SetEditClickPending(bool pending) { m_editClickPending = pending; }
  void SetPathPlacementMode(bool on) { m_pathPlacement = on; }
  bool IsPathPlacementMode() const { return m_pathPlacement; }
  void SetPathPointDragPending(bool pending) { m_pathPointDragPending = pending; }
  bool IsDragStarted() const { return m_dragStarted; }
  const QPoint& GetPanOffset() const { return m_panOffset; }
  void SetHalftone(bool on) { m_halftone = on; }
  CInnerToolControlBar* GetInnerToolBar() const { return m_toolBar; }
  int ToolBarHeight() const { return m_toolBar ? m_toolBarRect.height() : 0; }
  // The subclass's edit objects, cleared by ResetView.
  vrkObj_C* GetEditObject() const { return m_editObject; }
  void SetEditObject(vrkObj_C* object) { m_editObject = object; }
  vrkLine_C* GetEditLine() const { return m_editLine; }
  void SetEditLine(vrkLine_C* line) { m_editLine = line; }

 protected:
  // Makes the inner tool bar on the first call (from CreateToolbar) and returns it.
  CInnerToolControlBar* CreateInnerToolBar();
  // Shows the failure warning of a background image; tests record it instead.
  virtual void ShowImageError(const QString& text, const QString& caption);

  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QColor m_backgroundColor = kBackgroundColor;
  class PathView;

  void ApplyPanOffset();
  QPoint ArrowOffset(AreaMapGeometry::ArrowKey_E key) const;
  void SetViewAndNotify(double centerLon, double centerLat, int32_t level);
  void AddPathPoint(const QPoint& point);
  void DrawSelectionSkin(QPainter& painter) const;

  std::unique_ptr<PathView> m_pathView;
  QRect m_toolBarRect;
  QRect m_selectionBox;
  QImage m_skin;
  bool m_viewChanged = false;
  bool m_zoomBoxMode = false;
  bool m_selectBoxMode = false;
  bool m_editClickPending = false;
  bool m_pathPlacement = false;
  bool m_pathPointDragPending = false;
  bool m_dragStarted = false;
  int32_t m_editState = kEditNone;
  MapWayPointPath m_path;
  vrkObj_C* m_editObject = nullptr;
  vrkLine_C* m_editLine = nullptr;
  QPoint m_panOffset;
  QPoint m_pressPoint;
  QPoint m_lastPoint;
  bool m_panMoved = false;
  bool m_rubberBandDrawn = false;
  QPoint m_rubberBandPoint;
  bool m_captured = false;
  QImage m_canvas;
  bool m_halftone = true;
  QRect m_mapRect;
  vrkMap_C* m_map = nullptr;
  vrkProject_C* m_project = nullptr;
  MapZoomModel m_zoom;
  CInnerToolControlBar* m_toolBar = nullptr;
  bool m_created = false;
  QImage m_frame;
  bool m_frameValid = false;
};
