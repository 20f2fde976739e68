#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "carvello/CShareAPI.h"
#include "utWString.h"

class CTempFolder;

// Texts of the sharing page: the page file, its language script, the JSON texts it receives and
// the split of the command texts it sends.

// The portal's project records as the page's array; "enableUpdatePrj" is true for the records
// whose id a plan of g_planProjects carries as its portal id.
utWString_C ProjectListToJson(const std::vector<CShareAPI::CProject>& list);
// One record as an object of that array.
utWString_C ProjectToJson(const CShareAPI::CProject& project);
// "email", "name" and "locationID" of the login state.
utWString_C UserInfoToJson(const CShareAPI::CUser& user);
// The page's string-table script of the display language ("EN.js" when it has none).
const char16_t* LanguageScriptFileName();
// The update time as a local date in the user's locale.
std::u16string ShareDateText(int64_t secondsSince1970);

// The whole page file; productPath is the install folder with "/" and a trailing "/".
std::u16string SharePageText(const utWString_C& productPath, int32_t languageIndex);
// "webShareTemp%d.htm" with the next of the numbers 0 to 4, in turn, process-wide.
utWString_C NextSharePageFileName();

// A page text split at its colons, runs of colons counting as one: "cmd", the command name and
// the later parts joined with ":".
struct ShareCommand_S {
  std::u16string lead;
  std::u16string name;
  std::u16string argument;
};
ShareCommand_S SplitShareCommand(const std::u16string& text);

// The editor-choice value of the forms' "EditorChoice": 5 for exactly "true", else 0.
int32_t ShareEditorChoice(const std::u16string& text);
// A name "<n>.<extension>" inside the folder that names nothing yet; empty for an invalid folder.
std::filesystem::path MakeTempFileName(const CTempFolder& folder, const char* extension);
