#pragma once

#include <QDate>
#include <QFont>
#include <QTimer>
#include <QWidget>

#include <array>
#include <vector>

#include "velorit/ui/charts/CalendarSelection.h"

class QPainter;
class QScrollBar;

// An owner-drawn calendar of four weeks, 7 day columns and a summary column per week, with a
// scroll bar in weeks beside it. It draws the cells' frames (month shading, today, selection,
// labels) and leaves their contents to DrawCell; selection changes are reported through
// OnSelectionChanged from a 250 ms timer, never while a button or key is held, and double clicks
// through OnDateDblClk.
class CCalendarCtrl : public QWidget {
 public:
  static constexpr int kHeaderHeight = 20;
  static constexpr int kRows = 4;
  static constexpr int kScrollMax = 110;
  enum CellKind_E : int { kDayCell = 0, kSummaryCell = 1 };

  explicit CCalendarCtrl(QWidget* parent = nullptr);

  // Shows the weeks from the week of the current month's first day and selects today.
  void ShowCurrentMonth();
  // Shows the four weeks from the week holding the day; with select, the day becomes the single
  // selected day and the scroll bar moves. A day that is not usable only repaints.
  void SetCurrentDate(const QDate& day, bool select);
  // The selected days in date order.
  std::vector<QDate> GetSelectedDates() const { return m_selection.SelectedDates(); }
  void SetSummaryWidth(int width) { m_summaryWidth = width; }
  int GetSummaryWidth() const { return m_summaryWidth; }

  QDate CellDate(int row, int column) const { return m_cells[static_cast<size_t>(row * 7 + column)]; }
  QDate TopDate() const { return m_topDate; }
  int ScrollPosition() const { return m_scrollPos; }
  QScrollBar* ScrollBar() const { return m_scrollBar; }
  bool IsBusy() const { return m_busy; }
  const CalendarSelection& Selection() const { return m_selection; }

  // The layout over the drawing area (the widget without its scroll bar).
  int ColumnWidth() const;
  int RowHeight() const;
  QRect DayCellRect(int row, int column) const;
  QRect SummaryCellRect(int row) const;
  // Row and column of the day cell under the point; false for none.
  bool HitTest(const QPoint& point, int& row, int& column) const;

 protected:
  virtual void OnSelectionChanged() {}
  virtual void OnDateDblClk(const QDate& day) { (void)day; }
  // Contents of a day cell (its inner rectangle) or of a summary cell (date: the week's column 3).
  virtual void DrawCell(QPainter& painter, const QRect& rect, int kind, const QDate& day) {
    (void)painter, (void)rect, (void)kind, (void)day;
  }
  const QFont& NormalFont() const { return m_normalFont; }
  const QFont& BoldFont() const { return m_boldFont; }

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;

 private:
  void DrawHeader(QPainter& painter);
  void DrawCells(QPainter& painter);
  void DrawGrid(QPainter& painter);
  // Moves the view by whole weeks when the new top date is usable; false otherwise.
  bool ScrollWeeks(int weeks);
  void OnScrollAction(int action);
  void SyncScrollBar();
  void OnTimer();
  QDate DayAt(const QPoint& point) const;
  // Steps the focus cell one place by the key; scrolls at the edges.
  QDate MoveTarget(int key);
  void FocusCell(int& row, int& column) const;

  QFont m_normalFont;
  QFont m_boldFont;
  std::array<QDate, 28> m_cells{};
  QDate m_topDate;
  int m_firstDayOfWeek = 1;
  bool m_shadeEvenMonths = false;
  int m_scrollPos = kScrollMax / 2;
  bool m_busy = false;
  int m_summaryWidth = 120;
  CalendarSelection m_selection;
  QScrollBar* m_scrollBar;
  QTimer m_timer;
};

// The calendar's header tints for an input 0..255.
QColor CalendarBlueTint(int a);
QColor CalendarGreenTint(int a);
