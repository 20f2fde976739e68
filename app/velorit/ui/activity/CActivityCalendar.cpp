/*
 * Marks the days of a month grid on which the active user has an activity and shows the day of the
 * selected activity. RefreshMarks reads the days from the database into a set of day texts, and
 * painting a cell looks only into that set. Hub messages drive both parts: changed users, imports
 * or sport data refill the set, and a selected activity moves the shown day. The constructor
 * leaves the set empty, so marks appear after the first such message or a direct call of
 * RefreshMarks.
 */
#include "velorit/ui/activity/CActivityCalendar.h"

#include <QPainter>
#include <QSignalBlocker>

#include <vector>

#include "velorit/ui/activity/ActivityTreeLayout.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/CSportUser.h"
#include "velorit/VeloritHubCodes.h"

namespace {

CSportDate SportDateOf(const QDate& date) { return CSportDate(date.year(), date.month(), date.day()); }

}  // namespace

CActivityCalendar::CActivityCalendar(QWidget* parent) : QCalendarWidget(parent) {
  setGridVisible(false);
  setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
  setFirstDayOfWeek(Qt::Sunday);
  m_listener = GetAppMsgHub().Register(&CActivityCalendar::OnHubMessage, this);
}

CActivityCalendar::~CActivityCalendar() { GetAppMsgHub().Unregister(m_listener); }

void CActivityCalendar::RefreshMarks() {
  // Cleared before the user is looked up, so without an active user the old marks go too.
  m_marked.clear();
  if (CSportUser* user = CSportDB::Instance().GetActiveUser()) {
    // One pass over the activities gives the days of all weeks that hold one.
    std::vector<CSportDate> dates;
    user->GetActivityDates(CSportDate(0, 1, 1), CSportDate(9999, 12, 31), dates, CSportObj::kAllSportTypes,
                           true);
    // The set drops duplicates: three activities on one day leave one entry, and MarkCount counts
    // days. IsMarked must build its text with the same ActivityDayText, or no cell would match.
    for (const CSportDate& date : dates) m_marked.insert(ActivityDayText(date));
  }
  updateCells();
}

void CActivityCalendar::ShowTrackDate(CSportTrack* track) {
  QDate date = QDate::currentDate();
  if (track) {
    const CSportDate start = track->GetStartDate(true);
    date = QDate(start.GetYear(), start.GetMonth(), start.GetDay());
  }
  ShowDate(date);
}

void CActivityCalendar::ShowDate(const QDate& date) {
  // Without the block, a pick of a day's second activity in the tree would come back through
  // selectionChanged and the page's SelectDate, which moves the tree to that day's first activity.
  const QSignalBlocker block(this);
  setCurrentPage(date.year(), date.month());
  setSelectedDate(date);
}

bool CActivityCalendar::IsMarked(const QDate& date) const {
  return m_marked.contains(ActivityDayText(SportDateOf(date)));
}

void CActivityCalendar::DrawDayCell(QPainter* painter, const QRect& rect, QDate date) const {
  if (!IsMarked(date)) return;
  // Multiplied into the usual cell: its white turns green, its digits and highlight stay.
  painter->save();
  // Each channel is multiplied: white FF by B4 gives B4, while black 00 stays 00.
  painter->setCompositionMode(QPainter::CompositionMode_Multiply);
  painter->fillRect(rect, QColor::fromRgb(kMarkColour));
  painter->restore();
}

void CActivityCalendar::paintCell(QPainter* painter, const QRect& rect, QDate date) const {
  // The usual cell must be painted first, because the tint multiplies what is already there.
  QCalendarWidget::paintCell(painter, rect, date);
  DrawDayCell(painter, rect, date);
}

void CActivityCalendar::DrawBackground(QPainter& painter) { painter.fillRect(rect(), Qt::white); }

void CActivityCalendar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  DrawBackground(painter);
}

int32_t CActivityCalendar::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self) {
  auto* calendar = static_cast<CActivityCalendar*>(self);
  if (sender == calendar->m_listener) return 0;
  switch (code) {
    case kAppHubUsersChanged:
    case kAppHubImportSaved:
    case kAppHubSportDataChanged:
      calendar->RefreshMarks();
      break;
    case kAppHubActivitySelected:
      calendar->ShowTrackDate(param.Read(kAppHubActivitySelected));
      break;
    default:
      break;
  }
  return 0;
}
