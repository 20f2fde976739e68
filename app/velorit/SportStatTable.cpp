/*
 * Turns the periods of the statistics report into cell texts and a flat list of sheet cells. Row
 * and column are running counters that advance only when something is written, so cleared flags
 * and empty periods leave no gaps.
 */
#include "velorit/SportStatTable.h"

#include "velorit/SportStatKinds.h"
#include "velorit/SportStatPeriods.h"

utWString_C StatTableCellText(int32_t kind, std::span<const SportStatTrack_S> tracks) {
  return FormatStatValue(kind, AggregateStat(kind, tracks).value_or(0.0));
}

std::vector<CExportExcelCell> StatTableExportCells(const StatPeriods_S& periods, const StatExportFlags& flags) {
  std::vector<CExportExcelCell> cells;
  cells.push_back({1, 1, utWString_C(u"Date")});
  // Column 1 holds the date. With only flags 0 and 3 set, Distance goes to column 2 and Average
  // Speed to column 3.
  int32_t column = 2;
  for (int32_t k = 0; k < kStatExportColumnCount; ++k)
    if (flags[static_cast<size_t>(k)]) cells.push_back({1, column++, utWString_C(kStatExportColumns[static_cast<size_t>(k)].header)});
  int32_t row = 2;
  for (int32_t i = 0; i < periods.Count(); ++i) {
    if (periods.tracks[static_cast<size_t>(i)].empty()) continue;
    const std::vector<SportStatTrack_S>& tracks = periods.figures[static_cast<size_t>(i)];
    cells.push_back({row, 1, periods.DateText(i)});
    column = 2;
    for (int32_t k = 0; k < kStatExportColumnCount; ++k)
      if (flags[static_cast<size_t>(k)])
        cells.push_back({row, column++, StatTableCellText(kStatExportColumns[static_cast<size_t>(k)].kind, tracks)});
    ++row;
  }
  return cells;
}
