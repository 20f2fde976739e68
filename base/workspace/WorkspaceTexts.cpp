/*
 * Loads a text, falls back to its English row when empty, then fills in the arguments; the second
 * function only converts that result.
 */
#include "WorkspaceTexts.h"

#include <string>

utWString_C WorkspaceText(WorkspaceTextId id, std::initializer_list<utLangArg_S> args) {
  utWString_C text = LoadWholeLangString(id);
  // An entry that is present but empty counts as missing too.
  if (text.IsEmpty()) {
    for (const utLangStringRow_S& row : kWorkspaceTextRows)
      if (row.id == id) text = utWString_C(row.english);
  }
  return FormatLangString(text.GetStr(), args);
}

std::u16string WorkspaceString(WorkspaceTextId id, std::initializer_list<utLangArg_S> args) {
  const utWString_C text = WorkspaceText(id, args);
  return std::u16string(text.GetStr(), text.GetLength());
}
