/*
 * Keeps a calendar selection in two forms, an anchor-to-focus range and a set of single days,
 * where a non-empty set hides the range. Plain clicks, drags and Shift moves work on the range and
 * empty the set; Ctrl actions build the set. A key of 0 means no day, and m_toggle being non-zero
 * marks that a Ctrl selection is under way.
 */
#include "velorit/ui/charts/CalendarSelection.h"

#include <cmath>

void CalendarSelection::SelectDay(const QDate& day) {
  m_set.clear();
  m_toggle = 0;
  m_anchor = m_focus = KeyOf(day);
  m_changed = true;
}

bool CalendarSelection::BeginDrag(const QDate& day) {
  if (!IsUsable(day)) return false;
  SelectDay(day);
  m_dragging = true;
  return true;
}

void CalendarSelection::DragTo(const QDate& day) {
  if (!m_dragging || !IsUsable(day)) return;
  m_set.clear();
  m_focus = KeyOf(day);
  // The clamp may move the anchor for good: dragging back after a too-long drag does not restore
  // the starting day.
  ClampSelection();
  m_changed = true;
}

void CalendarSelection::Release(const QDate& day) {
  if (m_dragging) {
    m_dragging = false;
    m_focus = IsUsable(day) ? KeyOf(day) : m_anchor;
    ClampSelection();
  }
  m_set.clear();
  m_toggle = 0;
  m_changed = true;
}

bool CalendarSelection::CtrlClick(const QDate& day) {
  m_dragging = false;
  if (!IsUsable(day)) return false;
  const int64_t key = KeyOf(day);
  // After a plain click on day 5, a Ctrl click on 8 gives the set 5 and 8; a second one on 8 takes
  // it out again.
  if (m_toggle) {
    m_anchor = m_focus = key;
    Toggle(key);
  } else {
    if (m_focus) AddKey(m_focus);
    m_anchor = m_focus = key;
    AddKey(key);
  }
  m_toggle = m_focus;
  m_changed = true;
  return true;
}

bool CalendarSelection::ToggleDay(const QDate& day) {
  m_changed = true;
  if (!IsUsable(day)) return false;
  Toggle(KeyOf(day));
  return true;
}

bool CalendarSelection::MoveFocus(const QDate& target, bool ctrl, bool shift) {
  m_changed = true;
  if (!m_focus || !IsUsable(DayOfKey(m_focus))) return false;
  const bool ctrlOnly = ctrl && !shift;
  if (!ctrlOnly) {
    m_set.clear();
    m_toggle = 0;
  } else if (m_set.empty() && m_anchor) {
    // The day being left joins the set, otherwise the range would follow the focus and drop it.
    AddKey(m_anchor);
  }
  if (IsUsable(target)) {
    m_focus = KeyOf(target);
    if (ctrlOnly) m_toggle = m_focus;
    if (!shift) m_anchor = m_focus;
    ClampSelection();
  }
  return true;
}

void CalendarSelection::ClampSelection() {
  if (!m_anchor || !m_focus) return;
  const QDate anchor = DayOfKey(m_anchor);
  const QDate focus = DayOfKey(m_focus);
  if (std::abs(anchor.daysTo(focus)) + 1 <= kMaxDays) return;
  // From day 1 to day 50 is 50 days, so the anchor moves to day 9 and 42 remain.
  m_anchor = KeyOf(focus.addDays(focus > anchor ? -(kMaxDays - 1) : kMaxDays - 1));
}

bool CalendarSelection::IsSelected(const QDate& day) const {
  const int64_t key = KeyOf(day);
  if (!m_set.empty()) return m_set.count(key) != 0;
  if (!m_anchor || !m_focus) return false;
  return key >= std::min(m_anchor, m_focus) && key <= std::max(m_anchor, m_focus);
}

std::vector<QDate> CalendarSelection::SelectedDates() const {
  std::vector<QDate> days;
  if (!m_set.empty()) {
    for (int64_t key : m_set) days.push_back(DayOfKey(key));
    return days;
  }
  if (!m_anchor || !m_focus) return days;
  const QDate first = DayOfKey(std::min(m_anchor, m_focus));
  const QDate last = DayOfKey(std::max(m_anchor, m_focus));
  // Steps by calendar day, since a local day may last 23 or 25 hours.
  for (QDate day = first; day <= last; day = day.addDays(1)) days.push_back(day);
  return days;
}

void CalendarSelection::Toggle(int64_t key) {
  if (m_set.erase(key)) return;
  AddKey(key);
}

void CalendarSelection::AddKey(int64_t key) {
  // A full set ignores further days silently.
  if (m_set.size() < static_cast<size_t>(kMaxDays)) m_set.insert(key);
}

int32_t CalendarScrollFor(const QDate& day, const QDateTime& now, int32_t middle) {
  // Local days, as the wall clock counts them.
  const double days = static_cast<double>(now.date().daysTo(day)) -
                      static_cast<double>(now.time().msecsSinceStartOfDay()) / 86'400'000.0;
  // The half second absorbs a clock just past midnight: at 0.3 seconds past, a day 7 ahead is
  // slightly under 7 days away but still counts as one week.
  const double rounded = days + (days < 0 ? -0.5 / 86400.0 : 0.5 / 86400.0);
  const auto whole = static_cast<int32_t>(std::trunc(rounded));
  return middle + whole / 7;
}
