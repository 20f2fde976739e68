/*
 * Turns a click on a preset into a date span and hands it to the work area. The position in
 * kPeriodButtons ties the parts together: it selects the text, the button in m_buttons and the
 * period computed from today's date. The work area is built with the page but gets a parent only
 * in CreatePage, which must run before OnSetFocus can show the first period. From then on the
 * frame may destroy it before the page, so it is held in a QPointer and tested before use.
 */
#include "velorit/ui/statistics/CStatisticsPageDlg.h"

#include <QPainter>
#include <QVBoxLayout>

#include "velorit/ui/statistics/CPNRadioButton.h"
#include "velorit/ui/statistics/CStatisticsWorkAreaDlg.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "LangText.h"
#include "velorit/SportStatPeriods.h"
#include "velorit/SportToday.h"
#include "velorit/StatisticsStrings.h"
#include "velorit/VeloritHubCodes.h"

// Row order is button order. kFirstFocusButton is a position in this table, so moving row 5, Past
// 3 Months by week, means changing the constant too.
const std::array<CStatisticsPageDlg::PeriodButton_S, CStatisticsPageDlg::kPeriodCount>
    CStatisticsPageDlg::kPeriodButtons = {{
        {IDS_THIS_WEEK, CSportDateSpan::kThisWeek, kStatByActivity},
        {IDS_LAST_WEEK, CSportDateSpan::kLastWeek, kStatByActivity},
        {IDS_THIS_MONTH, CSportDateSpan::kThisMonth, kStatByActivity},
        {IDS_LAST_MONTH, CSportDateSpan::kLastMonth, kStatByActivity},
        {IDS_PAST_MONTH, CSportDateSpan::kPastMonth, kStatByActivity},
        {IDS_PAST_3_MONTHS, CSportDateSpan::kPast3Months, kStatByWeek},
        {IDS_PAST_6_MONTHS, CSportDateSpan::kPast6Months, kStatByWeek},
        {IDS_THIS_YEAR, CSportDateSpan::kThisYear, kStatByMonth},
        {IDS_LAST_YEAR, CSportDateSpan::kLastYear, kStatByMonth},
        {IDS_PAST_YEAR, CSportDateSpan::kPastYear, kStatByMonth},
        {IDS_PAST_30_DAYS, CSportDateSpan::kPast30Days, kStatByDay},
        {IDS_PAST_60_DAYS, CSportDateSpan::kPast60Days, kStatByWeek},
        {IDS_PAST_90_DAYS, CSportDateSpan::kPast90Days, kStatByWeek},
    }};

namespace {

constexpr int kButtonHeight = 22;

}  // namespace

CStatisticsPageDlg::CStatisticsPageDlg(QWidget* parent) : QWidget(parent), m_workArea(new CStatisticsWorkAreaDlg) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(15, 8, 8, 8);
  layout->setSpacing(2);
  for (int i = 0; i < kPeriodCount; ++i) {
    auto* button = new CPNRadioButton(this);
    button->setFixedHeight(kButtonHeight);
    m_buttons[static_cast<size_t>(i)] = button;
    layout->addWidget(button);
    connect(button, &CPNRadioButton::clicked, this, [this, i] { OnPeriodClicked(i); });
  }
  layout->addStretch(1);
  // A plain QWidget takes no focus by default, and focusInEvent would then not run.
  setFocusPolicy(Qt::StrongFocus);
  // Needs all buttons in place, since it writes to each without a null test. The hub can trigger
  // it too and is therefore joined last.
  LoadTexts();
  m_listenerId = GetAppMsgHub().Register(&CStatisticsPageDlg::OnHubMessage, this);
}

CStatisticsPageDlg::~CStatisticsPageDlg() {
  GetAppMsgHub().Unregister(m_listenerId);
  // Without a container the work area has no parent of its own.
  if (!m_created) delete m_workArea;
}

bool CStatisticsPageDlg::CreatePage(QWidget* parent) {
  if (!parent || m_created) return false;
  // Never reset, so a second call fails even after the frame has destroyed the container.
  m_created = true;
  m_container = new CTabPageWnds(parent);
  m_container->addTab(m_workArea, QStringLiteral("WorkArea"));
  m_container->SetStripVisible(false);
  m_container->setCurrentIndex(0);
  return true;
}

void CStatisticsPageDlg::OnPeriodClicked(int button) {
  if (button < 0 || button >= kPeriodCount || !m_workArea) return;
  const PeriodButton_S& period = kPeriodButtons[static_cast<size_t>(button)];
  m_workArea->SetPeriod(CSportDateSpan::FromPeriod(LocalToday(), period.kind), period.unit);
}

void CStatisticsPageDlg::OnSetFocus() {
  // Focus that arrives before CreatePage does not count as the first one, so the preset is still
  // shown later.
  if (!m_workArea || !m_created || m_firstFocusDone) return;
  m_firstFocusDone = true;
  m_buttons[kFirstFocusButton]->setChecked(true);
  OnPeriodClicked(kFirstFocusButton);
}

void CStatisticsPageDlg::LoadTexts() {
  for (int i = 0; i < kPeriodCount; ++i)
    m_buttons[static_cast<size_t>(i)]->setText(LangText(kPeriodButtons[static_cast<size_t>(i)].text));
}

void CStatisticsPageDlg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  // StatisticsPage::OnPageShown calls OnSetFocus too; whichever comes first shows the preset, and
  // the other does nothing.
  OnSetFocus();
}

void CStatisticsPageDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}

int32_t CStatisticsPageDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* page = static_cast<CStatisticsPageDlg*>(user);
  if (sender == page->m_listenerId) return 0;
  // The work area does not react to this code itself, so the page makes it collect again for the
  // active user.
  if (code == kAppHubUsersChanged && page->m_workArea) page->m_workArea->Refresh();
  if (code == kAppHubLanguageChanged) page->LoadTexts();
  return 0;
}
