/*
 * Shows body-mass bars, a status page and health curves for the active user, with radio buttons
 * choosing the curve type. Hub messages lead to Refresh, which does the work at once if the tab is
 * on show and otherwise sets m_stale for focusInEvent to pick up. The host and own index should be
 * set after construction; without a host each refresh runs at once.
 */
#include "velorit/ui/health/CWeightCtrlStatusDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>

#include "velorit/ui/charts/CBMIBarWnd.h"
#include "velorit/CSportDB.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "velorit/ui/health/CWeightCtrlFitnessStatusWebInfo.h"
#include "velorit/ui/charts/CWeightWnd.h"
#include "LangText.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/WeightCtrlStrings.h"

namespace {

// The radio buttons in their order on the dialog and the curve type of each.
constexpr uint32_t kRadioTexts[] = {IDS_WC_BURNED_CALORIES, IDS_WC_DIET,  IDS_WC_BODY_FAT,      IDS_WC_BODY_FAT_PERCENTAGE,
                                    IDS_WC_WAIST,           IDS_WC_BLOOD_PRESSURE, IDS_WC_HEART_RATE};
// Runs parallel to kRadioTexts, while m_radios is indexed by type - 1. Diet, at position 1, has
// type 7 and so sits in m_radios[6]. The types must stay a permutation of 1 to 7, or a slot would
// stay null and UpdateRadios would fail on it.
constexpr int32_t kRadioTypes[] = {1, 7, 5, 4, 6, 3, 2};

}  // namespace

CWeightCtrlStatusDlg::CWeightCtrlStatusDlg(QWidget* parent)
    : QWidget(parent),
      m_bars(new CBMIBarWnd(this)),
      m_tabs(new CTabPageWnds(this)),
      m_pane(new CWeightCtrlFitnessStatusWebInfo(m_tabs)),
      m_options(new QGroupBox(this)),
      m_curves(new CWeightWnd(this)) {
  // A plain QWidget takes no focus from Tab or a click; with StrongFocus both can reach
  // focusInEvent, where a stale area is rebuilt.
  setFocusPolicy(Qt::StrongFocus);
  m_tabs->addTab(m_pane, QString::fromUtf16(m_pane->GetCaption()));
  auto* grid = new QGridLayout(this);
  grid->addWidget(m_bars, 0, 0);
  grid->addWidget(m_tabs, 0, 1);
  grid->setColumnStretch(0, 4);
  grid->setColumnStretch(1, 3);
  auto* row = new QHBoxLayout(m_options);
  std::array<QRadioButton*, 7> byPosition{};
  for (int i = 0; i < 7; ++i) {
    auto* radio = new QRadioButton(m_options);
    byPosition[i] = radio;
    m_radios[kRadioTypes[i] - 1] = radio;
    row->addWidget(radio);
    // The lambda captures this copy by value, so each button keeps its own type after the loop
    // moves on.
    const int32_t type = kRadioTypes[i];
    connect(radio, &QRadioButton::clicked, this, [this, type] { SetCurveType(type); });
  }
  row->addStretch(1);
  grid->addWidget(m_options, 1, 0, 1, 2);
  grid->addWidget(m_curves, 2, 0, 1, 2);
  grid->setRowStretch(0, 5);
  grid->setRowStretch(2, 3);
  m_listenerId = GetAppMsgHub().Register(&CWeightCtrlStatusDlg::OnHubMessage, this);
  ReloadTexts();
  // No host is set yet, so this unforced refresh runs in full and clears the initial stale mark.
  Refresh(false);
  UpdateRadios();
}

CWeightCtrlStatusDlg::~CWeightCtrlStatusDlg() {
  if (m_listenerId > 0) GetAppMsgHub().Unregister(m_listenerId);
}

int32_t CWeightCtrlStatusDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* self = static_cast<CWeightCtrlStatusDlg*>(user);
  if (sender == self->m_listenerId) return 0;
  if (code == kAppHubUsersChanged || code == kAppHubSportDataChanged || code == kAppHubDistanceUnitChanged)
    self->Refresh(false);
  else if (code == kAppHubLanguageChanged)
    self->ReloadTexts();
  return 0;
}

void CWeightCtrlStatusDlg::ReloadTexts() {
  m_options->setTitle(LangText(IDS_WC_VIEW_OPTIONS));
  for (int i = 0; i < 7; ++i) m_radios[kRadioTypes[i] - 1]->setText(LangText(kRadioTexts[i]));
}

void CWeightCtrlStatusDlg::SetCurveType(int32_t type) {
  m_curveType = type;
  m_curves->SetCurveType(type);
  UpdateRadios();
}

// setChecked emits toggled but not clicked, so syncing the buttons doesn't call SetCurveType
// again.
void CWeightCtrlStatusDlg::UpdateRadios() {
  for (int32_t t = 1; t <= 7; ++t) m_radios[t - 1]->setChecked(t == m_curveType);
}

// With tab 0 on show and own index 2, an unforced call only marks the area stale. A forced call
// skips that test.
void CWeightCtrlStatusDlg::Refresh(bool forced) {
  if (!forced && m_host && m_host->currentIndex() != m_ownIndex) {
    m_stale = true;
    return;
  }
  if (CSportDB::Instance().GetActiveUser()) {
    m_curves->SetCurveType(m_curveType);
    m_bars->SetValues(0, 0, 0, 0, 0);
    m_bars->SetGoalWeight(0);
    m_curves->update();
    m_bars->update();
  }
  // The status page is asked to update even without an active user, unlike the bars and curves.
  m_pane->ShowStatusInfo();
  m_stale = false;
  UpdateRadios();
}

void CWeightCtrlStatusDlg::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (m_stale) Refresh(true);
}
