#pragma once

#include <QString>

#include <cstdint>
#include <vector>

#include "vrkProjExportHtml.h"

class utJsonValue_C;

// The style sheets, scripts, statements and body text of the two map pages, filled into the page
// parts that vrkProjExportHtml_C writes. Pure: the callers gather the paths and settings.

// The policy of a page that holds the program's bridge: its own files, inline script blocks and
// the tiles of the tile server's origin.
QString MapPageContentPolicy(const QString& tileUrl);
// A path relative to a page as an address: every segment percent-encoded, the slashes kept.
QString RelativePageAddress(const QString& path);

struct LiveMapPageParts_S {
  QString productPath;     // the install folder, "/" separators and a final "/"
  QString initScript;      // the language script written beside the page
  QString languageScript;  // file name of the page's text table
  QString tileUrl;
  bool chinaMap = false;
  int32_t engine = 0;
};
void FillLiveMapPageParts(const LiveMapPageParts_S& parts, const utJsonValue_C& options, HtmlPageParts_S& head);

struct ExportMapPageParts_S {
  QString programFolder;   // the install folder, "/" separators and a final "/"
  QString pageFolder;      // the prefix followed by ".files", as the user's name gave it
  QString languageScript;  // file name of the page's text table
  QString tileUrl;
  bool chinaMap = false;
  bool singleFile = false;
  bool withPolicy = false;  // the page is shown in the program's own browser
  std::vector<int32_t> photoPointIds;
};
void FillExportMapPageParts(const ExportMapPageParts_S& parts, const utJsonValue_C& options, HtmlPageParts_S& head,
                            HtmlPageParts_S& body);
// The pictures the page's scripts use, relative to the page folder.
const std::vector<const char16_t*>& ExportMapPagePictures();
