#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "velorit/SpreadsheetExport.h"
#include "utWString.h"

struct SportStatTrack_S;
struct StatPeriods_S;

// The statistics report: its columns after "Date", each a statistic kind with its width in pixels,
// and the export of its rows with a chosen set of columns.
struct StatTableColumn_S {
  int32_t kind;
  int32_t width;
};
inline constexpr int32_t kStatDateColumnWidth = 120;
inline constexpr std::array<StatTableColumn_S, 9> kStatTableColumns = {{
    {1, 90}, {2, 90}, {3, 90}, {4, 120}, {5, 120}, {8, 120}, {9, 90}, {13, 90}, {15, 140},
}};

// The columns that can be exported, in the order of the export flags, with their fixed English
// headers; the number of activities is not exported.
inline constexpr int32_t kStatExportColumnCount = 8;
using StatExportFlags = std::array<bool, kStatExportColumnCount>;
struct StatExportColumn_S {
  int32_t kind;
  const char16_t* header;
};
inline constexpr std::array<StatExportColumn_S, kStatExportColumnCount> kStatExportColumns = {{
    {1, u"Distance"},
    {2, u"Total Time"},
    {3, u"Moving Time"},
    {4, u"Average Speed"},
    {5, u"Average Moving Speed"},
    {8, u"Max Speed"},
    {9, u"Total Calories"},
    {13, u"Total Ascent"},
}};

// The cell text of a statistic over the figures of a row's tracks, in the display units; a mean
// over tracks that lack the value shows 0.
utWString_C StatTableCellText(int32_t kind, std::span<const SportStatTrack_S> tracks);

// The sheet of the report: "Date" and the headers of the set flags in row 1 (no gaps for cleared
// flags), then one row per period with tracks, skipping the empty ones.
std::vector<CExportExcelCell> StatTableExportCells(const StatPeriods_S& periods, const StatExportFlags& flags);
