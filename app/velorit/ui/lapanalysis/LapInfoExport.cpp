/*
 * Turns the laps of a track set into a flat list of spreadsheet cells, each with its row, column
 * and text. LapExportCells picks the layout by the analysis mode, and the layouts drive one
 * SheetWriter whose m_row is the shared cursor. Title and Header write on the current row without
 * moving it, while Rows steps forward before each lap, so the cursor ends on the last row written
 * and the caller moves on with NextRow. The three layout functions need a set with an analysis;
 * LapExportCells checks for it.
 */
#include "velorit/ui/lapanalysis/LapInfoExport.h"

#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapValue.h"
#include "velorit/CSportSplitValue.h"
#include "velorit/LapAnalysisStrings.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/VeloritShellStrings.h"

namespace {

// The values 1, 5 and 250 come out as 01:05 250.
constexpr const char16_t* kTimeFormat = u"%02d:%02d %03d";
constexpr const char16_t* kDiffFormat = u"%s%02d:%02d %03d";

enum class SheetRow_E { kLapTime, kLapDistance, kSector, kSplit, kPointSpeed };

class SheetWriter {
 public:
  explicit SheetWriter(const LapTrackSet_S& set) : m_set(set) {}

  // The common start; false when the sheet is the no-laps cell alone.
  bool Start() {
    // Only the shown track is tested, so compared tracks with laps do not prevent the no-laps
    // cell.
    if (m_set.analysis->GetLaps().empty()) {
      Cell(1, LapString(IDS_NO_LAP_INFO));
      return false;
    }
    // With two compared tracks, C1 goes to row 1, C2 to row 2, and the cursor is left on row 3 for
    // what follows.
    for (size_t i = 0; i < m_set.compared.size(); ++i) {
      utWString_C name;
      Format(name, u"C%d: %s", static_cast<int32_t>(i + 1),
             m_set.compared[i].name.GetStr() ? m_set.compared[i].name.GetStr() : u"");
      Cell(1, name.GetStr());
      ++m_row;
    }
    return true;
  }

  void Header(std::initializer_list<uint32_t> texts, uint32_t splitWord = 0, size_t splits = 0) {
    int32_t column = 1;
    for (uint32_t id : texts) Cell(column++, LapString(id));
    const std::u16string word = splitWord ? LapString(splitWord) : std::u16string();
    // After three fixed headings, two splits land in columns 4 and 5, where Row puts the split
    // values behind label, time and difference.
    for (size_t k = 1; k <= splits; ++k) {
      utWString_C text;
      Format(text, u"%s%d", word.c_str(), static_cast<int32_t>(k));
      Cell(column++, text.GetStr());
    }
  }

  void Title(uint32_t id) { Cell(1, LapString(id)); }
  void NextRow() { ++m_row; }

  // One row per lap, interleaved, each on the row after the last one written.
  void Rows(SheetRow_E kind, bool byLapPoints) {
    for (const LapRowRef_S& ref : InterleavedLapRows(m_set)) {
      CSportLapValue& lap = *m_set.At(ref.track)->GetLaps()[ref.lap];
      ++m_row;
      Row(lap, LapLabel(lap, ref.track, byLapPoints, u"_"), kind);
    }
  }

  std::vector<CExportExcelCell> Take() { return std::move(m_cells); }

 private:
  void Row(CSportLapValue& lap, const std::u16string& label, SheetRow_E kind) {
    int32_t column = 1;
    Cell(column++, label);
    if (kind == SheetRow_E::kLapDistance) {
      Cell(column++, LapDistanceText(lap.GetDistance()));
      Cell(column++, LapDistanceText(lap.GetDistanceToRef()));
    } else {
      uint64_t start = 0, end = 0;
      lap.GetTimeRange(start, end);
      Cell(column++, LapTimeText(start, end, kTimeFormat));
      Cell(column++, LapDiffText(lap, kDiffFormat));
    }
    // These two kinds end with the three speeds; the others go on to one cell per split of this
    // lap.
    if (kind == SheetRow_E::kLapTime || kind == SheetRow_E::kLapDistance) {
      double average = 0, maximum = 0, minimum = 0;
      lap.GetSpeedValues(average, maximum, minimum);
      for (double speed : {average, maximum, minimum}) Cell(column++, LapSpeedText(speed));
      return;
    }
    for (const auto& split : lap.GetSplits()) {
      uint64_t start = 0, end = 0;
      if (kind == SheetRow_E::kPointSpeed) {
        Cell(column++, LapSpeedText(split->GetSpeed()));
        continue;
      }
      // A sector is timed over its own range, a split from the lap's start.
      if (kind == SheetRow_E::kSector)
        split->GetTimeRange(start, end);
      else
        split->GetTimeFromLapStart(start, end);
      Cell(column++, LapTimeText(start, end, kTimeFormat));
    }
  }

  void Cell(int32_t column, const std::u16string& text) { m_cells.push_back({m_row, column, utWString_C(text.c_str())}); }

  const LapTrackSet_S& m_set;
  int32_t m_row = 1;
  std::vector<CExportExcelCell> m_cells;
};

std::vector<CExportExcelCell> ExportLaps(const LapTrackSet_S& set, uint32_t secondHeader, SheetRow_E kind) {
  SheetWriter sheet(set);
  if (sheet.Start()) {
    sheet.Header({IDS_LAP, secondHeader, IDS_LAP_DIFF, IDS_STAT_AVERAGE_SPEED, IDS_STAT_MAX_SPEED, IDS_LAP_MIN_SPEED});
    sheet.Rows(kind, false);
  }
  return sheet.Take();
}

}  // namespace

// Laps formed by distance are compared by their times; ExportByTime does the reverse and shows
// distances for laps formed by time.
std::vector<CExportExcelCell> ExportByDistance(const LapTrackSet_S& set) {
  return ExportLaps(set, IDS_TAB_TIME, SheetRow_E::kLapTime);
}

std::vector<CExportExcelCell> ExportByTime(const LapTrackSet_S& set) {
  return ExportLaps(set, IDS_TAB_DISTANCE, SheetRow_E::kLapDistance);
}

std::vector<CExportExcelCell> ExportByLapPoints(const LapTrackSet_S& set) {
  SheetWriter sheet(set);
  if (!sheet.Start()) return sheet.Take();
  // front() relies on Start having returned true. The split headings are counted from the shown
  // track's first lap, so they fit laps with the same number of splits.
  const size_t splits = set.analysis->GetLaps().front()->GetSplits().size();
  sheet.Title(IDS_LAP_SPEED_VIEW);
  sheet.NextRow();
  sheet.Header({IDS_LAP, IDS_TAB_TIME, IDS_LAP_DIFF, IDS_STAT_AVERAGE_SPEED, IDS_STAT_MAX_SPEED, IDS_LAP_MIN_SPEED});
  sheet.Rows(SheetRow_E::kLapTime, true);
  const struct {
    uint32_t title, word;
    SheetRow_E rows;
  } sections[] = {{IDS_LAP_SECTOR_VIEW, IDS_LAP_SECTOR, SheetRow_E::kSector},
                  {IDS_LAP_SPLIT_VIEW, IDS_LAP_SPLIT_COLUMN, SheetRow_E::kSplit},
                  {IDS_LAP_POINT_VIEW, IDS_LAP_POINT, SheetRow_E::kPointSpeed}};
  for (const auto& section : sections) {
    // The first step leaves the last lap's row and the second leaves one row blank: laps ending on
    // row 8 put the title on row 10, the headings on 11 and the next laps from 12.
    sheet.NextRow();
    sheet.NextRow();
    sheet.Title(section.title);
    sheet.NextRow();
    sheet.Header({IDS_LAP, IDS_TAB_TIME, IDS_LAP_DIFF}, section.word, splits);
    sheet.Rows(section.rows, true);
  }
  return sheet.Take();
}

std::vector<CExportExcelCell> LapExportCells(const LapTrackSet_S& set) {
  if (!set.analysis) return {};
  switch (set.analysis->GetMode()) {
    case CSportLapAnalysis::kByDistance:
      return ExportByDistance(set);
    case CSportLapAnalysis::kByTime:
      return ExportByTime(set);
    case CSportLapAnalysis::kByLapPoints:
      return ExportByLapPoints(set);
    default:
      return {};
  }
}
