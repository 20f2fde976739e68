#pragma once

#include <QDate>
#include <QDateTime>

#include <cstdint>
#include <set>
#include <vector>

// The selection rules of the month calendar, without a window. A day is known by its key, the
// time value (seconds since 1970 UTC) of the first moment of that local day, so a day whose
// midnight does not exist (a daylight-saving change at 00:00) still has exactly one key. The
// selection is the day set when it is not empty, otherwise the days from the anchor to the focus.
class CalendarSelection {
 public:
  static constexpr int32_t kMaxDays = 42;
  // Usable days lie strictly between these two.
  static QDate Earliest() { return QDate(1999, 12, 31); }
  static QDate Latest() { return QDate(2036, 1, 1); }
  static bool IsUsable(const QDate& day) { return day.isValid() && day > Earliest() && day < Latest(); }

  static int64_t KeyOf(const QDate& day) { return day.startOfDay().toSecsSinceEpoch(); }
  static QDate DayOfKey(int64_t key) { return QDateTime::fromSecsSinceEpoch(key).date(); }

  // Directions of a key move.
  enum Move_E : int32_t { kLeft, kUp, kRight, kDown };

  // The day becomes the single selected day.
  void SelectDay(const QDate& day);
  // A plain press on a usable day starts a drag there; false for an unusable day.
  bool BeginDrag(const QDate& day);
  // The drag moved onto a day: the focus follows a usable one.
  void DragTo(const QDate& day);
  // A release without Ctrl alone: ends the drag (when one runs) on the day, or on the anchor when
  // the day is not usable, and empties the day set.
  void Release(const QDate& day);
  // A release with Ctrl alone on a day: the day joins or leaves the set (the first such click after
  // a plain selection also keeps the old focus day). Ends a running drag. False when nothing
  // else changed (an unusable or no day).
  bool CtrlClick(const QDate& day);
  // Space with Ctrl alone: the day of the focus cell (the window's top-left day when the focus day
  // is not shown) joins or leaves the set. False for an unusable day.
  bool ToggleDay(const QDate& day);
  // A key move from the focus day to the target day (already worked out by the window); ctrl and
  // shift as held. False when the focus day is not usable (nothing changes).
  bool MoveFocus(const QDate& target, bool ctrl, bool shift);
  // The anchor is moved so that at most kMaxDays days are covered; the focus never moves.
  void ClampSelection();

  bool IsSelected(const QDate& day) const;
  // The selected days in date order.
  std::vector<QDate> SelectedDates() const;

  bool IsDragging() const { return m_dragging; }
  QDate Anchor() const { return m_anchor ? DayOfKey(m_anchor) : QDate(); }
  QDate Focus() const { return m_focus ? DayOfKey(m_focus) : QDate(); }
  QDate Toggled() const { return m_toggle ? DayOfKey(m_toggle) : QDate(); }
  size_t SetSize() const { return m_set.size(); }
  // The selection changed since the flag was last taken.
  bool TakeChanged() {
    const bool changed = m_changed;
    m_changed = false;
    return changed;
  }
  bool HasChanged() const { return m_changed; }
  void MarkChanged() { m_changed = true; }

 private:
  // Adds the key when the set has room, or removes it when present.
  void Toggle(int64_t key);
  void AddKey(int64_t key);

  int64_t m_anchor = 0;
  int64_t m_focus = 0;
  int64_t m_toggle = 0;
  std::set<int64_t> m_set;
  bool m_dragging = false;
  bool m_changed = false;
};

// The scroll position (in weeks) that SetCurrentDate with selection gives for a day: middle plus
// the whole weeks of whole days from now to that day's midnight (days rounded half a second away
// from zero, then truncated).
int32_t CalendarScrollFor(const QDate& day, const QDateTime& now, int32_t middle);
