/*
 * Writes a list of cells into a new workbook with libxlsxwriter and has it opened. The cells are
 * first gathered in a map ordered by row and column, which settles duplicates and turns away
 * places outside the sheet before a file is created. Then the texts are written, the columns sized
 * and the workbook closed. Messages and opening go through hooks kept in one static object, so
 * they must be set before an export can show anything.
 */
#include "velorit/SpreadsheetExport.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <system_error>
#include <utility>

#include "Environment.h"
#include "velorit/VeloritStrings.h"
#include "utText.h"

namespace {

namespace fs = std::filesystem;

// Spreadsheet limits: 1 048 576 rows, 16 384 columns.
constexpr int32_t kMaxRows = 1048576;
constexpr int32_t kMaxColumns = 16384;
constexpr double kMaxColumnWidth = 255.0;

SpreadsheetHooks_S& Hooks() {
  static SpreadsheetHooks_S hooks;
  return hooks;
}

// Returns false in each case, so that a caller can report the error and leave in one statement.
bool Fail(const utWString_C& message) {
  if (Hooks().showError) Hooks().showError(message.GetStr());
  return false;
}

std::string Utf8(const utWString_C& text) {
  return fs::path(std::u16string(text.GetStr() ? text.GetStr() : u"")).string();
}

fs::path FreeName(const fs::path& folder) {
  for (int32_t n = 1;; ++n) {
    const fs::path candidate = folder / ("Export" + std::to_string(n) + ".xlsx");
    std::error_code error;
    // An error while checking also makes exists() false, so the search ends there and does not go
    // on counting in a folder that cannot be read.
    if (!fs::exists(candidate, error)) return candidate;
  }
}

}  // namespace

void SetSpreadsheetHooks(SpreadsheetHooks_S hooks) { Hooks() = std::move(hooks); }

bool ExportCellsToExcel(const std::vector<CExportExcelCell>& cells, const utWString_C& folder,
                        utWString_C* writtenPath) {
  // Later cells win.
  std::map<std::pair<int32_t, int32_t>, std::string> sheet;
  for (const CExportExcelCell& cell : cells) {
    if (cell.row < 1 || cell.row > kMaxRows || cell.column < 1 || cell.column > kMaxColumns) {
      return Fail(FormatLangString(LoadLangString(IDS_SHEET_CELL_OUTSIDE).GetStr(), {cell.row, cell.column}));
    }
    sheet[{cell.row, cell.column}] = Utf8(cell.text);
  }
  std::error_code error;
  const fs::path dir(std::u16string(folder.GetStr() ? folder.GetStr() : u""));
  // The error is not looked at here: a folder that could not be made shows up when the workbook is
  // written.
  fs::create_directories(dir, error);
  const fs::path file = FreeName(dir);

  lxw_workbook* workbook = workbook_new(file.string().c_str());
  if (!workbook) return Fail(LoadLangString(IDS_SHEET_NOT_CREATED));
  lxw_worksheet* worksheet = workbook_add_worksheet(workbook, nullptr);
  std::map<int32_t, size_t> widths;
  lxw_error written = worksheet ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (const auto& [place, text] : sheet) {
    if (written != LXW_NO_ERROR) break;
    // Written as a string, never as a formula, whatever its first character.
    written = worksheet_write_string(worksheet, static_cast<lxw_row_t>(place.first - 1),
                                     static_cast<lxw_col_t>(place.second - 1), text.c_str(), nullptr);
    // The length is that of the converted text in bytes, and the longest one of each column is
    // kept.
    widths[place.second] = std::max(widths[place.second], text.size());
  }
  for (const auto& [column, width] : widths) {
    if (written != LXW_NO_ERROR) break;
    const auto col = static_cast<lxw_col_t>(column - 1);
    // One more than the longest text leaves a margin, and the cap keeps the width within what a
    // column may have.
    written = worksheet_set_column(worksheet, col, col, std::min(kMaxColumnWidth, width + 1.0), nullptr);
  }
  // Closed even after a failed cell, because closing is what writes the file and frees the
  // workbook.
  const lxw_error closed = workbook_close(workbook);
  if (written != LXW_NO_ERROR || closed != LXW_NO_ERROR) {
    fs::remove(file, error);
    // The first error is the one reported; the result of closing counts only when the cells
    // themselves went well.
    const std::string reason = lxw_strerror(written != LXW_NO_ERROR ? written : closed);
    return Fail(FormatLangString(LoadLangString(IDS_SHEET_NOT_WRITTEN).GetStr(), {reason.c_str()}));
  }
  const utWString_C path(file.u16string().c_str());
  // Handed back before opening is tried: when that fails the result is false, yet the workbook
  // stays on disk and its path is known.
  if (writtenPath) *writtenPath = path;
  if (Hooks().showInfo) {
    Hooks().showInfo(FormatLangString(LoadLangString(IDS_SHEET_WRITTEN_TO).GetStr(), {path}).GetStr());
  }
  // The presence of the variable is enough, whatever its value.
  if (std::getenv(platform::env::kNoDesktopOpen)) return true;
  if (!Hooks().open || !Hooks().open(path)) {
    return Fail(FormatLangString(LoadLangString(IDS_SHEET_NOT_OPENED).GetStr(), {path}));
  }
  return true;
}
