#pragma once

#include <QString>

#include <cstdint>

// The seven file types of the export wizard, in the order of its radio buttons' types.
enum ExportFileType_E : int32_t {
  kExportFullHtml = 0,
  kExportSingleHtml = 1,
  kExportKmz = 2,
  kExportGpx = 3,
  kExportNmea = 4,
  kExportKml = 5,
  kExportCsv = 6,
};
inline constexpr int32_t kExportTypeCount = 7;

// The extension the command is given for the type ("htm", "mht", "kmz", ...), whatever the name
// the user typed ends with.
QString ExportExtension(int32_t type);
// The Save As filter of the type: its description and pattern.
QString ExportFilter(int32_t type);
bool IsHtmlExport(int32_t type);
