#pragma once

#include <QAbstractButton>
#include <QComboBox>
#include <QPointer>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <utility>
#include <vector>

#include "GraphPoints.h"
#include "GraphRow.h"
#include "GraphScale.h"
#include "GraphView.h"
#include "duGeometry.h"
#include "MarkerInfo.h"
#include "utList.h"
#include "utProgramHubs.h"
#include "utWString.h"
#include "vrkWayPointOps.h"

class QPainter;
class vrkProject_C;
struct vrkLine_C;
struct vrkWayPoint_C;

// The chart of one track: two value series (left and right axis) against time or distance, a
// cursor, two marks, zoom and horizontal scroll. A subclass fills the rows in BuildSeries, which
// every paint calls first; the base scales the rows to plot units when the size or zoom changed
// and picks the visible points when the view moved, so a scroll step reuses the scaled records.
// The owner attaches its scroll bar, zoom buttons and line combo, and hands over the open project.
class CGraphWnd : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTextCount = 16;
  // Indexes of the label texts.
  enum Label_E {
    kLabelSpeed, kLabelAltitude, kLabelTime, kLabelDistance, kLabelMovingTime, kLabelStoppedTime,
    kLabelMaxSpeed, kLabelAverageSpeed, kLabelTotalAscent, kLabelTotalDescent, kLabelKm, kLabelMi,
    kLabelGrade, kLabelCadence, kLabelHeartRate, kLabelEarthElevation,
  };
  // Drag states of the mouse.
  enum Drag_E { kDragNone = 0, kDragButtonDown = 1, kDragSelecting = 2, kDragMark = 3 };
  static constexpr int kInfoPanelHeight = 80;

  explicit CGraphWnd(int32_t distanceSystem, QWidget* parent = nullptr);
  ~CGraphWnd() override;

  // The property table: 0-1 series types, 2-3 colours (QRgb), 4-5 line widths; marks the rows
  // for rebuilding.
  void SetSeriesValue(int32_t index, int32_t value);
  void SetSeriesColor(int32_t series, QRgb color);
  void SetDirty() { m_dirty = true; }
  void SetDistanceSystem(int32_t distanceSystem);
  // The same two stores under the sport views' name: the system, and the rows marked for
  // rebuilding at the next paint (also for the system the chart has). Neither converts nor repaints.
  void SetUnitSystem(int32_t system) { SetDistanceSystem(system); }
  // Texts in the display language: speed, altitude, time, distance, moving time, stopped time,
  // max speed, average speed, total ascent, total descent, km, mi, then the metric and imperial
  // unit words of speed and of altitude. Shared with every chart of the process.
  void SetTexts(const std::array<QString, kTextCount>& texts);

  // The owner's controls; each may be null. The zoom buttons and the scroll bar are wired here.
  void SetControls(QScrollBar* scrollBar, QAbstractButton* zoomIn, QAbstractButton* zoomOut, QComboBox* lineCombo);
  // The open project whose lines the combo lists; null when none is open.
  void SetProject(vrkProject_C* project) { m_project = project; }
  vrkProject_C* GetProject() const { return m_project; }

  void SetData(vrkLine_C* line, bool fillCombo);
  void FillLineCombo(const vrkLine_C* line);
  void SetTimeAxis();
  void SetDistanceAxis();
  void OnZoomIn();
  void OnZoomOut();
  // Scroll codes: 0 line left, 1 line right, 2 page left, 3 page right, 4 and 5 thumb at
  // position, 6 left end, 7 right end.
  void OnHScroll(int32_t code, int32_t position);
  void UpdateControls();
  // Places the cursor line (not one of the two marks).
  void SetMark(int64_t milliseconds, double distance);
  void ShowMarks(bool show);
  void ShowInfoPanel(bool show);
  bool GetMarkerInfo(MarkerInfo_S& info) const;
  void SetMarkPosition(int32_t mark, int64_t x) { m_marks[mark & 1] = x; }
  int64_t GetMarkPosition(int32_t mark) const { return m_marks[mark & 1]; }

  // "km", "mi" or "NM" by the chart's distance system, else empty.
  utWString_C GetDistanceUnitText() const;
  vrkLine_C* GetLine() const { return m_line; }
  bool IsTimeAxis() const { return m_timeAxis; }
  const GraphView_S& GetView() const { return m_view; }
  bool IsCursorShown() const { return m_cursorShown; }
  int64_t GetCursorTime() const { return m_cursorTime; }
  int32_t GetDragState() const { return m_dragState; }
  QRect GetPlotRect() const { return {m_plot.left, m_plot.top, m_plot.Width(), m_plot.Height()}; }
  QRect GetMarkFlagRect(int32_t mark) const { return m_flagRects[mark & 1]; }
  const std::vector<QPoint>& GetScreenPoints(int32_t series) const { return m_series[series & 1].points; }

  // The waypoint's logged 100-ns time and km/h; false without a log record.
  static bool GetLogTime(const vrkWayPoint_C* w, int64_t& time, double& speed);

  // Brings the chart up to date and paints it; paintEvent paints the widget through it.
  void Paint(QPainter& painter);

 protected:
  // Rebuilds rows and placemarks when dirty (see the class comment).
  virtual void BuildSeries() = 0;
  virtual void OnCursorMoved(vrkWayPoint_C* waypoint, int32_t row) = 0;
  // True: over the plot the cursor takes the point nearest the pointer along x; false: only a
  // point within 5 pixels of it.
  virtual bool CursorFollowsPointer() const { return false; }
  virtual void OnMarkersChanged() {}
  virtual void DrawAxisTitle(const QRect& rect, QPainter& painter);
  // The chosen item of the pop-up menu at a screen point: 1 "Set Cursor", 2 "Set Mark 1",
  // 3 "Set Mark 2", 0 none.
  virtual int32_t RunContextMenu(const QPoint& globalPos);

  // The BuildSeries of a chart over its line: when dirty, under the wait cursor, the rows anew from
  // the line (BuildLineRows), the axis scale, the placemarks (BuildLinePlacemarks), the labels and
  // the layout.
  void BuildLineSeries();
  virtual void BuildLineRows(vrkLine_C*) {}
  virtual void BuildLinePlacemarks(vrkLine_C*) {}
  // One placemark per POI link of the line whose POI and way point are set and whose way point has
  // a log record, in link order, on the row of its way point; a placemark whose way point has no
  // row keeps the line's distance to it, or is left out without keepUnmatched.
  void AddLinePlacemarks(vrkLine_C* line, bool keepUnmatched);
  // Calls visit(way point, km from the first) along the list. The way into a point whose entry in
  // pieceStarts is true (a piece of a merged track begins there) was not travelled: it adds no km.
  template <typename Visit>
  static void WalkWayPoints(const utList_C<vrkWayPoint_C*>& waypoints, Visit visit,
                            const std::vector<bool>& pieceStarts = {}) {
    double km = 0.0;
    const vrkWayPoint_C* previous = nullptr;
    size_t index = 0;
    for (utListNode_S* pos = waypoints.GetHeadPosition(); pos; ++index) {
      vrkWayPoint_C* w = utList_C<vrkWayPoint_C*>::GetNext(pos);
      const bool pieceStart = index < pieceStarts.size() && pieceStarts[index];
      if (previous && !pieceStart)
        km += CoordinateDistanceKm(vrkWayPoint::GetCoordinate(previous), vrkWayPoint::GetCoordinate(w));
      previous = w;
      visit(w, km);
    }
  }
  // The km the line was travelled, which the distance axis and the info panel show: the line's
  // whole length here; a chart whose rows leave out the ways between merged pieces tells its own.
  virtual double LineKm(vrkLine_C* line) const;
  // Both series values of a row from the way point's altitude (and the point's cumulative ascent
  // and grade where known), each taken into its range.
  void TakeSeriesValues(GraphRow_S& row, int32_t index, double altitude, double ascent = 0.0, double grade = 0.0);
  // Thousandths of the display unit of a distance in km.
  static int64_t DisplayThousandths(double km);
  // Tells the hub of a cursor move: the way point under pointCode, its position under positionCode.
  static void BroadcastCursor(utMsgHub_C& hub, int32_t sender, utHubCode_T<vrkWayPoint_C*> pointCode,
                              utHubCode_T<utHubPosition_S> positionCode, vrkWayPoint_C* waypoint);

  // The scaled value of a row for a series kind (missing set for a ground elevation of 0).
  int64_t GetSeriesValue(int32_t type, int32_t row, double ascent, double altitude, double grade, bool& missing) const;
  // Starts the data range of both series anew; TakeInRange widens it by one value.
  void ResetRanges();
  void TakeInRange(int32_t series, int64_t value);
  // A common range for two altitude-like series, then each axis scale from its kind's steps.
  void ChooseAxisScale();
  void BuildYLabels();
  void Layout();
  void BuildVisiblePoints();
  void ResetXRange();
  int32_t SeriesType(int32_t series) const { return m_props[series & 1]; }
  QComboBox* LineCombo() const { return m_lineCombo; }
  // The 100-ns start and end time of the line shown; 0 without.
  int64_t LineStartTime() const;
  int64_t LineEndTime() const;
  // Every line of the open project, as the combo lists them; 0 without a project.
  int32_t QueryProjectLines(utList_C<vrkLine_C*>& lines) const;

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

  struct Series_S {
    GraphAxisScale_S scale;
    int64_t dataMin = 0;
    int64_t dataMax = 0;
    bool hasData = false;
    utWString_C labels[6];
    std::vector<GraphRecord_S> records;
    std::vector<QPoint> points;
    size_t firstVisible = 0;
    int32_t cursor = -1;
  };

  std::vector<GraphRow_S> m_rows;
  std::vector<GraphPlacemark_S> m_placemarks;
  Series_S m_series[2];
  int32_t m_props[6];
  int64_t m_distanceSystem;
  bool m_dirty = false;
  bool m_sizeChanged = false;
  bool m_viewChanged = false;
  double m_maxSpeed = 0.0;
  int64_t m_stoppedTime = 0;  // 100-ns units
  int64_t m_gapTime = 0;      // between the pieces of a merged track: neither moving nor stopped
  double m_lineKm = 0.0;      // LineKm of the line shown, taken when the rows are built
  double m_totalAscent = 0.0;
  double m_totalDescent = 0.0;
  QString m_labels[kTextCount];
  GraphView_S m_view;

  // The info panel's rows of two texts each; none without a line.
  std::vector<std::pair<QString, QString>> InfoPanelRows() const;
  // The row under a series cursor with a waypoint, and that cursor's screen x; -1 for none.
  int32_t CursorRow(int32_t& screenX) const;

 private:
  void ComputeRects();
  void HitTest(const QPoint& mouse);
  void OnScrollAction(int action);
  void SetScrollBarPosition(int32_t position);

  void PaintInfoPanel(QPainter& painter, const QRect& panel);
  void PaintVerticalGrid(QPainter& painter);
  void PaintSeries(QPainter& painter);
  void PaintMarks(QPainter& painter);
  void PaintYAxes(QPainter& painter);
  void PaintSeriesTitles(QPainter& painter);
  void PaintCursorBoxes(QPainter& painter);
  void PaintPlacemarkPhoto(QPainter& painter);
  void PaintCursorLine(QPainter& painter);
  int PixelOfX(int64_t x) const;
  QColor Background() const;

  vrkLine_C* m_line = nullptr;
  vrkProject_C* m_project = nullptr;
  bool m_timeAxis = false;
  int64_t m_gridStep = 10000;
  QRect m_chart;
  GraphRect_S m_plot;
  bool m_cursorShown = false;
  int64_t m_cursorTime = 0;
  double m_cursorDistance = 0.0;
  bool m_marksShown = false;
  int64_t m_marks[2] = {0, 0};
  QRect m_flagRects[2];
  int64_t m_draggedMark = -1;
  int32_t m_selectedPlacemark = -1;
  int32_t m_dragState = kDragNone;
  QPoint m_dragStart;
  QPoint m_mousePoint;
  bool m_infoPanelShown = false;
  QPointer<QScrollBar> m_scrollBar;
  QPointer<QAbstractButton> m_zoomInButton;
  QPointer<QAbstractButton> m_zoomOutButton;
  QPointer<QComboBox> m_lineCombo;
};
