/*
 * Draws a line's recorded points as a chart of up to two series over time or distance, and turns
 * mouse and scroll bar input into zooming, scrolling and cursor moves. Most changes just mark
 * state as stale and ask for a repaint; Paint then brings the data up to date in stages. Rows are
 * scaled to records, the visible records become screen points, and a flag per stage tells whether
 * it has to run again. The hovered point is an index into the screen points and is traced back
 * through the records to its row. X values are whole milliseconds or thousandths of the display
 * distance unit.
 */
#include "CGraphWnd.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <algorithm>
#include <cstdlib>
#include <unordered_map>

#include "CPhoto.h"
#include "GraphFormat.h"
#include "GraphScale.h"
#include "GraphSeriesType.h"
#include "GraphSeriesValue.h"
#include "ItemObject.h"
#include "WaitCursor.h"
#include "duTruncate.h"
#include "duUnits.h"
#include "utFileTime.h"
#include "utList.h"
#include "utMsgHub.h"
#include "utProgramHubs.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// Room around the plot for the titles and axis labels. The flags of the marks, 16 pixels high,
// hang into the bottom margin.
constexpr int kMarginLeft = 45;
constexpr int kMarginTop = 35;
constexpr int kMarginRight = 45;
constexpr int kMarginBottom = 20;
// The x labels begin this far below the plot.
constexpr int kXLabelGap = 3;
// With more placemarks than this no marker is drawn, instead of the first ones.
constexpr size_t kMaxPlacemarkCircles = 1024;
// Points in one drawn piece of a series; neighbouring pieces share a point.
constexpr size_t kPolylinePiece = 64;
constexpr int32_t kPlacemarkFarthest = 20;
// Sideways distance in pixels from the hovered point within which a right click still opens the
// menu.
constexpr int kMenuReach = 20;
// File times count in ticks of 100 nanoseconds, so 10000 of them make a millisecond.
constexpr int64_t kTicksPerMs = 10000;

const QColor kHorizontalGrid(220, 220, 220);
const QColor kVerticalGrid(180, 180, 180);
const QColor kTickText(120, 120, 120);
const QColor kTitleText(30, 30, 30);
const QColor kCursorLine(128, 0, 128);
const QColor kMarkColors[2] = {QColor(255, 128, 0), QColor(128, 0, 0)};
const QColor kSelectionBand(200, 200, 255);
const QColor kValueBox(240, 240, 245);
const QColor kInfoPanel(230, 230, 236);

// Copied to the labels by position, so the order must match the kLabel constants.
const char16_t* const kDefaultLabels[CGraphWnd::kTextCount] = {
    u"Speed",         u"Altitude",      u"Time", u"Distance", u"Moving Time", u"Stopped Time",
    u"Max Speed",     u"Average Speed", u"Total Ascent", u"Total Descent", u"km", u"mi",
    u"Grade",         u"Cadence",       u"Heart Rate", u"Earth Elevation"};

QString ToQt(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }
utWString_C FromQt(const QString& text) {
  utWString_C out;
  out.AssignN(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<int32_t>(text.size()));
  return out;
}

// Drops GetLogTime's result: a point that could not give a speed takes part with speed 0.
GraphSample_S SampleOf(const vrkWayPoint_C* w) {
  GraphSample_S sample;
  CGraphWnd::GetLogTime(w, sample.time, sample.speed);
  return sample;
}

// Texts at a point: single line, not clipped.
void DrawText(QPainter& painter, const QRect& rect, int flags, const QString& text) {
  painter.drawText(rect, flags | Qt::TextSingleLine | Qt::TextDontClip, text);
}

}  // namespace

// m_props holds pairs, first series then second: the types at 0 and 1, the colours at 2 and 3, the
// pen widths at 4 and 5. Colours are kept as int32_t and cast back to QRgb for painting.
CGraphWnd::CGraphWnd(int32_t distanceSystem, QWidget* parent)
    : QWidget(parent),
      m_props{kGraphSpeed, kGraphAltitude, static_cast<int32_t>(qRgb(0, 150, 0)),
              static_cast<int32_t>(qRgb(0, 0, 160)), 2, 2},
      m_distanceSystem(distanceSystem) {
  for (int i = 0; i < kTextCount; ++i) m_labels[i] = QString::fromUtf16(kDefaultLabels[i]);
  // Move events must arrive without a pressed button, as the hovered point is looked up on them.
  setMouseTracking(true);
  // Qt leaves the old pixels in place, so Paint has to fill the whole widget itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

CGraphWnd::~CGraphWnd() = default;

void CGraphWnd::SetSeriesValue(int32_t index, int32_t value) {
  // The six slots are the two types, colours and pen widths; an index outside them is ignored.
  if (index < 0 || index >= 6) return;
  m_props[index] = value;
  m_dirty = true;
}

// The low bit picks the series, so the index stays within the pair. Colours are read while
// painting and need no rebuild, but the caller has to ask for the repaint.
void CGraphWnd::SetSeriesColor(int32_t series, QRgb color) { m_props[2 + (series & 1)] = static_cast<int32_t>(color); }

void CGraphWnd::SetDistanceSystem(int32_t distanceSystem) {
  m_distanceSystem = distanceSystem;
  // The rows hold values already converted to display units, so a new system means building them
  // again.
  m_dirty = true;
}

void CGraphWnd::SetTexts(const std::array<QString, kTextCount>& texts) {
  // Stops at kLabelMi, so the labels behind it keep the constructor's defaults; the texts from 12
  // to 15 are used as unit words below.
  for (int i = 0; i <= kLabelMi; ++i) m_labels[i] = texts[i];
  // The table is one shared instance, so these names and unit words also reach other users of it.
  GraphTypeTexts& table = GraphTypeTexts::Instance();
  table.SetName(kGraphSpeed, FromQt(texts[kLabelSpeed]));
  table.SetName(kGraphAltitude, FromQt(texts[kLabelAltitude]));
  table.SetName(kGraphDistance, FromQt(texts[kLabelDistance]));
  table.SetName(kGraphTime, FromQt(texts[kLabelTime]));
  // Unit words come in pairs, one for system 0 and one for system 1: texts 12 and 13 for speed, 14
  // and 15 for altitude.
  for (int system = 0; system < 2; ++system) {
    table.SetUnitWord(kGraphSpeed, system, FromQt(texts[12 + system]));
    table.SetUnitWord(kGraphAltitude, system, FromQt(texts[14 + system]));
    table.SetUnitWord(kGraphDistance, system, FromQt(texts[kLabelKm + system]));
    table.SetUnitWord(kGraphTime, system, utWString_C(u"hr:min:sec"));
  }
}

// A control may be null, and the code using it checks for that. Call this once per set of
// controls, as Qt would add a second connection and run the handler twice. The pointers are kept,
// so the controls must outlive their use here.
void CGraphWnd::SetControls(QScrollBar* scrollBar, QAbstractButton* zoomIn, QAbstractButton* zoomOut,
                            QComboBox* lineCombo) {
  m_scrollBar = scrollBar;
  m_zoomInButton = zoomIn;
  m_zoomOutButton = zoomOut;
  m_lineCombo = lineCombo;
  // actionTriggered comes before the bar takes over its new value, which lets OnHScroll still read
  // the old one and correct the slider.
  if (scrollBar) connect(scrollBar, &QAbstractSlider::actionTriggered, this, &CGraphWnd::OnScrollAction);
  if (zoomIn) connect(zoomIn, &QAbstractButton::clicked, this, &CGraphWnd::OnZoomIn);
  if (zoomOut) connect(zoomOut, &QAbstractButton::clicked, this, &CGraphWnd::OnZoomOut);
}

utWString_C CGraphWnd::GetDistanceUnitText() const {
  switch (m_distanceSystem) {
    case 0:
      return utWString_C(u"km");
    case 1:
      return utWString_C(u"mi");
    case 2:
      return utWString_C(u"NM");
    default:
      return utWString_C();
  }
}

// ---- Data and scaling ----

int64_t CGraphWnd::GetSeriesValue(int32_t type, int32_t row, double ascent, double altitude, double grade,
                                  bool& missing) const {
  // A row outside the data gives 0 and leaves missing as the caller set it, so callers start it at
  // false.
  if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return 0;
  missing = false;
  const GraphRow_S& r = m_rows[row];
  const vrkWayPoint_C* w = r.waypoint;
  if (!w) return 0;
  switch (type) {
    case kGraphSpeed:
      return ScaledSpeed(SampleOf(w).speed, m_distanceSystem);
    case kGraphAltitude:
      return ScaledAltitude(altitude, m_distanceSystem);
    case kGraphDistance:
      return r.distance;
    case kGraphTime:
      return r.time;
    case kGraphAcceleration: {
      // Acceleration needs the point before; the first row and a row behind one without a waypoint
      // give 0.
      if (row == 0 || !m_rows[row - 1].waypoint) return 0;
      // At the end of the data there is no next sample, and a null pointer tells
      // ScaledAcceleration so.
      const bool hasNext = static_cast<size_t>(row) + 1 < m_rows.size() && m_rows[row + 1].waypoint;
      const GraphSample_S next = hasNext ? SampleOf(m_rows[row + 1].waypoint) : GraphSample_S();
      return ScaledAcceleration(SampleOf(m_rows[row - 1].waypoint), SampleOf(w), hasNext ? &next : nullptr);
    }
    case kGraphGrade:
      return ScaledWhole(grade);
    case kGraphTotalAscent:
      return ScaledWhole(ascent);
    case kGraphCadence:
      return ScaledWhole(w->GetRPM());
    case kGraphHeartRate:
      return ScaledWhole(w->bpm);
    case kGraphEarthElevation:
      return ScaledGroundElevation(r.groundElevation, m_distanceSystem, missing);
    default:
      return 0;
  }
}

// Rebuilds everything that depends on the line. The order is fixed: the rows widen the value
// ranges, the scales come from the ranges, and the axis labels and Layout need the scales. Without
// a line the lists end up empty, which clears the chart.
void CGraphWnd::BuildLineSeries() {
  if (!m_dirty) return;
  const WaitCursor wait;
  m_dirty = false;
  // New rows need new records even when the plot kept its size; otherwise Layout would return
  // early.
  m_sizeChanged = true;
  m_rows.clear();
  m_placemarks.clear();
  ResetRanges();
  if (vrkLine_C* line = GetLine()) {
    m_lineKm = LineKm(line);
    BuildLineRows(line);
    ChooseAxisScale();
    BuildLinePlacemarks(line);
  }
  BuildYLabels();
  Layout();
}

double CGraphWnd::LineKm(vrkLine_C* line) const { return vrkLine::GetTotalDistance(line); }

// Adds the line's placemarks that have an object, a waypoint and a log time. One whose waypoint is
// not among the rows is dropped unless keepUnmatched is set; it then keeps the distance measured
// along the line.
void CGraphWnd::AddLinePlacemarks(vrkLine_C* line, bool keepUnmatched) {
  utList_C<vrkVP_C*> vps;
  // Most lines have no placemarks: the rows' index is made only for those that have.
  if (vrkLine::GetVPList(line, vps) == 0) return;
  const int64_t start = LineStartTime();
  std::unordered_map<const vrkWayPoint_C*, int32_t> rowOf;
  // emplace does not replace an entry, so a waypoint found in several rows keeps the first of
  // them.
  for (size_t i = 0; i < m_rows.size(); ++i) rowOf.emplace(m_rows[i].waypoint, static_cast<int32_t>(i));

  for (utListNode_S* pos = vps.GetHeadPosition(); pos;) {
    const vrkVP_C* vp = utList_C<vrkVP_C*>::GetNext(pos);
    vrkPOI_C* poi = vrkVP::GetPOI(vp);
    vrkWayPoint_C* w = vrkVP::GetWayPoint(vp);
    int64_t logTime = 0;
    double speed = 0.0;
    if (!poi || !w || !GetLogTime(w, logTime, speed)) continue;
    GraphPlacemark_S& p = m_placemarks.emplace_back();
    p.object = poi;
    p.waypoint = w;
    p.photo = GetObjectPhotoFile(poi);
    p.time = (logTime - start) / kTicksPerMs;
    p.distance = DisplayThousandths(vrkLine::GetDistanceTo(line, w));
    const auto found = rowOf.find(w);
    if (found != rowOf.end()) {
      p.row = found->second;
      // The row's distance replaces the one measured above, so the marker sits at the same x as
      // its point on the curve.
      p.distance = m_rows[p.row].distance;
    } else if (!keepUnmatched) {
      // The entry was added before the lookup, so it is taken off the end again.
      m_placemarks.pop_back();
      continue;
    }
    for (int s = 0; s < 2; ++s) {
      bool missing = false;
      // Ascent and grade are running values of the row building and are not known here, so they go
      // in as 0.
      p.value[s] = GetSeriesValue(SeriesType(s), p.row, 0.0, w->alt, 0.0, missing);
    }
  }
}

// Fills both series' values for one row and widens their ranges. GetSeriesValue looks the row up
// by index, so it must already be in m_rows with its waypoint, time and distance set.
void CGraphWnd::TakeSeriesValues(GraphRow_S& row, int32_t index, double altitude, double ascent, double grade) {
  for (int s = 0; s < 2; ++s) {
    bool missing = false;
    row.value[s] = GetSeriesValue(SeriesType(s), index, ascent, altitude, grade, missing);
    row.missing[s] = missing ? 1 : 0;
    TakeInRange(s, row.value[s]);
  }
}

// Whole thousandths of the display unit, cut off and not rounded: 12.5 km gives 12500 when
// kilometres are displayed.
int64_t CGraphWnd::DisplayThousandths(double km) {
  return TruncToInt64(duUnits_C::Instance().KmToDisplayOrSame(km * 1000.0));
}

// Sends the same cursor twice, once as the waypoint and once with its position. A null waypoint
// goes out with longitude and latitude 0, so receivers have to test the pointer before using the
// position.
void CGraphWnd::BroadcastCursor(utMsgHub_C& hub, int32_t sender, utHubCode_T<vrkWayPoint_C*> pointCode,
                                utHubCode_T<utHubPosition_S> positionCode, vrkWayPoint_C* waypoint) {
  hub.Broadcast(sender, pointCode, waypoint);
  utHubPosition_S position{waypoint, waypoint ? waypoint->lon : 0.0, waypoint ? waypoint->lat : 0.0};
  hub.Broadcast(sender, positionCode, position);
}

void CGraphWnd::ResetRanges() {
  for (Series_S& s : m_series) {
    s.dataMin = s.dataMax = 0;
    s.hasData = false;
  }
}

void CGraphWnd::TakeInRange(int32_t series, int64_t value) {
  Series_S& s = m_series[series & 1];
  // The first value sets both ends. Starting from 0 instead would stretch a range of 800 to 900
  // down to 0.
  if (!s.hasData) {
    s.dataMin = s.dataMax = value;
    s.hasData = true;
    return;
  }
  s.dataMin = std::min(s.dataMin, value);
  s.dataMax = std::max(s.dataMax, value);
}

void CGraphWnd::ChooseAxisScale() {
  // Takes both ranges before either scale is chosen from them.
  ShareAltitudeRange(SeriesType(0), m_series[0].dataMin, m_series[0].dataMax, SeriesType(1), m_series[1].dataMin,
                     m_series[1].dataMax);
  // The leading :: calls the free function; inside the class the plain name would find this
  // member.
  for (int s = 0; s < 2; ++s)
    m_series[s].scale = ::ChooseAxisScale(GraphStepCandidates(SeriesType(s)), m_series[s].dataMin, m_series[s].dataMax);
}

void CGraphWnd::BuildYLabels() {
  for (int s = 0; s < 2; ++s) BuildAxisLabels(SeriesType(s), m_series[s].scale, m_series[s].labels);
}

void CGraphWnd::Layout() {
  const int64_t w = m_plot.Width();
  const int64_t h = m_plot.Height();
  // Leaves m_sizeChanged set when the plot has no width or the view no span, so the work is done
  // at a later paint once both exist.
  if (!m_sizeChanged || w <= 0 || m_view.span == 0) return;
  m_sizeChanged = false;
  // New records make the old screen points useless, so the next stage is forced to run.
  m_viewChanged = true;
  for (int s = 0; s < 2; ++s) {
    Series_S& series = m_series[s];
    series.records.clear();
    series.records.reserve(m_rows.size());
    for (size_t i = 0; i < m_rows.size(); ++i) {
      const GraphRow_S& row = m_rows[i];
      // A missing value gives no record, so the index of a record may differ from its row; that is
      // why the record carries the row number.
      if (row.missing[s]) continue;
      // Uses the span but not the start of the view. Scrolling therefore leaves the records valid
      // and reruns BuildVisiblePoints alone, while zooming changes the span and needs Layout.
      const int64_t x = ScaleX(m_timeAxis ? row.time : row.distance, w, m_view.span);
      const int64_t y = ScaleY(row.value[s], series.scale.minimum, series.scale.step, h);
      series.records.push_back({x, y, static_cast<int32_t>(i)});
    }
    ::ThinPoints(series.records);
  }
  for (GraphPlacemark_S& p : m_placemarks) {
    // The scaled x is kept apart from screenX, which also depends on the scroll position and is
    // set in BuildVisiblePoints. The y does not change with scrolling and is final here.
    p.scaledX = ScaleX(m_timeAxis ? p.time : p.distance, w, m_view.span);
    for (int s = 0; s < 2; ++s)
      p.screenY[s] = m_plot.bottom - ScaleY(p.value[s], m_series[s].scale.minimum, m_series[s].scale.step, h);
  }
  m_gridStep = ChooseXGridStep(m_timeAxis, m_view.span, w, m_gridStep);
  BuildVisiblePoints();
}

void CGraphWnd::BuildVisiblePoints() {
  // Set by Layout and by scrolling; a plain repaint, such as one for a hover, reuses the points.
  if (!m_viewChanged) return;
  m_viewChanged = false;
  const int64_t w = m_plot.Width();
  const int64_t left = ScaleX(m_view.start, w, m_view.span);
  const int64_t right = ScaleX(m_view.start + m_view.span, w, m_view.span);
  std::vector<GraphScreenPoint_S> screen;
  for (Series_S& series : m_series) {
    series.points.clear();
    const GraphVisibleRange_S range = VisibleRange(series.records, left, right);
    // An empty range has first behind last. The points were cleared above, so the series shows
    // nothing.
    if (range.first > range.last) continue;
    // Turns an index into points back into an index into records: with firstVisible 40, point 5
    // belongs to record 45. CursorRow and PaintCursorBoxes rely on it.
    series.firstVisible = range.first;
    // The last index is included, hence the added 1: records 40 to 99 are 60 records.
    BuildScreenPoints(std::span(series.records).subspan(range.first, range.last - range.first + 1), m_plot, left,
                      screen);
    series.points.reserve(screen.size());
    for (const GraphScreenPoint_S& p : screen) series.points.emplace_back(p.x, p.y);
  }
  for (GraphPlacemark_S& p : m_placemarks) p.screenX = p.scaledX + m_plot.left - left;
}

// Sets the view to the line's full length and marks the data stale. Without a line the view keeps
// its range.
void CGraphWnd::ResetXRange() {
  m_dirty = true;
  if (!m_line) return;
  int64_t total = 0;
  if (m_timeAxis) {
    // Ticks become milliseconds, so a track of an hour and a half has a total of 5400000.
    total = (LineEndTime() - LineStartTime()) / kTicksPerMs;
  } else {
    total = TruncToInt64(duUnits_C::Instance().KmToDisplayOrSame(LineKm(m_line)) * 1000.0);
  }
  m_view.Reset(total);
}

// ---- Outside changes ----

void CGraphWnd::SetData(vrkLine_C* line, bool fillCombo) {
  // Stored first, because ResetXRange and UpdateControls read m_line.
  m_line = line;
  if (fillCombo) FillLineCombo(line);
  ResetXRange();
  UpdateControls();
  update();
}

void CGraphWnd::FillLineCombo(const vrkLine_C* line) {
  if (!m_lineCombo) return;
  // Clearing and filling would otherwise report index changes to whoever listens for the user's
  // choice.
  const QSignalBlocker blocker(m_lineCombo);
  m_lineCombo->clear();
  utList_C<vrkLine_C*> lines;
  QueryProjectLines(lines);
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    vrkLine_C* item = utList_C<vrkLine_C*>::GetNext(pos);
    const char16_t* name = vrkLine::GetName(item);
    m_lineCombo->addItem(QString::fromUtf16(name ? name : u""), ItemObject(item));
    if (item == line) m_lineCombo->setCurrentIndex(m_lineCombo->count() - 1);
  }
  // The combo box selects the first item by itself when one is added to an empty list, so no
  // selection has to be asked for.
  if (!line) m_lineCombo->setCurrentIndex(-1);
}

int64_t CGraphWnd::LineStartTime() const {
  utFileTime_C time;
  if (m_line) vrkLine::GetStartTime(m_line, time.high, time.low);
  return static_cast<int64_t>(time.Value());
}

int64_t CGraphWnd::LineEndTime() const {
  utFileTime_C time;
  if (m_line) vrkLine::GetEndTime(m_line, time.high, time.low);
  return static_cast<int64_t>(time.Value());
}

// Returns whether the point has a log time. The speed starts at 0, so a call that does not write
// it leaves a defined value.
bool CGraphWnd::GetLogTime(const vrkWayPoint_C* w, int64_t& time, double& speed) {
  utFileTime_C logTime;
  speed = 0.0;
  const bool logged = vrkWayPoint::GetLogTimeSpeed(w, logTime.high, logTime.low, speed);
  time = static_cast<int64_t>(logTime.Value());
  return logged;
}

int32_t CGraphWnd::QueryProjectLines(utList_C<vrkLine_C*>& lines) const {
  // Without a project the list is left as the caller passed it.
  if (!m_project) return 0;
  vrkTypeFilter_S lineKind{};
  lineKind.Add(kVrkLine);
  return m_project->QueryObjects(lines, nullptr, duGeoRect_C(), lineKind, nullptr, -1);
}

void CGraphWnd::SetTimeAxis() {
  m_timeAxis = true;
  // Milliseconds and distance thousandths cannot be converted into one another here, so the range
  // starts afresh for the new axis.
  ResetXRange();
  update();
}

void CGraphWnd::SetDistanceAxis() {
  m_timeAxis = false;
  ResetXRange();
  update();
}

void CGraphWnd::OnZoomIn() {
  m_view.ZoomIn();
  // Zooming changes the span that the records are scaled by, so Layout must run although the
  // window kept its size.
  m_sizeChanged = true;
  UpdateControls();
  update();
}

void CGraphWnd::OnZoomOut() {
  m_view.ZoomOut();
  m_sizeChanged = true;
  UpdateControls();
  update();
}

void CGraphWnd::OnHScroll(int32_t code, int32_t position) {
  // During actionTriggered value() is still the position before the action, which Scroll starts
  // from.
  const int32_t current = m_scrollBar ? m_scrollBar->value() : 0;
  int64_t start = 0;
  int32_t newPosition = 0;
  if (!m_view.Scroll(code, current, position, start, newPosition)) {
    // Nothing to scroll to: the slider, already moved by the action, is put back to where it was.
    SetScrollBarPosition(current);
    return;
  }
  m_view.start = start;
  // Just the start has moved, so the records stay and the visible points alone are cut out again.
  m_viewChanged = true;
  update();
  SetScrollBarPosition(newPosition);
}

// Translates the slider actions into the codes that GraphView's Scroll expects through OnHScroll.
// Dragging, code 5, is the one case that passes a position.
void CGraphWnd::OnScrollAction(int action) {
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      OnHScroll(0, 0);
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      OnHScroll(1, 0);
      break;
    case QAbstractSlider::SliderPageStepSub:
      OnHScroll(2, 0);
      break;
    case QAbstractSlider::SliderPageStepAdd:
      OnHScroll(3, 0);
      break;
    case QAbstractSlider::SliderMove:
      OnHScroll(5, m_scrollBar->sliderPosition());
      break;
    case QAbstractSlider::SliderToMinimum:
      OnHScroll(6, 0);
      break;
    case QAbstractSlider::SliderToMaximum:
      OnHScroll(7, 0);
      break;
    default:
      break;
  }
}

void CGraphWnd::SetScrollBarPosition(int32_t position) {
  if (!m_scrollBar) return;
  // The bar applies the slider position after the action; a blocked signal keeps it from
  // reporting our own change back.
  const QSignalBlocker blocker(m_scrollBar);
  m_scrollBar->setSliderPosition(position);
}

// The bar works in thousandths of the whole range. A page of 250 gives a range of 0 to 750, so the
// last position ends exactly at the end of the data.
void CGraphWnd::UpdateControls() {
  if (m_scrollBar && m_view.total > 0) {
    const int32_t page = static_cast<int32_t>(std::clamp<int64_t>(m_view.ScrollPage(), 0, 1000));
    // Changing the range or position from here must not come back as a scroll action.
    const QSignalBlocker blocker(m_scrollBar);
    m_scrollBar->setRange(0, 1000 - page);
    m_scrollBar->setPageStep(page);
    m_scrollBar->setSingleStep(10);
    m_scrollBar->setSliderPosition(static_cast<int32_t>(m_view.ScrollPosition()));
    // A page of 1000 shows everything, and there is nothing left to scroll.
    m_scrollBar->setEnabled(page < 1000);
    m_scrollBar->show();
  }
  if (m_zoomOutButton) m_zoomOutButton->setEnabled(m_view.CanZoomOut(m_line != nullptr));
  if (m_zoomInButton) m_zoomInButton->setEnabled(m_view.CanZoomIn(m_line != nullptr));
}

// Keeps time and distance together, so the cursor line finds its place again after the axis is
// switched. The distance is in display units, not thousandths.
void CGraphWnd::SetMark(int64_t milliseconds, double distance) {
  m_cursorShown = true;
  m_cursorTime = milliseconds;
  m_cursorDistance = distance;
  update();
}

void CGraphWnd::ShowMarks(bool show) {
  m_marksShown = show;
  update();
}

void CGraphWnd::ShowInfoPanel(bool show) {
  m_infoPanelShown = show;
  // The panel takes its height from the chart, so the plot has to be laid out again.
  m_sizeChanged = true;
  update();
}

// Succeeds when the marks are shown and both fall on a row whose waypoint has a log time.
// FillMarkerInfo is not reached before both ends are complete, so a false result leaves info
// untouched.
bool CGraphWnd::GetMarkerInfo(MarkerInfo_S& info) const {
  if (!m_marksShown || !m_line) return false;
  MarkerEnd_S ends[2];
  for (int k = 0; k < 2; ++k) {
    const int32_t row = FindMarkRow(m_rows, m_timeAxis, m_marks[k]);
    if (row < 0 || !m_rows[row].waypoint) return false;
    const vrkWayPoint_C* w = m_rows[row].waypoint;
    int64_t time = 0;
    double speed = 0.0;
    if (!GetLogTime(w, time, speed)) return false;
    ends[k] = {time, speed, m_rows[row].distance, w->alt, w->lat, w->lon};
  }
  FillMarkerInfo(ends[0], ends[1], duUnits_C::Instance().GetDistanceSystem(), info);
  return true;
}

// ---- Mouse ----

int32_t CGraphWnd::CursorRow(int32_t& screenX) const {
  // The first series with a usable cursor decides. The checks on points, records and rows cover an
  // index left from before the data was rebuilt; screenX is written just when a row is found.
  for (const Series_S& s : m_series) {
    if (s.cursor < 0 || static_cast<size_t>(s.cursor) >= s.points.size()) continue;
    const size_t record = s.firstVisible + static_cast<size_t>(s.cursor);
    if (record >= s.records.size()) continue;
    const int32_t row = s.records[record].row;
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size() || !m_rows[row].waypoint) continue;
    screenX = s.points[s.cursor].x();
    return row;
  }
  return -1;
}

// Finds the curve point and the placemark under the pointer. Both cursors are cleared first and at
// most one is set, so a single series shows its value box.
void CGraphWnd::HitTest(const QPoint& mouse) {
  std::vector<GraphScreenPoint_S> shown[2];
  for (int s = 0; s < 2; ++s) {
    m_series[s].cursor = -1;
    // An unused series adds no candidates; its empty list still holds its place, so hit.series
    // remains a valid series index.
    if (SeriesType(s) == kGraphNone) continue;
    for (const QPoint& p : m_series[s].points) shown[s].push_back({p.x(), p.y()});
  }
  const std::span<const GraphScreenPoint_S> series[] = {shown[0], shown[1]};
  GraphHit_S hit;
  if (!CursorFollowsPointer())
    hit = FindNearestPoint(series, mouse.x(), mouse.y());
  else if (m_plot.Contains(mouse.x(), mouse.y()))
    hit = FindNearestPointInX(series, mouse.x());
  if (hit.series >= 0) m_series[hit.series].cursor = hit.index;

  m_selectedPlacemark = -1;
  int64_t best = kPlacemarkFarthest;
  for (size_t i = 0; i < m_placemarks.size(); ++i) {
    for (int s = 0; s < 2; ++s) {
      const GraphPlacemark_S& p = m_placemarks[i];
      // Placemark positions are 64-bit and can lie far outside the window when zoomed in; clamping
      // keeps the narrowing cast from wrapping them back into view.
      const GraphScreenPoint_S point{static_cast<int32_t>(std::clamp<int64_t>(p.screenX, INT32_MIN, INT32_MAX)),
                                     static_cast<int32_t>(std::clamp<int64_t>(p.screenY[s], INT32_MIN, INT32_MAX))};
      if (FindPointWithin(std::span(&point, 1), mouse.x(), mouse.y(), best) >= 0)
        m_selectedPlacemark = static_cast<int32_t>(i);
    }
  }
}

void CGraphWnd::mousePressEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    // A press in the plot may become a selection or a plain click; the move and release events
    // decide which.
    if (m_plot.Contains(pos.x(), pos.y())) {
      m_dragState = kDragButtonDown;
      m_dragStart = pos;
    }
    // The flags hang below the plot, so they are tested apart from it.
    if (m_marksShown) {
      m_draggedMark = -1;
      for (int k = 0; k < 2; ++k) {
        if (m_flagRects[k].contains(pos)) {
          // Replaces the state set for the plot, so a flag wins where both areas contain the
          // pointer.
          m_dragState = kDragMark;
          m_dragStart = pos;
          m_draggedMark = k;
          break;
        }
      }
    }
  }
  QWidget::mousePressEvent(event);
}

void CGraphWnd::mouseMoveEvent(QMouseEvent* event) {
  m_mousePoint = event->position().toPoint();
  if (m_dragState == kDragButtonDown) {
    // The first move turns the press into a selection and skips the hit test for that event.
    m_dragState = kDragSelecting;
  } else {
    // While a flag is dragged the mark takes the x value under the pointer, so it follows without
    // waiting for the release.
    HitTest(m_mousePoint);
    if (m_dragState == kDragMark && (m_draggedMark == 0 || m_draggedMark == 1) && m_plot.Width() > 0)
      m_marks[m_draggedMark] = m_view.XAtPixel(m_mousePoint.x() - m_plot.left, m_plot.Width());
  }
  update();
  QWidget::mouseMoveEvent(event);
}

void CGraphWnd::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint pos = event->position().toPoint();
  if (event->button() == Qt::LeftButton) {
    if (m_dragState == kDragMark) {
      // Reported once at the end of the drag; the moves changed m_marks silently.
      OnMarkersChanged();
    } else if (m_dragState == kDragSelecting && std::abs(m_mousePoint.x() - m_dragStart.x()) > 2) {
      // Reached when the pointer moved more than 2 pixels sideways. Pixels are counted from the
      // plot's left edge, not the window's.
      m_view.ZoomToPixels(m_dragStart.x() - m_plot.left, m_mousePoint.x() - m_plot.left, m_plot.Width());
      m_sizeChanged = true;
      UpdateControls();
      update();
    } else {
      // No drag, or one of 2 pixels at most, counts as a click and sets the cursor on the hovered
      // point if there is one.
      int32_t x = 0;
      const int32_t row = CursorRow(x);
      if (row >= 0) {
        // Rows store thousandths and SetMark takes whole units, so 12500 is passed as 12.5.
        SetMark(m_rows[row].time, static_cast<double>(m_rows[row].distance) / 1000.0);
        OnCursorMoved(m_rows[row].waypoint, row);
      }
    }
    m_dragState = kDragNone;
  } else if (event->button() == Qt::RightButton && m_marksShown) {
    int32_t x = 0;
    const int32_t row = CursorRow(x);
    // The menu refers to the hovered point, so it opens just when the click is near that point
    // sideways.
    if (row >= 0 && std::abs(x - pos.x()) < kMenuReach) {
      const int32_t choice = RunContextMenu(mapToGlobal(pos));
      if (choice == 1) {
        SetMark(m_rows[row].time, static_cast<double>(m_rows[row].distance) / 1000.0);
        OnCursorMoved(m_rows[row].waypoint, row);
      } else if ((choice == 2 || choice == 3) && m_plot.Width() > 0) {
        // Choices 2 and 3 are marks 0 and 1. The mark goes to the clicked x, not to the hovered
        // point.
        m_marks[choice - 2] = m_view.XAtPixel(pos.x() - m_plot.left, m_plot.Width());
        OnMarkersChanged();
        update();
      }
    }
    m_dragState = kDragNone;
  }
  QWidget::mouseReleaseEvent(event);
}

// Waits for the user and returns the number stored in the chosen entry. Closing the menu without a
// choice gives 0, which the caller matches to nothing.
int32_t CGraphWnd::RunContextMenu(const QPoint& globalPos) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Set Cursor"))->setData(1);
  menu.addAction(QStringLiteral("Set Mark 1"))->setData(2);
  menu.addAction(QStringLiteral("Set Mark 2"))->setData(3);
  const QAction* chosen = menu.exec(globalPos);
  return chosen ? chosen->data().toInt() : 0;
}

// ---- Painting ----

void CGraphWnd::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  Paint(painter);
}

void CGraphWnd::resizeEvent(QResizeEvent* event) {
  m_sizeChanged = true;
  QWidget::resizeEvent(event);
}

QColor CGraphWnd::Background() const { return palette().color(QPalette::Light); }

int CGraphWnd::PixelOfX(int64_t x) const {
  return m_plot.left + static_cast<int>(m_view.PixelOf(x, m_plot.Width()));
}

void CGraphWnd::ComputeRects() {
  m_chart = QRect(0, 0, width(), height());
  // setTop keeps the bottom edge, so the chart shrinks by the panel's height instead of sliding
  // down.
  if (m_infoPanelShown) m_chart.setTop(kInfoPanelHeight);
  // Uses left plus width because QRect::right() is one less. A 400 by 300 chart at the origin
  // gives the plot edges 45, 35, 355 and 280.
  const GraphRect_S plot{m_chart.left() + kMarginLeft, m_chart.top() + kMarginTop,
                         m_chart.left() + m_chart.width() - kMarginRight,
                         m_chart.top() + m_chart.height() - kMarginBottom};
  if (plot.left != m_plot.left || plot.top != m_plot.top || plot.right != m_plot.right ||
      plot.bottom != m_plot.bottom)
    m_sizeChanged = true;
  m_plot = plot;
}

void CGraphWnd::Paint(QPainter& painter) {
  // Must come first: a changed plot sets m_sizeChanged, which Layout tests. The stages after it
  // depend on one another in this order.
  ComputeRects();
  BuildSeries();
  Layout();
  BuildVisiblePoints();

  if (m_infoPanelShown) PaintInfoPanel(painter, QRect(0, 0, width(), kInfoPanelHeight));
  painter.fillRect(m_chart, Background());
  const int h = m_plot.Height();
  painter.setPen(QPen(kHorizontalGrid, 1, Qt::SolidLine));
  for (int k = 1; k <= 5; ++k) {
    const int y = m_plot.bottom - k * (h / 5);
    painter.drawLine(m_plot.left, y, m_plot.right, y);
  }
  // One point makes no curve. The panel, background and horizontal grid are already painted, so an
  // empty chart still looks complete.
  if (m_rows.size() <= 1) return;

  if (m_dragState == kDragSelecting) {
    // The drag may go either way, so the ends are ordered before the width is taken.
    const int a = std::min(m_dragStart.x(), m_mousePoint.x());
    const int b = std::max(m_dragStart.x(), m_mousePoint.x());
    painter.fillRect(QRect(a, m_plot.top, b - a, h), kSelectionBand);
  }
  PaintVerticalGrid(painter);
  PaintSeries(painter);
  // Side margins cover the line pieces beyond the plot edges, down to the x labels, which stay
  // whole at both ends.
  const int covered = m_plot.bottom + kXLabelGap - m_chart.top();
  painter.fillRect(QRect(m_chart.left(), m_chart.top(), m_plot.left - m_chart.left(), covered), Background());
  // Both right edges are inclusive here, so the difference is the exact width: with the plot
  // ending at 355 and the chart at 399, pixels 356 to 399 are 44.
  painter.fillRect(QRect(m_plot.right + 1, m_chart.top(), m_chart.right() - m_plot.right, covered), Background());
  // Marks, axes and titles follow the margins, which would otherwise paint over them.
  PaintMarks(painter);
  PaintYAxes(painter);
  painter.setPen(kTitleText);
  DrawAxisTitle(m_chart.adjusted(0, 5, 0, 0), painter);
  PaintSeriesTitles(painter);
  PaintCursorBoxes(painter);
  PaintPlacemarkPhoto(painter);
  PaintCursorLine(painter);
}

void CGraphWnd::PaintVerticalGrid(QPainter& painter) {
  for (int64_t x : VerticalGridValues(m_gridStep, m_view.start, m_view.span)) {
    const int px = PixelOfX(x);
    painter.setPen(QPen(kVerticalGrid, 1, Qt::DashLine));
    painter.drawLine(px, m_plot.top, px, m_plot.bottom);
    utWString_C label;
    XTickLabel(m_timeAxis, x, label);
    painter.setPen(kTickText);
    // The box reaches 300 pixels to both sides of the grid line, so centring the text in it
    // centres it on the line.
    DrawText(painter, QRect(px - 300, m_plot.bottom + kXLabelGap, 600, 47), Qt::AlignHCenter | Qt::AlignTop,
             ToQt(label));
  }
}

void CGraphWnd::PaintSeries(QPainter& painter) {
  for (int s = 0; s < 2; ++s) {
    if (SeriesType(s) == kGraphNone || m_series[s].points.empty()) continue;
    painter.setPen(QPen(QColor::fromRgb(static_cast<QRgb>(m_props[2 + s])), m_props[4 + s], Qt::SolidLine));
    // A wide pen strokes a polyline into one polygon, and a thinned track folds up and down in
    // every column; short pieces keep each polygon small for the rasterizer.
    const std::vector<QPoint>& points = m_series[s].points;
    // Steps by one less than a piece so that neighbours share a point and the curve has no gaps:
    // 100 points are drawn as 0 to 63 and 63 to 99. The condition leaves out a last piece of a
    // single point.
    for (size_t from = 0; from + 1 < points.size(); from += kPolylinePiece - 1) {
      const size_t count = std::min(kPolylinePiece, points.size() - from);
      painter.drawPolyline(points.data() + from, static_cast<int>(count));
    }
  }
  // Markers would hide the curve and slow the painting at such numbers.
  if (m_placemarks.size() > kMaxPlacemarkCircles) return;
  painter.setPen(QPen(Qt::white, 1));
  for (int s = 0; s < 2; ++s) {
    if (SeriesType(s) == kGraphNone) continue;
    painter.setBrush(QColor::fromRgb(static_cast<QRgb>(m_props[2 + s])));
    for (const GraphPlacemark_S& p : m_placemarks)
      painter.drawRoundedRect(QRect(static_cast<int>(p.screenX) - 4, static_cast<int>(p.screenY[s]) - 4, 8, 8), 2, 2);
  }
  // The painter is shared by the steps that follow, so the fill is switched off again.
  painter.setBrush(Qt::NoBrush);
}

void CGraphWnd::PaintMarks(QPainter& painter) {
  if (!m_marksShown) return;
  for (int k = 0; k < 2; ++k) {
    if (!m_view.Shows(m_marks[k])) continue;
    const int x = PixelOfX(m_marks[k]);
    // Guards against a mark that the view counts as shown but whose pixel falls beside the plot.
    if (x < m_plot.left || x > m_plot.right) continue;
    painter.setPen(kMarkColors[k]);
    painter.setBrush(kMarkColors[k]);
    painter.drawLine(x, m_plot.top, x, m_plot.bottom);
    // The flag stands below the plot with its tip on the mark's line, 16 pixels wide and high.
    const QPoint triangle[] = {{x, m_plot.bottom}, {x - 8, m_plot.bottom + 16}, {x + 8, m_plot.bottom + 16}};
    painter.drawPolygon(triangle, 3);
    // Remembered for mousePressEvent, which tests the pointer against this box to start dragging
    // the mark.
    m_flagRects[k] = QRect(x - 8, m_plot.bottom, 16, 16);
    painter.setPen(Qt::white);
    DrawText(painter, QRect(x - 20, m_plot.bottom + 3, 40, 37), Qt::AlignHCenter | Qt::AlignTop,
             QString::number(k + 1));
  }
  painter.setBrush(Qt::NoBrush);
}

void CGraphWnd::PaintYAxes(QPainter& painter) {
  const int step = m_plot.Height() / 5;
  const QColor colors[2] = {QColor::fromRgb(static_cast<QRgb>(m_props[2])),
                            QColor::fromRgb(static_cast<QRgb>(m_props[3]))};
  for (int s = 0; s < 2; ++s) {
    if (!m_line || SeriesType(s) == kGraphNone) continue;
    painter.setPen(colors[s]);
    for (int i = 0; i < 6; ++i) {
      // Label 0 belongs to the bottom line and label 5 to the top one. The text starts 10 pixels
      // above its line so that it stands beside it.
      const int top = m_plot.bottom - 10 - i * step;
      // The first series writes right-aligned up to 3 pixels before the left axis, the second
      // left-aligned from 3 pixels behind the right one.
      const QRect rect = s == 0 ? QRect(m_chart.left(), top, m_plot.left - 3 - m_chart.left(), 50)
                                : QRect(m_plot.right + 3, top, m_chart.right() - m_plot.right - 3, 50);
      DrawText(painter, rect, (s == 0 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop, ToQt(m_series[s].labels[i]));
    }
  }
  painter.setPen(QPen(colors[0], 2));
  painter.drawLine(m_plot.left, m_plot.top, m_plot.left, m_plot.bottom);
  painter.setPen(QPen(colors[1], 2));
  painter.drawLine(m_plot.right, m_plot.top, m_plot.right, m_plot.bottom);
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(m_plot.left, m_plot.bottom, m_plot.right, m_plot.bottom);
}

void CGraphWnd::DrawAxisTitle(const QRect& rect, QPainter& painter) {
  QString title;
  if (m_timeAxis) {
    title = QStringLiteral("%1 (hr:min:sec)").arg(m_labels[kLabelTime]);
  } else {
    // A system other than 0, 1 or 2 leaves the brackets empty.
    const QString unit = m_distanceSystem == 0   ? m_labels[kLabelKm]
                         : m_distanceSystem == 1 ? m_labels[kLabelMi]
                         : m_distanceSystem == 2 ? QStringLiteral("NM")
                                                 : QString();
    title = QStringLiteral("%1 (%2)").arg(m_labels[kLabelDistance], unit);
  }
  DrawText(painter, rect, Qt::AlignHCenter | Qt::AlignTop, title);
}

void CGraphWnd::PaintSeriesTitles(QPainter& painter) {
  const QRect rect = m_chart.adjusted(5, 5, -5, 0);
  const GraphTypeTexts& texts = GraphTypeTexts::Instance();
  for (int s = 0; s < 2; ++s) {
    const int32_t type = SeriesType(s);
    if (type == kGraphNone) continue;
    // Time axes take a fixed text here instead of the word stored in the table.
    const QString unit = type == kGraphTime ? QStringLiteral("hr:min") : ToQt(texts.UnitWord(type, m_distanceSystem));
    painter.setPen(QColor::fromRgb(static_cast<QRgb>(m_props[2 + s])));
    DrawText(painter, rect, (s == 0 ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignTop,
             QStringLiteral("%1(%2)").arg(ToQt(texts.Name(type)), unit));
  }
}

// Draws a marker on the hovered point and next to it the value, time and distance of its row. The
// cursor may be older than the present points, so the indexes are checked again on the way to the
// row.
void CGraphWnd::PaintCursorBoxes(QPainter& painter) {
  const QFontMetrics metrics = painter.fontMetrics();
  for (int s = 0; s < 2; ++s) {
    const Series_S& series = m_series[s];
    if (series.cursor < 0 || static_cast<size_t>(series.cursor) >= series.points.size()) continue;
    const QPoint point = series.points[series.cursor];
    const QColor color = QColor::fromRgb(static_cast<QRgb>(m_props[2 + s]));
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(color);
    painter.drawRoundedRect(QRect(point.x() - 4, point.y() - 4, 8, 8), 2, 2);
    painter.setBrush(Qt::NoBrush);
    const size_t record = series.firstVisible + static_cast<size_t>(series.cursor);
    if (record >= series.records.size()) continue;
    const int32_t rowIndex = series.records[record].row;
    if (rowIndex < 0 || static_cast<size_t>(rowIndex) >= m_rows.size()) continue;
    const GraphRow_S& row = m_rows[rowIndex];
    std::vector<QString> lines = {ToQt(SeriesValueText(SeriesType(s), row.value[s], m_distanceSystem))};
    // The start of the track has time 0 and gets no time line.
    if (row.time != 0) lines.push_back(ToQt(FormatMilliseconds(row.time, true)));
    utWString_C unitName;
    duUnits_C::Instance().GetDistanceUnitName(unitName);
    lines.push_back(QStringLiteral("%1(%2)").arg(static_cast<double>(row.distance) / 1000.0, 0, 'f', 3).arg(ToQt(unitName)));
    int width = 0;
    for (const QString& line : lines) width = std::max(width, metrics.horizontalAdvance(line));
    // Decided once from the widest line, so the lines stay on one side. With the plot ending at
    // 355, a point at 280 and a width of 60 need 360, and the text goes left.
    const bool toLeft = m_plot.right < point.x() + 20 + width;
    int top = point.y() - 30;
    painter.setPen(color);
    for (const QString& line : lines) {
      const int w = metrics.horizontalAdvance(line);
      // On the left the lines end together 20 pixels before the point; on the right they start
      // together 20 pixels behind it.
      const QRect box(toLeft ? point.x() - 20 - w : point.x() + 20, top, w, metrics.height());
      painter.fillRect(box, kValueBox);
      DrawText(painter, box, Qt::AlignLeft | Qt::AlignTop, line);
      top += metrics.height();
    }
  }
}

void CGraphWnd::PaintPlacemarkPhoto(QPainter& painter) {
  // The index comes from the last hit test, and the placemarks may have been rebuilt since.
  if (m_selectedPlacemark < 0 || static_cast<size_t>(m_selectedPlacemark) >= m_placemarks.size()) return;
  CPhoto* photo = m_placemarks[m_selectedPlacemark].photo;
  if (!photo) return;
  const QImage thumbnail = photo->GetThumbnail(100);
  if (thumbnail.isNull()) return;
  painter.drawImage(QPoint(width() - thumbnail.width() - 10, 10), thumbnail);
}

void CGraphWnd::PaintCursorLine(QPainter& painter) {
  if (!m_cursorShown) return;
  // Brings the stored distance back to the thousandths that the axis and the view count in.
  const int64_t x = m_timeAxis ? m_cursorTime : TruncToInt64(m_cursorDistance * 1000.0);
  if (!m_view.Shows(x)) return;
  const int px = PixelOfX(x);
  painter.setPen(QPen(kCursorLine, 1));
  painter.drawLine(px, m_plot.top, px, m_plot.bottom);
}

// Paints the texts in two columns, 20 pixels per row. The second column begins 10 pixels behind
// the first text of its own row, so it is not aligned between rows.
void CGraphWnd::PaintInfoPanel(QPainter& painter, const QRect& panel) {
  painter.fillRect(panel, kInfoPanel);
  const std::vector<std::pair<QString, QString>> rows = InfoPanelRows();
  const QFontMetrics metrics = painter.fontMetrics();
  painter.setPen(Qt::black);
  for (size_t i = 0; i < rows.size(); ++i) {
    const int top = panel.top() + static_cast<int>(i) * 20;
    DrawText(painter, QRect(panel.left(), top, metrics.horizontalAdvance(rows[i].first), 20),
             Qt::AlignLeft | Qt::AlignTop, rows[i].first);
    const int second = panel.left() + metrics.horizontalAdvance(rows[i].first) + 10;
    DrawText(painter, QRect(second, top, metrics.horizontalAdvance(rows[i].second), 20),
             Qt::AlignLeft | Qt::AlignTop, rows[i].second);
  }
}

// Builds the panel's text pairs from the totals gathered with the rows, so BuildSeries has to run
// before it; without a line there are none.
std::vector<std::pair<QString, QString>> CGraphWnd::InfoPanelRows() const {
  if (!m_line) return {};
  const int64_t total = LineEndTime() - LineStartTime();
  // The time between a merged track's pieces is not moving time: the average speed would drop.
  const int64_t moving = std::max<int64_t>(0, total - m_stoppedTime - m_gapTime);
  const double km = m_lineKm;
  const duUnits_C& units = duUnits_C::Instance();
  const auto speedText = [&](double kmh) {
    utWString_C number, unit;
    units.FormatSpeed(kmh, number, unit, 2, false);
    return ToQt(number) + ToQt(unit);
  };
  utWString_C distance, distanceUnit;
  units.FormatDistance(km, distance, distanceUnit, false);
  const int64_t movingMs = moving / kTicksPerMs;
  // Kilometres per hour from kilometres and milliseconds: 30 km in 5400000 ms gives 20. A moving
  // time of zero gives 0 instead of a division by zero.
  const double average = movingMs != 0 ? km * 3600.0 * 1000.0 / static_cast<double>(movingMs) : 0.0;

  std::vector<std::pair<QString, QString>> rows = {
      {QStringLiteral("%1: %2").arg(m_labels[kLabelTime], ToQt(FormatSpanHoursMinutes(static_cast<uint64_t>(total)))),
       QStringLiteral("%1: %2%3").arg(m_labels[kLabelDistance], ToQt(distance), ToQt(distanceUnit))},
      {QStringLiteral("%1: %2").arg(m_labels[kLabelMovingTime], ToQt(FormatSpanHoursMinutes(static_cast<uint64_t>(moving)))),
       QStringLiteral("%1: %2").arg(m_labels[kLabelStoppedTime],
                                    ToQt(FormatSpanHoursMinutes(static_cast<uint64_t>(m_stoppedTime))))},
      {QStringLiteral("%1: %2").arg(m_labels[kLabelMaxSpeed], speedText(m_maxSpeed)),
       QStringLiteral("%1: %2").arg(m_labels[kLabelAverageSpeed], speedText(average))},
  };
  // A track without any climb gets no row for it.
  if (m_totalAscent > 0.0 || m_totalDescent > 0.0) {
    // The climb is shown in the unit the label names, not metres labelled "(ft)".
    duUnits_C chartUnits;
    // A local converter set to the chart's own system, so the number matches the unit chosen below
    // even if the program-wide setting differs.
    chartUnits.SetDistanceSystem(static_cast<int32_t>(m_distanceSystem));
    const QString unit = m_distanceSystem != 0 ? QStringLiteral("(ft)") : QStringLiteral("(m)");
    const auto climb = [&](double meters) {
      return QString::number(TruncToInt32(m_distanceSystem != 0 ? chartUnits.MetersToDisplayAltitude(meters) : meters));
    };
    rows.push_back({QStringLiteral("%1: %2%3").arg(m_labels[kLabelTotalAscent], climb(m_totalAscent), unit),
                    QStringLiteral("%1: %2%3").arg(m_labels[kLabelTotalDescent], climb(m_totalDescent), unit)});
  }
  return rows;
}
