#include "UnsavedWorkText.h"

#include <algorithm>
#include <utility>

#include "WorkspaceTexts.h"

namespace {

// "A, B, C and 4 more": the first names, then how many are left; records' names in quotes.
std::u16string Names(const std::vector<std::u16string>& names, bool quoted) {
  std::u16string text;
  const size_t shown = std::min(names.size(), kUnsavedNamesShown);
  for (size_t i = 0; i < shown; ++i) text += (i ? u", " : u"") + (quoted ? u"\"" + names[i] + u"\"" : names[i]);
  if (names.size() == shown) return text;
  return WorkspaceString(IDS_WS_AND_MORE, {text.c_str(), static_cast<int32_t>(names.size() - shown)});
}

struct Noun {
  std::u16string one, many;
};

Noun TableNoun(WorkspaceTextId one, WorkspaceTextId many) { return {WorkspaceString(one), WorkspaceString(many)}; }

// "2 routes added (A, B)" by the text of `count`; nothing for no names.
void Add(std::vector<std::u16string>& parts, const std::vector<std::u16string>& names, const Noun& noun,
         WorkspaceTextId count, bool quoted = false) {
  if (names.empty()) return;
  const std::u16string& word = names.size() == 1 ? noun.one : noun.many;
  parts.push_back(
      WorkspaceString(count, {static_cast<int32_t>(names.size()), word.c_str(), Names(names, quoted).c_str()}));
}

}  // namespace

std::u16string DescribeUnsavedWork(const UnsavedWork_S& work, const CompanionNoun_S& companions) {
  std::vector<std::u16string> parts;
  for (const RecordChanges_S& records : work.records) {
    const Noun noun{records.one, records.many};
    Add(parts, records.added, noun, IDS_WS_ADDED_COUNT, true);
    Add(parts, records.changed, noun, IDS_WS_CHANGED_COUNT, true);
    Add(parts, records.removed, noun, IDS_WS_REMOVED_COUNT, true);
  }
  if (work.database && (work.records.empty() || work.otherData)) parts.push_back(WorkspaceString(IDS_WS_OTHER_DATA));
  Add(parts, work.projectFiles, TableNoun(IDS_WS_PROJECT_FILE, IDS_WS_PROJECT_FILES), IDS_WS_COUNT);
  if (work.records.empty()) {
    const Noun beside = companions.one.empty() ? TableNoun(IDS_WS_FOLDER_BESIDE, IDS_WS_FOLDERS_BESIDE)
                                               : Noun{companions.one, companions.many};
    Add(parts, work.changedCompanions, beside, IDS_WS_CHANGED_COUNT);
    Add(parts, work.addedCompanions, beside, IDS_WS_ADDED_COUNT);
  }
  for (const UnsavedWork_S::Entries_S& entries : work.entries) {
    Add(parts, entries.changed, {entries.one, entries.many}, IDS_WS_CHANGED_COUNT);
    Add(parts, entries.added, {entries.one, entries.many}, IDS_WS_ADDED_COUNT);
  }
  Add(parts, work.removed, TableNoun(IDS_WS_FILE, IDS_WS_FILES), IDS_WS_REMOVED_COUNT);
  if (parts.empty()) return {};
  std::u16string list;
  for (size_t i = 0; i < parts.size(); ++i) list += (i ? u"; " : u"") + parts[i];
  return WorkspaceString(IDS_WS_CHANGED, {list.c_str()});
}
