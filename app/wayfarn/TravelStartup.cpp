/*
 * Settles what a start of the program needs before its real work: which arguments are switches,
 * where the workspace and the logs lie, what an earlier run left behind, and which project to
 * open. CommandLogPathsOf builds the log paths under a workspace folder, and KeepEarlierRunLogs
 * then moves old files at those paths aside and may redirect the replay path. That has to happen
 * before anything writes the new logs. The functions share no variables; what lasts between runs
 * lies in the settings and on disk.
 */
#include "wayfarn/TravelStartup.h"

#include "CCmdLineParser.h"
#include "CRegistry.h"
#include "wayfarn/CRegistrySetting.h"
#include "utStrPairList.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace {

// The switch's name as the command-line parser takes it: what follows its one "-" or "/", up to a ":".
std::u16string_view SwitchName(std::u16string_view argument) {
  // Relies on a non-empty argument. "/log:a.txt" gives "log", while "--log" gives "-log".
  argument.remove_prefix(1);
  return argument.substr(0, argument.find(u':'));
}

}  // namespace

bool IsSwitchArgument(const std::u16string& argument) {
  if (argument.starts_with(u'-')) return argument.size() > 1;
  if (!argument.starts_with(u'/')) return false;
  std::error_code error;
  if (std::filesystem::is_regular_file(std::filesystem::path(argument), error)) return false;
  // The part after ":" is not searched, so "/log:/tmp/a.log" remains a switch although its value
  // holds "/" and ".".
  return SwitchName(argument).find_first_of(u"/.") == std::u16string_view::npos;
}

std::u16string UnknownWayfarnSwitch(const std::vector<std::u16string>& arguments) {
  static constexpr std::u16string_view kTaken[] = {u"readlog", u"log", u"dump", u"play"};
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::u16string& argument = arguments[i];
    if (!IsSwitchArgument(argument)) continue;
    // Lowered to match the lower-case table: "/ReadLog" passes as "readlog". The caller gets an
    // unknown argument back as it was typed.
    utWString_C name(std::u16string(SwitchName(argument)).c_str());
    name.MakeLower();
    if (std::find(std::begin(kTaken), std::end(kTaken), std::u16string_view(name.GetStr())) == std::end(kTaken))
      return argument;
  }
  return {};
}

utWString_C DefaultWorkspaceFolder(const utWString_C& documentsFolder) {
  utWString_C folder = CRegistrySetting::g_GetWorkspaceLocation();
  if (folder.GetLength() > 0) return folder;
  folder = documentsFolder;
  if (folder.IsEmpty()) folder = u"/";
  folder.FixTrailingBackslash(0);
  folder.Append(u"Wayfarn_Workspace");
  // Once stored, this folder is returned by later calls whatever documents folder they pass.
  CRegistrySetting::g_SetWorkspaceLocation(folder);
  return folder;
}

CommandLogPaths_S CommandLogPathsOf(const CCmdLineParser& line, const utWString_C& workspaceFolder) {
  CommandLogPaths_S paths;
  utWString_C folder = workspaceFolder;
  // The file names are appended without a separator, so the folder has to end in one first.
  folder.FixTrailingBackslash(0);
  paths.journal = folder;
  paths.journal.Append(u"cmdLog.cmd");
  paths.dump = folder;
  paths.dump.Append(u"dump.log");
  std::u16string value;
  // A switch's value replaces the whole default path; it is not placed under the workspace folder.
  if (line.GetVal(u"log", value)) paths.journal = value.c_str();
  if (line.GetVal(u"dump", value)) paths.dump = value.c_str();
  if (line.GetVal(u"play", value)) paths.play = value.c_str();
  return paths;
}

namespace {

std::filesystem::path PathOf(const utWString_C& text) { return std::filesystem::path(std::u16string(text.GetStr())); }

std::filesystem::path Generation(const std::filesystem::path& log, int n) {
  std::filesystem::path kept = log;
  kept += "." + std::to_string(n);
  return kept;
}

bool Rotate(const std::filesystem::path& log) {
  std::error_code error;
  // No log yet counts as success; a path whose state cannot be determined does not.
  if (!std::filesystem::exists(log, error)) return !error;
  std::filesystem::remove(Generation(log, kKeptRunLogs), error);
  // Counts down so that each copy moves into a number already vacated: with five kept, .5 is
  // removed, .4 becomes .5, and so on to .1 becoming .2, which frees .1 for the log.
  for (int n = kKeptRunLogs - 1; n >= 1; --n) {
    if (std::filesystem::exists(Generation(log, n), error))
      std::filesystem::rename(Generation(log, n), Generation(log, n + 1), error);
  }
  std::filesystem::rename(log, Generation(log, 1), error);
  return !error;
}

}  // namespace

bool KeepEarlierRunLogs(CommandLogPaths_S& paths) {
  if (paths.journal.IsEmpty() || paths.dump.IsEmpty()) return false;
  const std::filesystem::path journal = PathOf(paths.journal);
  const bool replaysTheLog = !paths.play.IsEmpty() && PathOf(paths.play) == journal;
  const bool journalKept = Rotate(journal);
  // The replay has to follow the moved file, as the old name now belongs to the new run's log.
  if (replaysTheLog && journalKept) paths.play = utWString_C(Generation(journal, 1).u16string().c_str());
  // When dump and journal share a path, the one rotation covers both. Otherwise the dump is
  // rotated even if the journal could not be.
  const bool dumpKept = PathOf(paths.dump) == journal || Rotate(PathOf(paths.dump));
  return journalKept && dumpKept;
}

RunMarker::State CheckRunMarker(RunMarker& marker, const std::filesystem::path& folder) {
  const platform::RegKey user = platform::RegKey::currentUser();
  utWString_C recentFiles(kWayfarnProfileKey);
  recentFiles.Append(u"\\Recent File List");
  // Happens at every start, whatever state the marker turns out to have.
  CRegistry::DeleteKeyTree(user, recentFiles.GetStr());
  const RunMarker::State state = marker.Take(folder);
  // The profile key and the window places lie below this key and go with it.
  if (state == RunMarker::State::kStale) CRegistry::DeleteKeyTree(user, kWayfarnProgramKey);
  return state;
}

utWString_C StartProjectOf(const utStrPairList_C& projects, const utWString_C& lastProject,
                           const std::vector<utWString_C>& unsaved) {
  const auto same = [](const utWString_C& a, const utWString_C& b) {
    return std::u16string_view(a.GetStr()) == std::u16string_view(b.GetStr());
  };
  const auto hasWork = [&](const utWString_C& name) {
    return std::any_of(unsaved.begin(), unsaved.end(),
                       [&](const utWString_C& other) { return same(name, other); });
  };
  // The first project with unsaved work, unless the last one has some too.
  if (!hasWork(lastProject)) {
    // With A, B, C listed and B last, unsaved work in C alone picks C; unsaved work in B and C
    // skips this loop and B is kept. Unsaved names that are not listed pick nothing here.
    for (int32_t i = 0; i < projects.GetCount(); ++i)
      if (hasWork(projects.GetName(i))) return projects.GetName(i);
  }
  // The last project counts only while it is still listed; otherwise the first listed one opens.
  for (int32_t i = 0; i < projects.GetCount(); ++i)
    if (!lastProject.IsEmpty() && same(projects.GetName(i), lastProject)) return lastProject;
  return projects.GetCount() > 0 ? projects.GetName(0) : utWString_C();
}
