/*
 * Shows the active user's sport statistics as a table and exports them. SetPeriod stores the span,
 * time unit and sport type; Fill and the export collect the figures again with those stored
 * values, so a hub message can refresh the table without carrying them. New figures reach the
 * model through Show, which then sizes the columns.
 */
#include "velorit/ui/statistics/CSportStatTableWnd.h"

#include <QHeaderView>
#include <algorithm>

#include "velorit/CSportDB.h"
#include "velorit/SportStatPeriods.h"
#include "velorit/ui/statistics/StatTableModel.h"
#include "velorit/VeloritHubCodes.h"
#include "WaitCursor.h"

CSportStatTableWnd::CSportStatTableWnd(QWidget* parent) : QTableView(parent), m_model(new StatTableModel(this)) {
  setModel(m_model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  verticalHeader()->hide();
  m_listenerId = GetAppMsgHub().Register(&CSportStatTableWnd::OnHubMessage, this);
}

CSportStatTableWnd::~CSportStatTableWnd() { GetAppMsgHub().Unregister(m_listenerId); }

void CSportStatTableWnd::SetPeriod(const CSportDateSpan& span, int32_t timeUnit, int32_t sportType) {
  const WaitCursor wait;
  SetPeriod(span, timeUnit, sportType, CollectStatPeriods(CSportDB::Instance().GetActiveUser(), span, timeUnit, sportType));
}

// Takes figures already collected, which spares a second pass over the database. They should
// belong to the same span, unit and sport type, because a later Fill collects by the stored values
// and replaces them.
void CSportStatTableWnd::SetPeriod(const CSportDateSpan& span, int32_t timeUnit, int32_t sportType,
                                   const StatPeriods_S& periods) {
  m_span = span;
  m_timeUnit = timeUnit;
  m_sportType = sportType;
  m_periodSet = true;
  Show(periods);
}

void CSportStatTableWnd::Fill() {
  // A hub message can arrive before the first SetPeriod, when there is no period to collect for.
  if (!m_periodSet) return;
  const WaitCursor wait;
  Show(CollectStatPeriods(CSportDB::Instance().GetActiveUser(), m_span, m_timeUnit, m_sportType));
}

void CSportStatTableWnd::Show(const StatPeriods_S& periods) {
  m_model->SetPeriods(periods);
  // The report's widths, wider where a caption in the display language needs more.
  const auto widen = [this](int column, int width) {
    setColumnWidth(column, std::max(width, horizontalHeader()->sectionSizeHint(column)));
  };
  widen(0, kStatDateColumnWidth);
  // Column 0 holds the date, so entry c of the list belongs to column c + 1.
  for (size_t c = 0; c < kStatTableColumns.size(); ++c) widen(static_cast<int>(c) + 1, kStatTableColumns[c].width);
}

void CSportStatTableWnd::Clear() { m_model->Clear(); }

bool CSportStatTableWnd::ExportToExcel(const StatExportFlags& flags, utWString_C* writtenPath) {
  std::vector<CExportExcelCell> cells;
  {
    // The block ends the wait cursor before the export starts.
    const WaitCursor wait;
    cells = StatTableExportCells(
        CollectStatPeriods(CSportDB::Instance().GetActiveUser(), m_span, m_timeUnit, m_sportType), flags);
  }
  return ExportCellsToExcel(cells, utWString_C(CSportDB::Instance().GetWorkspaceFolder()), writtenPath);
}

int32_t CSportStatTableWnd::OnHubMessage(int32_t, int32_t code, utHubParam_C, void* user) {
  if (code == kAppHubSportDataChanged || code == kAppHubDistanceUnitChanged) static_cast<CSportStatTableWnd*>(user)->Fill();
  return 0;
}
