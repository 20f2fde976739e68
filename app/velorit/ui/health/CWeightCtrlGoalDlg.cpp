/*
 * Shows how far the active user has come with a workout goal for a year, month or week, as text,
 * bar and chart. The three lists hold the choice: an index of -1 in the month list means the whole
 * year, and in the week list the whole month. A click on a goal type or a list entry ends in
 * Changed, which redraws from the lists and then sets the enabled states. Hub messages about users
 * or sport data lead to Refresh, which starts over from the year list or, while another tab is in
 * front, waits for focus.
 */
#include "velorit/ui/health/CWeightCtrlGoalDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

#include "velorit/ui/charts/CGoalWnd.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/GoalAchievement.h"
#include "velorit/HealthChartScales.h"
#include "LangText.h"
#include "velorit/SportToday.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/WeightCtrlStrings.h"
#include "duUnits.h"

namespace {

// The goal type buttons in their order on the dialog, with their texts.
constexpr int32_t kButtonTypes[] = {kGoalWorkoutTime, kGoalDistance, kGoalCalories, kGoalElevation, kGoalFrequency};
// Runs parallel to kButtonTypes: button i takes text i here and type i there.
constexpr uint32_t kButtonTexts[] = {IDS_WC_WORKOUT_TIME, IDS_WC_DISTANCE, IDS_WC_CALORIES, IDS_WC_ELEVATION_GAIN,
                                     IDS_WC_FREQUENCY};

}  // namespace

CWeightCtrlGoalDlg::CWeightCtrlGoalDlg(QWidget* parent)
    : QWidget(parent),
      m_labels{new QLabel(this), new QLabel(this), new QLabel(this)},
      m_years(new QComboBox(this)),
      m_months(new QComboBox(this)),
      m_weeks(new QComboBox(this)),
      m_group(new QGroupBox(this)),
      m_text(new QLabel(m_group)),
      m_bar(new QProgressBar(m_group)),
      m_chart(new CGoalWnd(this)) {
  // Needed for focusInEvent, where a postponed refresh is carried out; a plain QWidget takes no
  // focus by default.
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  auto* lists = new QHBoxLayout;
  const std::array<QComboBox*, 3> combos{m_years, m_months, m_weeks};
  for (int i = 0; i < 3; ++i) {
    lists->addWidget(m_labels[i]);
    lists->addWidget(combos[i]);
  }
  m_weeks->setMinimumContentsLength(11);
  lists->addStretch(1);
  layout->addLayout(lists);
  auto* types = new QHBoxLayout;
  for (int i = 0; i < 5; ++i) {
    m_types[i] = new QRadioButton(this);
    types->addWidget(m_types[i]);
    const int32_t type = kButtonTypes[i];
    connect(m_types[i], &QRadioButton::clicked, this, [this, type] { SetGoalType(type); });
  }
  types->addStretch(1);
  layout->addLayout(types);
  auto* groupLayout = new QVBoxLayout(m_group);
  m_text->setAlignment(Qt::AlignCenter);
  m_bar->setRange(0, 100);
  m_bar->setTextVisible(false);
  groupLayout->addWidget(m_text);
  groupLayout->addWidget(m_bar);
  layout->addWidget(m_group);
  layout->addWidget(m_chart, 1);
  // The activated signal comes from a user's choice and not from clear or setCurrentIndex, so
  // filling the lists in code does not set off Changed.
  connect(m_years, &QComboBox::activated, this, [this] {
    FillMonths(m_years->currentData().toInt());
    Changed();
  });
  connect(m_months, &QComboBox::activated, this, [this] {
    if (m_months->currentIndex() >= 0) FillWeeks(m_years->currentData().toInt(), m_months->currentData().toInt());
    Changed();
  });
  connect(m_weeks, &QComboBox::activated, this, [this] { Changed(); });
  m_listenerId = GetAppMsgHub().Register(&CWeightCtrlGoalDlg::OnHubMessage, this);
  ReloadTexts();
  Refresh(false);
}

CWeightCtrlGoalDlg::~CWeightCtrlGoalDlg() {
  // The hub holds a raw pointer to this window, so the registration must end before the window
  // does.
  if (m_listenerId > 0) GetAppMsgHub().Unregister(m_listenerId);
}

int32_t CWeightCtrlGoalDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* self = static_cast<CWeightCtrlGoalDlg*>(user);
  if (sender == self->m_listenerId) return 0;
  if (code == kAppHubUsersChanged || code == kAppHubSportDataChanged) self->Refresh(false);
  else if (code == kAppHubLanguageChanged) self->ReloadTexts();
  return 0;
}

void CWeightCtrlGoalDlg::ReloadTexts() {
  m_labels[0]->setText(LangText(IDS_WC_YEAR_COLON));
  m_labels[1]->setText(LangText(IDS_WC_MONTH_COLON));
  m_labels[2]->setText(LangText(IDS_WC_WEEK_COLON));
  for (int i = 0; i < 5; ++i) m_types[i]->setText(LangText(kButtonTexts[i]));
  m_group->setTitle(LangText(IDS_WC_ACHIEVE_PERCENTAGE));
  ShowAchievement();
}

void CWeightCtrlGoalDlg::Refresh(bool forced) {
  // Without a host tab widget, as during construction, nothing is postponed. The lists stay as
  // they are until the focus arrives.
  if (!forced && m_host && m_host->currentIndex() != m_ownIndex) {
    m_pending = true;
    return;
  }
  m_years->clear();
  if (CSportUser* user = CSportDB::Instance().GetActiveUser()) {
    std::vector<CSportDateSpan> years;
    user->GetActivityYears(years, 9, true);
    for (const CSportDateSpan& y : years) m_years->addItem(QString::asprintf("%04d", y.GetStart().GetYear()), y.GetStart().GetYear());
    if (m_years->count() > 0) {
      // Starts on the last year listed. FillMonths then leaves the month unselected, so a refresh
      // ends on the whole year.
      m_years->setCurrentIndex(m_years->count() - 1);
      FillMonths(m_years->currentData().toInt());
    }
  }
  ShowAchievement();
  ShowChart();
  m_pending = false;
  UpdateStates();
}

// The months run up to the current one: with today in March 2025, 2024 gets 12 months, 2025 gets 3
// and 2026 none. The week list keeps its old entries, which have no effect while no month is
// selected.
void CWeightCtrlGoalDlg::FillMonths(int32_t year) {
  m_months->clear();
  const CSportDate today = LocalToday();
  const int32_t last = year < today.GetYear() ? 12 : year == today.GetYear() ? today.GetMonth() : 0;
  for (int32_t m = 1; m <= last; ++m) m_months->addItem(QString::asprintf("%02d", m), m);
  // A combo box selects the first entry added to it when empty, so the selection is taken back
  // here to mean the whole year.
  m_months->setCurrentIndex(-1);
}

void CWeightCtrlGoalDlg::FillWeeks(int32_t year, int32_t month) {
  m_weeks->clear();
  std::vector<CSportDateSpan> weeks;
  WeeksOfMonth(weeks, year, month);
  m_weeks->setEnabled(!weeks.empty());
  for (const CSportDateSpan& w : weeks) {
    const CSportDate a = w.GetStart(), b = w.GetEnd();
    // The week number goes in as item data because ShowAchievement and ShowChart rebuild the span
    // from it with SetWeek; the text is not parsed again.
    m_weeks->addItem(QString::asprintf("%02d/%02d~%02d/%02d", a.GetMonth(), a.GetDay(), b.GetMonth(), b.GetDay()),
                     a.GetWeekNumber());
  }
  m_weeks->setCurrentIndex(-1);
}

void CWeightCtrlGoalDlg::SetGoalType(int32_t type) {
  m_goalType = type;
  Changed();
}

void CWeightCtrlGoalDlg::Changed() {
  ShowAchievement();
  ShowChart();
  UpdateStates();
}

// The narrowest selection decides: period 2 with the first day of the week, 1 with the first of
// the month, or 0 with 1 January. A week counts only while a month is selected too.
void CWeightCtrlGoalDlg::ShowAchievement() {
  if (m_years->currentIndex() < 0) return;
  const int32_t year = m_years->currentData().toInt();
  int32_t period = 0;
  CSportDate date(year, 1, 1);
  if (m_weeks->currentIndex() >= 0 && m_months->currentIndex() >= 0) {
    CSportDateSpan week;
    week.SetWeek(m_weeks->currentData().toInt());
    period = 2;
    date = week.GetStart();
  } else if (m_months->currentIndex() >= 0) {
    period = 1;
    date = CSportDate(year, m_months->currentData().toInt(), 1);
  }
  duUnits_C::Instance().SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  GoalAchievement_S a;
  const bool known = user && GetGoalAchievement(*user, m_goalType, period, date, a);
  m_text->setText(GoalAchievementLine(known ? &a : nullptr, m_goalType));
  // The bar ends at 100, so an achievement of 137 percent fills it and no more.
  m_bar->setValue(known ? std::clamp(static_cast<int>(a.percent), 0, 100) : 0);
  m_text->setEnabled(known);
  m_bar->setEnabled(known);
}

void CWeightCtrlGoalDlg::ShowChart() {
  if (m_years->currentIndex() < 0) return;
  const int32_t year = m_years->currentData().toInt();
  if (m_months->currentIndex() < 0) {
    m_chart->SetYearGoal(year, m_goalType);
  } else if (m_weeks->currentIndex() < 0) {
    m_chart->SetMonthGoal(year, m_months->currentData().toInt(), m_goalType);
  } else {
    CSportDateSpan week;
    week.SetWeek(m_weeks->currentData().toInt());
    m_chart->SetWeekGoal(week.GetStart(), m_goalType);
  }
}

void CWeightCtrlGoalDlg::UpdateStates() {
  // Setting the check in code does not emit clicked, so this cannot lead back into SetGoalType.
  for (int i = 0; i < 5; ++i) m_types[i]->setChecked(kButtonTypes[i] == m_goalType);
  const bool year = m_years->currentIndex() >= 0;
  for (QWidget* w : std::initializer_list<QWidget*>{m_years, m_months, m_types[0], m_types[1], m_types[2], m_types[3],
                                                    m_types[4]})
    w->setEnabled(year);
  // ShowAchievement returns early without a year, so text and bar are disabled here. The week list
  // is only disabled in this method; FillWeeks is what enables it.
  if (!year) {
    m_weeks->setEnabled(false);
    m_text->setEnabled(false);
    m_bar->setEnabled(false);
  } else if (m_months->currentIndex() < 0) {
    m_weeks->setEnabled(false);
  }
}

void CWeightCtrlGoalDlg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // Forced, because the focus itself shows that the window is in use; Refresh also clears the
  // pending flag.
  if (m_pending) Refresh(true);
}
