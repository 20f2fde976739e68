#pragma once

#include <QCalendarWidget>
#include <QSet>
#include <QString>

#include <cstdint>

#include "utMsgHub.h"

class CSportTrack;

// The month picker over the activity tree: every local day with an activity of the active user
// has a light green cell, also the days of the next and previous month at the grid's edges. It
// follows the selected activity (306) without raising a selection of its own: selectionChanged
// comes only from the user's picks.
class CActivityCalendar : public QCalendarWidget {
 public:
  static constexpr QRgb kMarkColour = 0xB4FFB4;

  explicit CActivityCalendar(QWidget* parent = nullptr);
  ~CActivityCalendar() override;

  void RefreshMarks();
  // Shows and selects the local start day of the activity, or today for null.
  void ShowTrackDate(CSportTrack* track);
  // Shows and selects the day; neither raises selectionChanged.
  void ShowDate(const QDate& date);
  bool IsMarked(const QDate& date) const;
  int MarkCount() const { return static_cast<int>(m_marked.size()); }

  // Tints a marked day's usual cell light green: its white background becomes 0xB4FFB4.
  void DrawDayCell(QPainter* painter, const QRect& rect, QDate date) const;

 protected:
  void paintCell(QPainter* painter, const QRect& rect, QDate date) const override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // White under the month grid.
  void DrawBackground(QPainter& painter);
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);

  QSet<QString> m_marked;
  int32_t m_listener = 0;
};
