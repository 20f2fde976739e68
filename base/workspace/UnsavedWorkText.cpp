#include "UnsavedWorkText.h"

#include <algorithm>
#include <utility>

namespace {

std::u16string Number(size_t n) {
  const std::string digits = std::to_string(n);
  return std::u16string(digits.begin(), digits.end());
}

// "(A, B, C and 4 more)": the first names, then how many are left.
std::u16string Names(const std::vector<std::u16string>& names) {
  std::u16string text = u"(";
  const size_t shown = std::min(names.size(), kUnsavedNamesShown);
  for (size_t i = 0; i < shown; ++i) text += (i ? u", " : u"") + names[i];
  if (names.size() > shown) text += u" and " + Number(names.size() - shown) + u" more";
  return text + u")";
}

// "2 track files (TrackFile_3, TrackFile_4) changed", without a noun "2 removed (a, b)"; nothing
// for no names.
void Add(std::vector<std::u16string>& parts, const std::vector<std::u16string>& names, const std::u16string& one,
         const std::u16string& many, const char16_t* verb) {
  if (names.empty()) return;
  const std::u16string& noun = names.size() == 1 ? one : many;
  const std::u16string done = verb ? std::u16string(u" ") + verb : std::u16string();
  parts.push_back(Number(names.size()) + (noun.empty() ? done + u" " + Names(names) : u" " + noun + u" " + Names(names) + done));
}

}  // namespace

std::u16string DescribeUnsavedWork(const UnsavedWork_S& work, const CompanionNoun_S& companions) {
  std::vector<std::u16string> parts;
  if (work.database) parts.emplace_back(u"the project's database");
  if (work.database)
    Add(parts, work.projectFiles, u"other project file", u"other project files", nullptr);
  else
    Add(parts, work.projectFiles, u"project file", u"project files", nullptr);
  Add(parts, work.changedCompanions, companions.one, companions.many, u"changed");
  Add(parts, work.addedCompanions, companions.one, companions.many, u"added");
  for (const UnsavedWork_S::Entries_S& entries : work.entries) {
    Add(parts, entries.changed, entries.one, entries.many, u"changed");
    Add(parts, entries.added, entries.one, entries.many, u"added");
  }
  Add(parts, work.removed, u"", u"", u"removed");
  if (parts.empty()) return {};
  std::u16string text = u"Changed: ";
  for (size_t i = 0; i < parts.size(); ++i) text += (i ? u"; " : u"") + parts[i];
  return text + u".";
}
