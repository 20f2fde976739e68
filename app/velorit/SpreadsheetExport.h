#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "utWString.h"

// One cell of an exported sheet; rows and columns count from 1.
struct CExportExcelCell {
  int32_t row = 1;
  int32_t column = 1;
  utWString_C text;
};

// What the export asks of the program: opening the written file with the desktop's default
// program (false when it could not), showing an error, and telling where the file was written.
// Unset entries do nothing.
struct SpreadsheetHooks_S {
  std::function<bool(const utWString_C& path)> open;
  std::function<void(const char16_t* message)> showError;
  std::function<void(const char16_t* message)> showInfo;
};
void SetSpreadsheetHooks(SpreadsheetHooks_S hooks);

// Writes the cells into the first sheet of a new workbook, "Export<n>.xlsx" in the folder (the
// first free n), texts always as texts, later cells replacing earlier ones at the same place and
// columns as wide as their longest text; then tells where it was written and opens it unless the
// environment says not to (platform::env::kNoDesktopOpen). False after showing the error. The path written is handed back.
bool ExportCellsToExcel(const std::vector<CExportExcelCell>& cells, const utWString_C& folder,
                        utWString_C* writtenPath = nullptr);
