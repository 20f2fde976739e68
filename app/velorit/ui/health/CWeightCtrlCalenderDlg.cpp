/*
 * Connects the calendar, the page of the selected day and the application's message hub. A
 * selection change arrives as a hub message and rebuilds the page; a day picked in fitness mode
 * opens the diary. The page's links come back through RunDayDialog. Refresh either rebuilds or
 * sets m_refreshPending, which focusInEvent then works off. Day records are looked up through the
 * active user, and without one these paths do nothing.
 */
#include "velorit/ui/health/CWeightCtrlCalenderDlg.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "velorit/ui/health/CItemInfoWeb.h"
#include "velorit/ui/charts/CSportCalendarWnd.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/health/CWeightCtrlDietRecordTableDlg.h"
#include "velorit/ui/health/CWeightCtrlHealthDiaryDlg.h"
#include "velorit/ui/charts/ChartDrawing.h"
#include "velorit/HealthStrings.h"
#include "LangText.h"
#include "velorit/ui/charts/SportCalendarCells.h"
#include "velorit/VeloritHubCodes.h"
#include "utMsgHub.h"

using SportCalendarCells::ToQDate;
using SportCalendarCells::ToSportDate;

namespace {

// Holds the wait cursor while it lives.
struct WaitCursor {
  // Override cursors are stacked, so each one set needs exactly one restore; the destructor sees
  // to that on every way out of the scope.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Members are initialised in the order of their declaration, so m_tabs must stay declared before
// m_pane, which takes it as its parent.
CWeightCtrlCalenderDlg::CWeightCtrlCalenderDlg(QWidget* parent)
    : QWidget(parent),
      m_calendar(new CSportCalendarWnd(this)),
      m_today(new QPushButton(this)),
      m_gotoLabel(new QLabel(this)),
      m_picker(new QDateEdit(QDate::currentDate(), this)),
      m_tabs(new CTabPageWnds(this)),
      m_pane(new CItemInfoWeb(m_tabs)),
      m_viewLabel(new QLabel(this)),
      m_workout(new QRadioButton(this)),
      m_fitness(new QRadioButton(this)) {
  m_hubId = GetAppMsgHub().Register(&CWeightCtrlCalenderDlg::HubCallback, this);
  // The work area must be able to take the focus itself, since a postponed refresh runs from
  // focusInEvent.
  setFocusPolicy(Qt::StrongFocus);
  m_tabs->addTab(m_pane, QString::fromUtf16(m_pane->GetCaption()));
  m_picker->setCalendarPopup(true);
  m_picker->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
  auto* modes = new QButtonGroup(this);
  modes->addButton(m_workout);
  modes->addButton(m_fitness);
  connect(m_today, &QPushButton::clicked, this, [this] { m_calendar->SetCurrentDate(QDate::currentDate(), true); });
  connect(m_picker, &QDateEdit::dateChanged, this, [this](const QDate& day) { m_calendar->SetCurrentDate(day, true); });
  // The clicked signal comes from the user only; the setChecked calls in SyncViewButtons do not
  // set the mode again.
  connect(m_workout, &QRadioButton::clicked, this, [this] { m_calendar->SetMode(CSportCalendarWnd::kWorkoutMode); });
  connect(m_fitness, &QRadioButton::clicked, this, [this] { m_calendar->SetMode(CSportCalendarWnd::kFitnessMode); });
  m_pane->SetEditInfoFn([this](const CSportDate& day) { RunDayDialog(day, true); });
  m_pane->SetEditDietFn([this](const CSportDate& day) { RunDayDialog(day, false); });
  SyncViewButtons();
  // This also builds the first page if a day is selected. m_refreshPending starts as true and is
  // not cleared here, so the first focus rebuilds once more.
  UpdateTexts();
}

// The hub holds a plain pointer to this object as the callback's user value, so the registration
// must end with the object.
CWeightCtrlCalenderDlg::~CWeightCtrlCalenderDlg() { GetAppMsgHub().Unregister(m_hubId); }

void CWeightCtrlCalenderDlg::SetHostTab(QTabWidget* host, int ownIndex) {
  m_host = host;
  m_ownIndex = ownIndex;
}

void CWeightCtrlCalenderDlg::UpdateTexts() {
  m_gotoLabel->setText(LangText(IDS_GOTO_COLON));
  m_today->setText(LangText(IDS_TODAY));
  m_viewLabel->setText(LangText(IDS_VIEW_COLON));
  m_workout->setText(LangText(IDS_WORKOUT));
  m_fitness->setText(LangText(IDS_FITNESS));
  ShowSelectedDay();
}

void CWeightCtrlCalenderDlg::ShowSelectedDay() {
  const std::vector<QDate> days = m_calendar->GetSelectedDates();
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  // Without a selected day or an active user the page keeps what it shows.
  if (days.empty() || !user) return;
  // When several days are selected, the first one in the list supplies the page.
  const CSportDate day = ToSportDate(days.front());
  m_pane->ShowDayInfo(day, user->GetDateRecord(day));
}

bool CWeightCtrlCalenderDlg::IsOwnTabActive() const { return m_host && m_host->currentIndex() == m_ownIndex; }

void CWeightCtrlCalenderDlg::Refresh(bool force) {
  // With an own index of 1 and the host on tab 2, an unforced call only sets the flag, so several
  // such calls end in a single rebuild.
  if (!force && m_host && !IsOwnTabActive()) {
    m_refreshPending = true;
    return;
  }
  ShowSelectedDay();
  m_calendar->update();
  m_refreshPending = false;
  SyncViewButtons();
}

void CWeightCtrlCalenderDlg::SyncViewButtons() {
  // Any mode other than workout counts as fitness, so exactly one button ends up checked.
  const bool fitness = m_calendar->GetMode() != CSportCalendarWnd::kWorkoutMode;
  m_fitness->setChecked(fitness);
  m_workout->setChecked(!fitness);
}

void CWeightCtrlCalenderDlg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Forced, because an unforced call could find another tab current and postpone the refresh
  // again.
  if (m_refreshPending) Refresh(true);
}

void CWeightCtrlCalenderDlg::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // The control bar takes the top 30 pixels and the page the left 200; the calendar gets the rest.
  // At 1000 by 600 the page spans 0 to 200 across and the calendar 200 to 1000, both from 30 to
  // 600 down. The bar's controls have fixed places up to 765 and do not follow the width.
  const int l = 0, t = 0, r = width(), b = height();
  m_tabs->setGeometry(EdgeRect(l, t + 30, l + 200, b));
  m_calendar->setGeometry(EdgeRect(l + 200, t + 30, r, b));
  m_viewLabel->setGeometry(EdgeRect(l + 220, t + 8, l + 260, t + 25));
  m_workout->setGeometry(EdgeRect(l + 265, t + 5, l + 345, t + 25));
  m_fitness->setGeometry(EdgeRect(l + 350, t + 5, l + 430, t + 25));
  m_gotoLabel->setGeometry(EdgeRect(l + 510, t + 10, l + 560, t + 30));
  m_picker->setGeometry(EdgeRect(l + 565, t, l + 680, t + 30));
  m_today->setGeometry(EdgeRect(l + 685, t + 5, l + 765, t + 25));
}

int32_t CWeightCtrlCalenderDlg::HubCallback(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  auto* self = static_cast<CWeightCtrlCalenderDlg*>(user);
  // Messages sent under the work area's own id are skipped.
  if (sender != self->m_hubId) self->OnHub(code, param);
  return 0;
}

void CWeightCtrlCalenderDlg::OnHub(int32_t code, utHubParam_C param) {
  switch (code) {
    case kAppHubLanguageChanged:
      UpdateTexts();
      return;
    case kAppHubCalendarSelectionChanged: {
      // The selection is read from the calendar the message carries, not from m_calendar.
      auto* calendar = param.Read(kAppHubCalendarSelectionChanged);
      CSportUser* user = CSportDB::Instance().GetActiveUser();
      if (!calendar || !user) return;
      const std::vector<QDate> days = calendar->GetSelectedDates();
      if (days.empty()) return;
      const CSportDate day = ToSportDate(days.front());
      m_pane->ShowDayInfo(day, user->GetDateRecord(day));
      return;
    }
    case kAppHubCalendarDayPicked: {
      const auto* pick = param.Get(kAppHubCalendarDayPicked);
      CSportUser* user = CSportDB::Instance().GetActiveUser();
      // Only a pick made in fitness mode opens the diary; in workout mode it is ignored here.
      if (!pick || !pick->calendar || pick->calendar->GetMode() != CSportCalendarWnd::kFitnessMode || !user) return;
      // The dialog runs after the broadcast, whose parameter lives only during the call, on the
      // day's record as the active user holds it then.
      QMetaObject::invokeMethod(
          this,
          [this, day = pick->day] {
            // The work area is the context object of the queued call, so the call is dropped if
            // the work area is destroyed first.
            CSportUser* active = CSportDB::Instance().GetActiveUser();
            CSportDateRecord* record = active ? active->GetDateRecord(day) : nullptr;
            if (record && EditDiary(record)) Refresh(true);
          },
          Qt::QueuedConnection);
      return;
    }
    default:
      return;
  }
}

bool CWeightCtrlCalenderDlg::EditDiary(CSportDateRecord* record) {
  CWeightCtrlHealthDiaryDlg diary(record, this);
  // Unforced, so the rebuild waits for the focus when another tab of the host is shown.
  diary.SetAfterDietFn([this] { Refresh(false); });
  return diary.exec() == QDialog::Accepted;
}

void CWeightCtrlCalenderDlg::RunDayDialog(const CSportDate& day, bool diary) {
  CSportDateRecord* record = nullptr;
  {
    // The inner scope ends the wait cursor before a dialog opens; otherwise it would stay for as
    // long as the dialog runs.
    WaitCursor wait;
    CSportUser* user = CSportDB::Instance().GetActiveUser();
    record = user ? user->GetDateRecord(day) : nullptr;
  }
  if (!record) return;
  bool ok = false;
  if (diary) {
    ok = EditDiary(record);
  } else {
    CWeightCtrlDietRecordTableDlg table(record);
    ok = table.exec() == QDialog::Accepted;
  }
  if (!ok) return;
  // This bypasses Refresh, so a pending refresh stays pending.
  m_pane->ShowDayInfo(day, record);
  m_calendar->update();
}
