/*
 * Looks up the extension and Save As filter of an export type in one table, where the type number
 * is the row index.
 */
#include "velorit/ui/wizards/ExportFileTypes.h"

#include <array>

#include "LangText.h"
#include "velorit/MapPageStrings.h"

namespace {

struct TypeRow {
  const char* extension;
  const char* description;  // used when there is no text number
  uint32_t text;
  const char* patterns;
};

// The rows must follow the order of ExportFileType_E. A row without a description needs a text
// number other than 0.
constexpr std::array<TypeRow, kExportTypeCount> kTypes{{
    {"htm", nullptr, IDS_HTML_FULL_FILES, "*.htm *.html"},
    {"mht", nullptr, IDS_HTML_SINGLE_FILE, "*.mht"},
    {"kmz", "Google Earth KMZ File", 0, "*.kmz"},
    {"gpx", "GPX File", 0, "*.gpx"},
    {"nmea", "NMEA0183 File", 0, "*.nmea"},
    {"kml", "KML File", 0, "*.kml"},
    {"csv", "Excel File", 0, "*.csv"},
}};

// A number outside the table, such as -1 or 7, falls back to row 0.
const TypeRow& RowOf(int32_t type) {
  return kTypes[static_cast<size_t>(type >= 0 && type < kExportTypeCount ? type : 0)];
}

}  // namespace

QString ExportExtension(int32_t type) { return QLatin1String(RowOf(type).extension); }

// Type 3, for example, gives "GPX File (*.gpx)".
QString ExportFilter(int32_t type) {
  const TypeRow& row = RowOf(type);
  const QString description = row.text ? LangText(row.text) : QLatin1String(row.description);
  return description + QStringLiteral(" (") + QLatin1String(row.patterns) + u')';
}

bool IsHtmlExport(int32_t type) { return type == kExportFullHtml || type == kExportSingleHtml; }
