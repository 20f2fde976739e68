#include "ProjectError.h"

namespace {

constexpr const char16_t* kTexts[] = {
    u"Failed to copy file - %s!",
    u"Fail to create directory - %s !",
    u"Failed to create file - %s!",
    u"Failed to create map - %s!",
    u"Failed to delete file - %s!",
    u"Failed to delete map - %s!",
    u"Failed to delete project - %s!",
    u"Failed to delete template project - %s!",
    u"Name exists or is invalid. Please give another new name.",
    u"Icon '%s' exists.",
    u"'%s' is not a directory!",
    u"Failed to load rapi.dll!",
    u"Failed to move file - %s!",
    u"There is no active project!",
    u"Failed to open project - %s.",
    u"Project exists!",
    u"Project - '%s' is not exist.",
    u"Failed to rename project - %s!",
    u"Failed to rename directory - %s!",
    u"Failed to save project - %s.",
    u"Template project '%s' is not exist.",
    u"Template project %s exists.\nReplace it with the current project?",
    u"Failed to connect to Windows Mobile device!",
    u"No data in device.",
};
constexpr int32_t kCodes = static_cast<int32_t>(sizeof kTexts / sizeof kTexts[0]);

ProjectErrorSink_F g_sink = nullptr;

bool TakesName(int32_t code) {
  return code != 9 && code != 12 && code != 14 && code != 16 && code != 23 && code != 24;
}

}  // namespace

utWString_C ProjectErrorText(const utWString_C& name, int32_t code) {
  utWString_C text;
  if (code < 1 || code > kCodes) return text;
  // The name is an argument, never part of the format.
  if (TakesName(code))
    Format(text, kTexts[code - 1], name.GetStr());
  else
    text.Assign(kTexts[code - 1]);
  return text;
}

void SetProjectErrorSink(ProjectErrorSink_F sink) { g_sink = sink; }

void ShowProjectError(const utWString_C& name, int32_t code) {
  const utWString_C text = ProjectErrorText(name, code);
  if (!text.IsEmpty() && g_sink) g_sink(text);
}
