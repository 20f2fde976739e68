#pragma once

#include <vector>

#include "velorit/ui/lapanalysis/LapTexts.h"
#include "velorit/SpreadsheetExport.h"

// The cells of the lap sheet of an analysis of the shown track and its compared tracks: the
// compared tracks' names ("C%d: %s"), then by distance (kind 1) or by time (kind 2) a header and
// one row per lap, or by lap points (kind 3) four sections (speeds, sectors, splits, point speeds)
// each with its title and header. Rows are interleaved over the tracks as in the lap tables; a
// shown track without laps gives the single cell of text 611. Texts in the display units.
std::vector<CExportExcelCell> ExportByDistance(const LapTrackSet_S& set);
std::vector<CExportExcelCell> ExportByTime(const LapTrackSet_S& set);
std::vector<CExportExcelCell> ExportByLapPoints(const LapTrackSet_S& set);
// The cells for the shown analysis' kind; none for another kind or without analysis.
std::vector<CExportExcelCell> LapExportCells(const LapTrackSet_S& set);
