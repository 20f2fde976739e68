/*
 * Gathers the user's choices and feeds both views from one collection of statistics. A change to a
 * list, a date or the unit ends in Apply, which reads the controls and m_timeUnit, collects the
 * active user's periods and passes them to the table and then the chart. Code that changes several
 * controls at once blocks their signals and calls Apply a single time itself. The unit lives in
 * m_timeUnit; the radio buttons merely mirror it through UpdateUnitButtons.
 */
#include "velorit/ui/statistics/CStatisticsWorkAreaDlg.h"

#include <QComboBox>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <utility>

#include "velorit/ui/statistics/CChartViewsTabPageWnds.h"
#include "velorit/ui/charts/CChartWnd.h"
#include "velorit/CSportDB.h"
#include "velorit/ui/statistics/CSportStatTableWnd.h"
#include "velorit/ui/statistics/CStatExportFiledDlg.h"
#include "LangText.h"
#include "velorit/ui/widgets/SectionDateEdit.h"
#include "velorit/StatisticsStrings.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/VeloritShellStrings.h"
#include "WaitCursor.h"
#include "velorit/VeloritStrings.h"

namespace {

// data is the code SelectedData returns for the item; it must not be negative, as -1 stands for no
// selection.
struct ListItem_S {
  int32_t data;
  uint32_t text;
};

// "Show:" items with the chart's show kinds.
constexpr ListItem_S kShowItems[] = {
    {0, IDS_TAB_DISTANCE}, {1, IDS_TOTAL_TIME},  {2, IDS_MOVING_TIME},          {3, IDS_CALORIES},
    {4, IDS_STAT_TOTAL_ASCENT}, {5, IDS_STAT_AVERAGE_SPEED}, {6, IDS_STAT_MAX_SPEED}, {7, IDS_NUMBER_OF_ACTIVITIES},
};
// Sport types of the track filter; 9 selects all.
constexpr ListItem_S kSportTypeItems[] = {
    {0, IDS_SPORT_CYCLING}, {1, IDS_SPORT_RUNNING},    {2, IDS_SPORT_HIKING}, {3, IDS_SPORT_MOTOR_CYCLING},
    {4, IDS_SPORT_ROWING},  {5, IDS_SPORT_SKIING},     {6, IDS_SPORT_MULTISPORT}, {7, IDS_SPORT_CAR_RACING},
    {8, IDS_SPORT_OTHER},   {9, IDS_ALL_TYPES},
};
// The unit buttons' texts by unit: day, week, month, activity.
constexpr uint32_t kUnitTexts[CStatisticsWorkAreaDlg::kUnitCount] = {IDS_UNIT_DAY, IDS_UNIT_WEEK, IDS_UNIT_MONTH,
                                                                     IDS_UNIT_ACTIVITY};

// Replaces the texts but keeps the selected position, so the item order must be the same on each
// call. The blocker keeps the intermediate selections from starting Apply. On the first call the
// index is -1: adding to an empty list selects its first item, and the last line takes that back,
// leaving the choice to the constructor.
template <size_t N>
void Refill(QComboBox* list, const ListItem_S (&items)[N]) {
  const QSignalBlocker blocker(list);
  const int selected = list->currentIndex();
  list->clear();
  for (const ListItem_S& item : items) list->addItem(LangText(item.text), item.data);
  list->setCurrentIndex(selected);
}

int32_t SelectedData(const QComboBox* list) { return list->currentIndex() < 0 ? -1 : list->currentData().toInt(); }

QDate ToQDate(const CSportDate& date) { return QDate(date.GetYear(), date.GetMonth(), date.GetDay()); }

}  // namespace

// Members are initialised in declaration order, so m_optionsGroup and m_tabs have to stay declared
// before the controls that take them as parent.
CStatisticsWorkAreaDlg::CStatisticsWorkAreaDlg(QWidget* parent)
    : QWidget(parent),
      m_optionsGroup(new QGroupBox(this)),
      m_showLabel(new QLabel(m_optionsGroup)),
      m_showList(new QComboBox(m_optionsGroup)),
      m_sportTypeLabel(new QLabel(LangText(IDS_SPORT_TYPE_COLON), m_optionsGroup)),
      m_sportTypeList(new QComboBox(m_optionsGroup)),
      m_fromLabel(new QLabel(m_optionsGroup)),
      m_fromDate(new SectionDateEdit(QDate::currentDate(), m_optionsGroup)),
      m_toLabel(new QLabel(m_optionsGroup)),
      m_toDate(new SectionDateEdit(QDate::currentDate(), m_optionsGroup)),
      m_unitGroup(new QGroupBox(this)),
      m_exportButton(new QPushButton(QIcon::fromTheme(QStringLiteral("document-export")),
                                     LangText(IDS_EXPORT_REPORT), this)),
      m_tabs(new CChartViewsTabPageWnds(this, this)),
      m_chart(new CChartWnd(m_tabs)),
      m_table(new CSportStatTableWnd(m_tabs)) {
  for (QDateEdit* date : {m_fromDate, m_toDate}) {
    // Must come before the next call: calendarWidget() returns null while the popup is off.
    date->setCalendarPopup(true);
    // Weeks run Sunday to Saturday, as in the navigator's calendar and the week statistics.
    date->calendarWidget()->setFirstDayOfWeek(Qt::Sunday);
    date->setDisplayFormat(QStringLiteral("yyyy/MM/dd"));
    connect(date, &QDateEdit::dateChanged, this, &CStatisticsWorkAreaDlg::Apply);
  }
  auto* options = new QGridLayout(m_optionsGroup);
  options->addWidget(m_showLabel, 0, 0);
  options->addWidget(m_showList, 0, 1);
  options->addWidget(m_sportTypeLabel, 0, 2);
  options->addWidget(m_sportTypeList, 0, 3);
  options->addWidget(m_fromLabel, 1, 0);
  options->addWidget(m_fromDate, 1, 1);
  options->addWidget(m_toLabel, 1, 2);
  options->addWidget(m_toDate, 1, 3);
  options->setColumnStretch(1, 1);
  options->setColumnStretch(3, 1);

  auto* units = new QHBoxLayout(m_unitGroup);
  const int32_t order[kUnitCount] = {2, 1, 0, 3};  // Month, Week, Day, Activity
  for (int32_t unit : order) {
    auto* button = new QRadioButton(m_unitGroup);
    // Stored by unit but laid out by order: Month is added first, yet it is m_unitButtons[2].
    m_unitButtons[static_cast<size_t>(unit)] = button;
    units->addWidget(button);
    connect(button, &QRadioButton::clicked, this, [this, unit] { OnUnitClicked(unit); });
  }

  auto* top = new QHBoxLayout;
  top->addWidget(m_optionsGroup, 1);
  auto* right = new QVBoxLayout;
  right->addWidget(m_unitGroup);
  right->addWidget(m_exportButton, 0, Qt::AlignRight);
  top->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(m_tabs, 1);

  // The positions matter: LoadTexts titles tab 0 as the chart and tab 1 as the table, and
  // EnableShowList uses the same numbers.
  m_tabs->addTab(m_chart, QString());
  m_tabs->addTab(m_table, QString());
  connect(m_showList, &QComboBox::currentIndexChanged, this, &CStatisticsWorkAreaDlg::Apply);
  connect(m_sportTypeList, &QComboBox::currentIndexChanged, this, &CStatisticsWorkAreaDlg::Apply);
  connect(m_exportButton, &QPushButton::clicked, this, &CStatisticsWorkAreaDlg::OnExport);
  m_listenerId = GetAppMsgHub().Register(&CStatisticsWorkAreaDlg::OnHubMessage, this);

  // Fills the lists, so it must precede the selection below; it also needs the unit buttons and
  // both tabs to exist.
  LoadTexts();
  {
    const QSignalBlocker showBlocker(m_showList);
    const QSignalBlocker typeBlocker(m_sportTypeList);
    m_showList->setCurrentIndex(0);
    m_sportTypeList->setCurrentIndex(m_sportTypeList->count() - 1);
  }
  UpdateUnitButtons();
  // The first collection covers today only, by day, with distance in the chart and all sport
  // types, the last of the ten list items.
  Apply();
}

CStatisticsWorkAreaDlg::~CStatisticsWorkAreaDlg() { GetAppMsgHub().Unregister(m_listenerId); }

void CStatisticsWorkAreaDlg::SetPeriod(const CSportDateSpan& span, int32_t timeUnit) {
  {
    // One recomputation for both dates.
    const QSignalBlocker fromBlocker(m_fromDate);
    const QSignalBlocker toBlocker(m_toDate);
    m_fromDate->setDate(ToQDate(span.GetStart()));
    m_toDate->setDate(ToQDate(span.GetEnd()));
  }
  // With -1 the user's unit stays. The member has to be set before Apply, which reads it and not
  // the buttons.
  if (timeUnit != -1) {
    m_timeUnit = timeUnit;
    UpdateUnitButtons();
  }
  Apply();
}

void CStatisticsWorkAreaDlg::Apply() {
  const int32_t showKind = SelectedData(m_showList);
  const int32_t sportType = SelectedData(m_sportTypeList);
  if (showKind < 0 || sportType < 0) return;
  const QDate from = m_fromDate->date();
  const QDate to = m_toDate->date();
  CSportDateSpan span;
  span.Set(from.year(), from.month(), from.day(), to.year(), to.month(), to.day());
  // One collection of the periods and their figures for both tabs.
  const WaitCursor wait;
  // Asks for the active user on each run, so a Refresh after a change of user collects that user's
  // tracks.
  StatPeriods_S periods = CollectStatPeriods(CSportDB::Instance().GetActiveUser(), span, m_timeUnit, sportType);
  // The table must come first: the chart's call moves periods away, and a table filled after it
  // would read a moved-from object.
  m_table->SetPeriod(span, m_timeUnit, sportType, periods);
  m_chart->SetPeriod(span, m_timeUnit, showKind, sportType, std::move(periods));
}

void CStatisticsWorkAreaDlg::Refresh() {
  Apply();
  UpdateUnitButtons();
}

void CStatisticsWorkAreaDlg::EnableShowList(int tabIndex) {
  if (tabIndex != 0 && tabIndex != 1) return;
  // Only the chart takes a show kind; the table's SetPeriod has no such parameter, so the list
  // would have no effect there.
  m_showLabel->setEnabled(tabIndex == 0);
  m_showList->setEnabled(tabIndex == 0);
}

void CStatisticsWorkAreaDlg::LoadTexts() {
  m_optionsGroup->setTitle(LangText(IDS_SELECT_OPTIONS_FOR_GRAPH));
  m_showLabel->setText(LangText(IDS_SHOW_COLON));
  m_fromLabel->setText(LangText(IDS_FROM_COLON));
  m_toLabel->setText(LangText(IDS_TO_COLON));
  m_unitGroup->setTitle(LangText(IDS_TIME_UNIT));
  for (int32_t unit = 0; unit < kUnitCount; ++unit)
    m_unitButtons[static_cast<size_t>(unit)]->setText(LangText(kUnitTexts[unit]));
  Refill(m_showList, kShowItems);
  Refill(m_sportTypeList, kSportTypeItems);
  m_tabs->setTabText(0, LangText(IDS_CHART_VIEW));
  m_tabs->setTabText(1, LangText(IDS_TABLE_VIEW));
}

void CStatisticsWorkAreaDlg::OnExport() {
  // The dialog performs the export itself on OK, so the result of exec is not needed.
  CStatExportFiledDlg dialog(m_table, this);
  dialog.exec();
}

void CStatisticsWorkAreaDlg::UpdateUnitButtons() {
  if (m_timeUnit < 0 || m_timeUnit >= kUnitCount) return;
  // setChecked emits no clicked signal, so this does not lead back into OnUnitClicked. The buttons
  // exclude one another, and the checked one cannot be unchecked directly: going from unit 0 to 2,
  // the call for button 0 is ignored and the call for button 2 clears it.
  for (int32_t unit = 0; unit < kUnitCount; ++unit)
    m_unitButtons[static_cast<size_t>(unit)]->setChecked(unit == m_timeUnit);
}

void CStatisticsWorkAreaDlg::OnUnitClicked(int32_t unit) {
  m_timeUnit = unit;
  UpdateUnitButtons();
  Apply();
}

int32_t CStatisticsWorkAreaDlg::OnHubMessage(int32_t sender, int32_t code, utHubParam_C, void* user) {
  auto* area = static_cast<CStatisticsWorkAreaDlg*>(user);
  // A change of users is not handled here; the statistics page passes it on through Refresh.
  if (sender != area->m_listenerId && code == kAppHubLanguageChanged) area->LoadTexts();
  return 0;
}
