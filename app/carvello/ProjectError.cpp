/*
 * Turns project error codes into messages and hands them to one registered sink. The code picks a
 * string by its place in a table, the name fills it where the string takes one, and a failure
 * detail follows on its own line. Without a text or a sink nothing is shown.
 */
#include "carvello/ProjectError.h"

#include "carvello/CarvelloStrings.h"

namespace {

// The string number of each code from 1 on.
constexpr uint32_t kTexts[] = {
    IDS_COPY_FILE_FAILED,   IDS_CREATE_FOLDER_FAILED,  IDS_CREATE_FILE_FAILED,    IDS_CREATE_MAP_FAILED,
    IDS_DELETE_FILE_FAILED, IDS_DELETE_MAP_FAILED,     IDS_DELETE_PROJECT_FAILED, IDS_DELETE_TEMPLATE_FAILED,
    IDS_NAME_TAKEN,         IDS_ICON_EXISTS,           IDS_NOT_A_FOLDER,          IDS_RAPI_MISSING,
    IDS_MOVE_FILE_FAILED,   IDS_NO_ACTIVE_PROJECT,     IDS_OPEN_PROJECT_FAILED,   IDS_PROJECT_EXISTS,
    IDS_PROJECT_MISSING,    IDS_RENAME_PROJECT_FAILED, IDS_RENAME_FOLDER_FAILED,  IDS_SAVE_PROJECT_FAILED,
    IDS_TEMPLATE_MISSING,   IDS_TEMPLATE_EXISTS,       IDS_CONNECT_MOBILE_FAILED, IDS_NO_DEVICE_DATA,
};
// Grows with the table, whose order must stay: code 1 reads entry 0, code 17 entry 16,
// IDS_PROJECT_MISSING.
constexpr int32_t kCodes = static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]);

// Null until SetProjectErrorSink is called; errors shown before that are dropped, not kept for
// later.
ProjectErrorSink_F g_sink = nullptr;

// The codes listed here get their string as loaded. A new string without a place for the name has
// to be listed too.
bool TakesName(int32_t code) {
  return code != 9 && code != 12 && code != 14 && code != 16 && code != 23 && code != 24;
}

}  // namespace

utWString_C ProjectErrorText(const utWString_C& name, int32_t code) {
  // Keeps the index below inside the table; 0, which is kOk in PlannerWorkspace, gives an empty
  // text.
  if (code < 1 || code > kCodes) return utWString_C();
  const utWString_C text = LoadLangString(kTexts[code - 1]);
  // The name is an argument, never part of the format.
  return TakesName(code) ? FormatLangString(text.GetStr(), {name}) : text;
}

void SetProjectErrorSink(ProjectErrorSink_F sink) { g_sink = sink; }

void ShowProjectError(const utWString_C& name, int32_t code) { ShowProjectError(name, code, utWString_C()); }

utWString_C ProjectErrorText(const utWString_C& name, int32_t code, const utWString_C& failure) {
  utWString_C text = ProjectErrorText(name, code);
  // A code without a text stays empty even when a failure is given, so the detail never appears
  // alone.
  if (!text.IsEmpty() && !failure.IsEmpty()) {
    text.Append(u'\n');
    text.Append(failure);
  }
  return text;
}

void ShowProjectError(const utWString_C& name, int32_t code, const utWString_C& failure) {
  const utWString_C text = ProjectErrorText(name, code, failure);
  if (!text.IsEmpty() && g_sink) g_sink(text);
}
