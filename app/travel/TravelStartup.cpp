/*
 * Settles what a start of the program works from: the workspace folder, the paths for the command
 * log and dump, whether the run before left its marker behind, and which project to open. The
 * functions keep no state of their own. What outlasts a call is the stored workspace location, the
 * marker and the registry keys.
 */
#include "TravelStartup.h"

#include "CCmdLineParser.h"
#include "CRegistry.h"
#include "CRegistrySetting.h"
#include "utStrPairList.h"

#include <string_view>

// A stored location wins. Otherwise one is built and stored, so later starts find it; an empty
// documents folder counts as the root.
utWString_C DefaultWorkspaceFolder(const utWString_C& documentsFolder) {
  utWString_C folder = CRegistrySetting::g_GetWorkspaceLocation();
  if (folder.GetLength() > 0) return folder;
  folder = documentsFolder;
  if (folder.IsEmpty()) folder = u"/";
  folder.FixTrailingBackslash(0);
  folder.Append(u"Wayfarn_Workspace");
  CRegistrySetting::g_SetWorkspaceLocation(folder);
  return folder;
}

CommandLogPaths_S CommandLogPathsOf(const CCmdLineParser& line, const utWString_C& workspaceFolder) {
  CommandLogPaths_S paths;
  utWString_C folder = workspaceFolder;
  folder.FixTrailingBackslash(0);
  paths.journal = folder;
  paths.journal.Append(u"cmdLog.cmd");
  paths.dump = folder;
  paths.dump.Append(u"dump.log");
  std::u16string value;
  // Each path given on the command line replaces its default whole; play has no default and stays
  // empty.
  if (line.GetVal(u"log", value)) paths.journal = value.c_str();
  if (line.GetVal(u"dump", value)) paths.dump = value.c_str();
  if (line.GetVal(u"play", value)) paths.play = value.c_str();
  return paths;
}

// The recent file list goes at every start, the program key only when the marker proves stale.
RunMarker::State CheckRunMarker(RunMarker& marker, const std::filesystem::path& folder) {
  const platform::RegKey user = platform::RegKey::currentUser();
  utWString_C recentFiles(kWayfarnProfileKey);
  recentFiles.Append(u"\\Recent File List");
  CRegistry::DeleteKeyTree(user, recentFiles.GetStr());
  const RunMarker::State state = marker.Take(folder);
  if (state == RunMarker::State::kStale) CRegistry::DeleteKeyTree(user, kWayfarnProgramKey);
  return state;
}

// Prefers the last project on an exact match: with "Rome" and "Alps" listed, "Alps" gives "Alps",
// but "alps" or an empty name gives "Rome", the first.
utWString_C StartProjectOf(const utStrPairList_C& projects, const utWString_C& lastProject) {
  if (projects.GetCount() == 0) return {};
  const std::u16string_view wanted(lastProject.GetStr());
  for (int32_t i = 0; i < projects.GetCount(); ++i) {
    if (!wanted.empty() && wanted == projects.GetName(i).GetStr()) return lastProject;
  }
  return projects.GetName(0);
}
