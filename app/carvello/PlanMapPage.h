#pragma once

#include <cstdint>
#include <string>

#include "utWString.h"

class CPlanProject;

// Texts of the planner's map page: the page file, its language, its initial options, the mapping
// table of logger slots and the split of the command texts the page sends.

// The page language, 0 to 11, of a Windows language id (0 for every id without a page language).
int32_t PageLanguageIndexOf(uint16_t languageId);
// Of the setting "DisplayLanguage", or of the desktop's language when the setting is 0.
int32_t GetPageLanguageIndex();
// The map language code of the index ("en" for 0 and out-of-range indices).
const char16_t* PageLanguageCode(int32_t index);
const char16_t* GetPageLanguageCode();
// The page's string-table script of the index ("EN.js" for 0).
const char16_t* PageStringTableScript(int32_t index);

// "gvoInitOption": the map's first view and marker options.
utWString_C MapInitOptionJson();

struct MapPageSources_S {
  int32_t engine = 0;
  // The install folder with forward slashes and a trailing "/".
  utWString_C productPath;
  int32_t languageIndex = 0;
  // The tile address with {z}, {x}, {y} and its plain-text credit.
  utWString_C tileUrl;
  utWString_C tileAttribution;
};

// The whole page file. Scripts, styles and pictures come from the program's "web" folder, the
// scripts written into the page; the page may fetch nothing from elsewhere but the tile server's
// images.
std::u16string MapPageText(const MapPageSources_S& sources);
// The product path of an install folder: backslashes as "/", with a trailing "/".
utWString_C MapProductPath(const utWString_C& installFolder);
// "GMapTempFile%d.htm" with the next of the numbers 0 to 4, in turn, process-wide.
utWString_C NextMapPageFileName();

// The logger slots of the plan's placemarks and the first and last logger numbers of its routes
// (renumbered when stale), as the page's mapping table.
utWString_C PlanMappingTableJson(CPlanProject& project);

// A page text split at its first two colons: "cmd", the command name and its argument text.
struct PageCommand_S {
  std::u16string lead;
  std::u16string name;
  std::u16string argument;
};
PageCommand_S SplitPageCommand(const std::u16string& text);
