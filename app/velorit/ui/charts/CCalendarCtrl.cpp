/*
 * Lays out, paints and drives a four-week calendar. One top date determines the 28 dates in
 * m_cells, which SetCurrentDate fills; the scroll bar, wheel and arrow keys reach it through
 * ScrollWeeks, and painting and hit testing look the dates up again by row and column. Mouse and
 * key handlers pass dates to m_selection, which keeps a mark for a pending change, and they set
 * m_busy while a button or key is down. The timer picks that mark up once m_busy is clear. The
 * position in weeks lives in m_scrollPos; the scroll bar displays it.
 */
#include "velorit/ui/charts/CCalendarCtrl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "velorit/ui/charts/ChartDrawing.h"
#include "velorit/ui/charts/DisplayLocale.h"

namespace {

constexpr int kTimerMs = 250;
constexpr int kLabelMinWidth = 15;
constexpr int kTodayStrip = 15;

QFont CalendarFont(int weight) {
  QFont font(QStringLiteral("Tahoma"));
  font.setFamilies({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  font.setStyleHint(QFont::SansSerif);
  font.setPointSize(9);
  font.setWeight(static_cast<QFont::Weight>(weight));
  return font;
}

bool CtrlOnly(Qt::KeyboardModifiers modifiers) {
  return (modifiers & Qt::ControlModifier) && !(modifiers & Qt::ShiftModifier);
}

QString MonthDay(const QDate& day) { return QStringLiteral("%1/%2").arg(day.month()).arg(day.day()); }

}  // namespace

// The tint runs from a clear blue at 0 to white at 100: an input of 80 gives t = 60 and the colour
// (240, 245, 255).
QColor CalendarBlueTint(int a) {
  const int t = a * 75 / 100;
  return QColor(180 + t, 205 + 2 * t / 3, 255);
}

QColor CalendarGreenTint(int a) {
  const int t = a * 75 / 100;
  return QColor(180 + t, 255, 205 + 2 * t / 3);
}

CCalendarCtrl::CCalendarCtrl(QWidget* parent)
    : QWidget(parent),
      m_normalFont(CalendarFont(QFont::Normal)),
      m_boldFont(CalendarFont(QFont::Bold)),
      m_scrollBar(new QScrollBar(Qt::Vertical, this)) {
  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(false);
  m_scrollBar->setRange(0, kScrollMax);
  m_scrollBar->setPageStep(1);
  m_scrollBar->setFocusPolicy(Qt::NoFocus);
  // actionTriggered arrives before Qt copies the slider position into the value, so OnScrollAction
  // can still replace that position. setValue does not emit it, so SyncScrollBar cannot loop back
  // here.
  connect(m_scrollBar, &QScrollBar::actionTriggered, this, &CCalendarCtrl::OnScrollAction);
  ShowCurrentMonth();
  connect(&m_timer, &QTimer::timeout, this, &CCalendarCtrl::OnTimer);
  m_timer.start(kTimerMs);
}

// Starts the view at the month's first day, clamped to the dates the calendar supports, and
// centres the scroll position to leave equal room both ways. Today is selected separately because
// the view starts from another date.
void CCalendarCtrl::ShowCurrentMonth() {
  const QDate today = QDate::currentDate();
  QDate first(today.year(), today.month(), 1);
  if (first > CalendarSelection::Latest())
    first = CalendarSelection::Latest();
  else if (first < CalendarSelection::Earliest())
    first = CalendarSelection::Earliest();
  // DrawCells tints even months when this is set, so an odd month at the top stays plain: above
  // March, the April cells are shaded.
  if (first.month() % 2 == 1) m_shadeEvenMonths = true;
  SetCurrentDate(first, false);
  m_selection.SelectDay(today);
  m_scrollPos = kScrollMax / 2;
  SyncScrollBar();
}

void CCalendarCtrl::SetCurrentDate(const QDate& day, bool select) {
  if (CalendarSelection::IsUsable(day)) {
    // Keeps the day itself rather than the start of its week; steps of seven days then preserve
    // its weekday.
    m_topDate = day;
    if (m_firstDayOfWeek < 1 || m_firstDayOfWeek > 7) m_firstDayOfWeek = 1;
    // Qt counts Monday 1 .. Sunday 7; the first column's weekday is 1 = Sunday .. 7 = Saturday.
    const int weekday = day.dayOfWeek() % 7;
    // Days to step back to the first column; the added 7 avoids a negative remainder. With Sunday
    // first (1) a Wednesday gives 3; with Monday first (2) a Sunday gives (0 - 1 + 7) % 7 = 6.
    const int offset = (weekday - (m_firstDayOfWeek - 1) + 7) % 7;
    const QDate start = day.addDays(-offset);
    for (size_t i = 0; i < m_cells.size(); ++i) m_cells[i] = start.addDays(static_cast<qint64>(i));
    if (select) {
      m_selection.SelectDay(day);
      m_scrollPos = CalendarScrollFor(day, QDateTime::currentDateTime(), kScrollMax / 2);
      SyncScrollBar();
    }
  }
  update();
}

// Signals are muted so that listeners do not take this for scrolling by the user. The bar clamps
// to 0..kScrollMax, whereas m_scrollPos goes on counting past those ends.
void CCalendarCtrl::SyncScrollBar() {
  const QSignalBlocker block(m_scrollBar);
  m_scrollBar->setValue(m_scrollPos);
}

// The division's remainder goes to the summary column. With width 800, a bar of 20 and a summary
// of 120, columns are 94 wide, and the summary starts at 658 and gets 122.
int CCalendarCtrl::ColumnWidth() const { return (width() - m_scrollBar->width() - m_summaryWidth) / 7; }
int CCalendarCtrl::RowHeight() const { return (height() - kHeaderHeight) / kRows; }

QRect CCalendarCtrl::DayCellRect(int row, int column) const {
  const int colW = ColumnWidth();
  const int rowH = RowHeight();
  const int bottom = row == kRows - 1 ? height() : kHeaderHeight + (row + 1) * rowH;
  return EdgeRect(column * colW, kHeaderHeight + row * rowH, (column + 1) * colW, bottom);
}

QRect CCalendarCtrl::SummaryCellRect(int row) const {
  const QRect day = DayCellRect(row, 6);
  return EdgeRect(7 * ColumnWidth(), day.top(), width() - m_scrollBar->width(), day.bottom() + 1);
}

// Header points and widgets too small for cells return before the divisions. A later false can
// leave out-of-range numbers in row and column, so use them after true alone.
bool CCalendarCtrl::HitTest(const QPoint& point, int& row, int& column) const {
  const int colW = ColumnWidth();
  const int rowH = RowHeight();
  if (point.y() <= kHeaderHeight || rowH <= 0 || colW <= 0) return false;
  row = (point.y() - kHeaderHeight) / rowH;
  column = point.x() / colW;
  return row >= 0 && row < kRows && column >= 0 && column < 7;
}

QDate CCalendarCtrl::DayAt(const QPoint& point) const {
  int row = 0, column = 0;
  return HitTest(point, row, column) ? CellDate(row, column) : QDate();
}

void CCalendarCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  const int bar = m_scrollBar->sizeHint().width();
  m_scrollBar->setGeometry(width() - bar, 0, bar, height());
}

void CCalendarCtrl::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(QRect(0, 0, width() - m_scrollBar->width(), height()), QColor(252, 255, 255));
  DrawHeader(painter);
  DrawCells(painter);
  DrawGrid(painter);
}

void CCalendarCtrl::DrawHeader(QPainter& painter) {
  const int colW = ColumnWidth();
  const int right = width() - m_scrollBar->width();
  // Works from the bottom line up: that line gets tint 0 and the top one, i = 19, tint 76, so the
  // header lightens upwards.
  for (int i = 0; i < kHeaderHeight; ++i) {
    const int y = kHeaderHeight - 1 - i;
    painter.fillRect(QRect(0, y, 7 * colW, 1), CalendarBlueTint(4 * i));
    painter.fillRect(QRect(7 * colW, y, right - 7 * colW, 1), CalendarGreenTint(4 * i));
  }
  painter.setFont(m_boldFont);
  painter.setPen(Qt::black);
  const QLocale locale = DisplayLocale();
  std::array<QString, 7> names;
  // One name wider than its column shortens the whole row to three letters, which keeps the
  // headings alike.
  bool shorten = false;
  for (int c = 0; c < 7; ++c) {
    names[static_cast<size_t>(c)] = locale.dayName(CellDate(0, c).dayOfWeek(), QLocale::LongFormat);
    if (painter.fontMetrics().horizontalAdvance(names[static_cast<size_t>(c)]) > colW) shorten = true;
  }
  for (int c = 0; c < 7; ++c) {
    const QString name = shorten ? names[static_cast<size_t>(c)].left(3) : names[static_cast<size_t>(c)];
    painter.drawText(EdgeRect(c * colW, 0, (c + 1) * colW, kHeaderHeight), Qt::AlignCenter | kChartLineFlags, name);
  }
  painter.drawText(EdgeRect(7 * colW, 0, 8 * colW, kHeaderHeight), Qt::AlignCenter | kChartLineFlags,
                   QStringLiteral("Summary"));
}

// Paints each day in layers, later ones covering earlier ones: month tint, today's strip,
// selection, dotted frame, the wash for unusable days, the DrawCell contents and finally the date
// label. Summary cells follow in a second pass.
void CCalendarCtrl::DrawCells(QPainter& painter) {
  const QDate today = QDate::currentDate();
  for (int r = 0; r < kRows; ++r) {
    for (int c = 0; c < 7; ++c) {
      const QDate day = CellDate(r, c);
      QRect rect = DayCellRect(r, c);
      if (m_shadeEvenMonths == (day.month() % 2 == 0)) painter.fillRect(rect, CalendarBlueTint(80));
      const bool isToday = day == today;
      if (isToday) {
        for (int j = 0; j < kTodayStrip; ++j)
          painter.fillRect(QRect(rect.left(), rect.top() + kTodayStrip - 1 - j, rect.width(), 1), CalendarBlueTint(6 * j));
      }
      const bool selected = m_selection.IsSelected(day);
      if (selected) {
        QRect fill = rect;
        if (isToday) fill.setTop(fill.top() + kTodayStrip);
        painter.fillRect(fill, CalendarGreenTint(50));
      }
      if (m_selection.SetSize() && day == m_selection.Toggled()) {
        rect = EdgeRect(rect.left() + 2, rect.top() + 2, rect.right(), rect.bottom());
        painter.save();
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawRect(rect.adjusted(0, 0, -1, -1));
        painter.restore();
      }
      if (!CalendarSelection::IsUsable(day)) painter.fillRect(rect, QColor(255, 225, 225));
      const QRect inner = rect.adjusted(1, 1, -1, -1);
      if (inner.width() < kLabelMinWidth) continue;
      // A DrawCell override may change pen, font or clipping; save and restore keep that away from
      // the label and the following cells.
      painter.save();
      DrawCell(painter, inner, kDayCell, day);
      painter.restore();
      painter.setFont(selected ? m_boldFont : m_normalFont);
      painter.setPen(selected ? QColor(255, 104, 4) : QColor(Qt::black));
      painter.drawText(inner, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, MonthDay(day));
    }
  }
  for (int r = 0; r < kRows; ++r) {
    const QRect rect = SummaryCellRect(r);
    painter.fillRect(rect, QColor(235, 255, 235));
    painter.save();
    // Column 3 is the week's middle day, so its month holds at least four of the seven days.
    DrawCell(painter, rect, kSummaryCell, CellDate(r, 3));
    painter.restore();
    painter.setFont(m_normalFont);
    painter.setPen(Qt::black);
    painter.drawText(rect, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine,
                     MonthDay(CellDate(r, 0)) + QLatin1Char('~') + MonthDay(CellDate(r, 6)));
  }
}

void CCalendarCtrl::DrawGrid(QPainter& painter) {
  painter.setPen(QPen(QColor(125, 175, 255), 1));
  const int colW = ColumnWidth();
  const int rowH = RowHeight();
  const int right = width() - m_scrollBar->width();
  for (int k = 1; k <= 7; ++k) painter.drawLine(k * colW, kHeaderHeight, k * colW, height());
  for (int k = 0; k < kRows; ++k) painter.drawLine(0, kHeaderHeight + k * rowH, right, kHeaderHeight + k * rowH);
}

void CCalendarCtrl::mousePressEvent(QMouseEvent* event) {
  m_busy = true;
  // A Ctrl-click starts no drag; its day is handled by CtrlClick on release.
  if (event->button() == Qt::LeftButton && !CtrlOnly(event->modifiers())) {
    if (m_selection.BeginDrag(DayAt(event->position().toPoint()))) update();
  }
  setFocus(Qt::MouseFocusReason);
}

void CCalendarCtrl::mouseMoveEvent(QMouseEvent* event) {
  if (!m_selection.IsDragging()) return;
  m_selection.DragTo(DayAt(event->position().toPoint()));
  update();
}

void CCalendarCtrl::mouseReleaseEvent(QMouseEvent* event) {
  m_busy = false;
  // Only the left button picks days; a right or middle click leaves the selection as it is.
  if (event->button() != Qt::LeftButton) return;
  const QDate day = DayAt(event->position().toPoint());
  if (CtrlOnly(event->modifiers()))
    m_selection.CtrlClick(day);
  else
    m_selection.Release(day);
  update();
}

void CCalendarCtrl::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends a double click in place of the second press, so the busy mark is set here as well;
  // the release that follows clears it.
  m_busy = true;
  const QDate day = DayAt(event->position().toPoint());
  if (day.isValid()) OnDateDblClk(day);
}

bool CCalendarCtrl::ScrollWeeks(int weeks) {
  const QDate top = m_topDate.addDays(7 * weeks);
  // Tested before anything changes, so that the scroll position and the dates move together or not
  // at all.
  if (!CalendarSelection::IsUsable(top)) return false;
  m_scrollPos += weeks;
  SyncScrollBar();
  SetCurrentDate(top, false);
  return true;
}

// Turns a bar action into weeks. Steps, pages and jumps to an end each move one week; dragging
// moves by the distance from m_scrollPos, so a slider at 60 with position 55 gives 5.
void CCalendarCtrl::OnScrollAction(int action) {
  int change = 0;
  switch (action) {
    case QAbstractSlider::SliderSingleStepAdd:
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderToMaximum:
      change = 1;
      break;
    case QAbstractSlider::SliderSingleStepSub:
    case QAbstractSlider::SliderPageStepSub:
    case QAbstractSlider::SliderToMinimum:
      change = -1;
      break;
    case QAbstractSlider::SliderMove:
      change = m_scrollBar->sliderPosition() - m_scrollPos;
      break;
    default:
      break;
  }
  if (change != 0) ScrollWeeks(change);
  // The bar shows the calendar's position, whatever the action asked.
  m_scrollBar->setSliderPosition(m_scrollPos);
  setFocus(Qt::OtherFocusReason);
}

void CCalendarCtrl::wheelEvent(QWheelEvent* event) {
  const int delta = event->angleDelta().y();
  // One event moves one week whatever its delta, upwards to earlier dates. At the limit the base
  // class ignores the event, which lets a parent scroll.
  if (delta == 0 || !ScrollWeeks(delta < 0 ? 1 : -1)) {
    QWidget::wheelEvent(event);
    return;
  }
  event->accept();
}

// A focus day outside the visible weeks yields the top left cell, and key movement then starts
// from there.
void CCalendarCtrl::FocusCell(int& row, int& column) const {
  row = 0;
  column = 0;
  const QDate focus = m_selection.Focus();
  for (int i = 0; i < 28; ++i) {
    if (m_cells[static_cast<size_t>(i)] == focus) {
      row = i / 7;
      column = i % 7;
      return;
    }
  }
}

// Leaving the grid sideways shifts the view by a week and wraps the column. With the 8th in the
// top left cell, Left scrolls until row 0 starts on the 1st, and column 6 is then the 7th. A
// refused scroll keeps the same cell and day.
QDate CCalendarCtrl::MoveTarget(int key) {
  int row = 0, column = 0;
  FocusCell(row, column);
  switch (key) {
    case Qt::Key_Left:
      if (column > 0) {
        --column;
      } else if (row > 0) {
        --row;
        column = 6;
      } else if (ScrollWeeks(-1)) {
        column = 6;
      }
      break;
    case Qt::Key_Right:
      if (column < 6) {
        ++column;
      } else if (row < kRows - 1) {
        ++row;
        column = 0;
      } else if (ScrollWeeks(1)) {
        column = 0;
      }
      break;
    case Qt::Key_Up:
      if (row > 0)
        --row;
      else
        ScrollWeeks(-1);
      break;
    default:
      if (row < kRows - 1)
        ++row;
      else
        ScrollWeeks(1);
      break;
  }
  return CellDate(row, column);
}

void CCalendarCtrl::keyPressEvent(QKeyEvent* event) {
  m_busy = true;
  const Qt::KeyboardModifiers modifiers = event->modifiers();
  switch (event->key()) {
    case Qt::Key_Space:
      if (!CtrlOnly(modifiers)) {
        // Without Ctrl, Space toggles no day here; the mark lets the timer report the selection
        // after the key is released.
        m_selection.MarkChanged();
        QWidget::keyPressEvent(event);
        return;
      }
      {
        int row = 0, column = 0;
        FocusCell(row, column);
        if (m_selection.ToggleDay(CellDate(row, column))) update();
      }
      return;
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down: {
      int row = 0, column = 0;
      FocusCell(row, column);
      if (!CalendarSelection::IsUsable(CellDate(row, column))) {
        m_selection.MarkChanged();
        return;
      }
      const QDate target = MoveTarget(event->key());
      m_selection.MoveFocus(target, modifiers & Qt::ControlModifier, modifiers & Qt::ShiftModifier);
      update();
      return;
    }
    default:
      QWidget::keyPressEvent(event);
  }
}

void CCalendarCtrl::keyReleaseEvent(QKeyEvent* event) {
  m_busy = false;
  QWidget::keyReleaseEvent(event);
}

// A key released after the focus has moved on would otherwise hold the notification back until the
// next release here.
void CCalendarCtrl::focusOutEvent(QFocusEvent* event) {
  m_busy = false;
  QWidget::focusOutEvent(event);
}

void CCalendarCtrl::OnTimer() {
  if (m_busy || !m_selection.HasChanged()) return;
  // The mark is taken before the callback, so a change made inside OnSelectionChanged waits for a
  // later tick. Several changes between two ticks arrive as one call.
  m_selection.TakeChanged();
  OnSelectionChanged();
}
