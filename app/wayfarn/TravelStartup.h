#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "wayfarn/RunMarker.h"
#include "utWString.h"

class CCmdLineParser;
class utStrPairList_C;

// The settings key of Wayfarn's own state (window places, bars), under the current user, and its
// profile part. The shared OptionsSetting key lies elsewhere and is never deleted here.
inline constexpr char16_t kWayfarnProgramKey[] = u"Software\\Lumetra - MireloApp: 6.3";
inline constexpr char16_t kWayfarnProfileKey[] = u"Software\\Lumetra - MireloApp: 6.3\\Wayfarn V1";
inline constexpr char16_t kWayfarnWindowPlaces[] =
    u"Software\\Lumetra - MireloApp: 6.3\\Wayfarn V1\\CMireloApp-resizable-dialog-positions: 6.3";
// The caption of every message box and the end of the main window's caption.
inline constexpr char16_t kWayfarnAppName[] = u"Wayfarn V1";

// The setting "Workspace_Location_WAYFARN" when set; else <documents>/Wayfarn_Workspace, which is
// then stored in the setting. An empty documents folder stands for the home folder.
utWString_C DefaultWorkspaceFolder(const utWString_C& documentsFolder);

// The arguments Wayfarn takes, as its help lists them.
inline constexpr char kWayfarnArgumentUsage[] = "[/readLog] [/log:<file>] [/dump:<file>] [/play:<file>] [<trip file>]";
inline constexpr char kWayfarnArgumentLines[] =
    "  /readLog       open the import wizard at start to read the logger\n"
    "  /log:<file>    write the command log to the file (default: cmdLog.cmd in the workspace)\n"
    "  /dump:<file>   write the dump log to the file (default: dump.log in the workspace)\n"
    "  /play:<file>   replay the commands of a command log after the start\n"
    "  <trip file>    import and open a trip archive (*.oxm)\n"
    "A switch may start with \"-\" instead of \"/\".\n";

// Whether an argument is a switch ("-name", "--name", "/name", each with an optional ":value"). A
// "/" argument that names an existing file, or whose name holds a further "/" or a "." (a file name
// with its extension, such as "/trip.oxm"), is a path.
bool IsSwitchArgument(const std::u16string& argument);
// The first of the arguments (the program path left out) that is a switch Wayfarn does not take;
// empty when there is none.
std::u16string UnknownWayfarnSwitch(const std::vector<std::u16string>& arguments);

// The command log, dump and replay paths of the switches "log", "dump" and "play": by default
// "cmdLog.cmd" and "dump.log" in the workspace folder, and no replay.
struct CommandLogPaths_S {
  utWString_C journal;
  utWString_C dump;
  utWString_C play;
};
CommandLogPaths_S CommandLogPathsOf(const CCmdLineParser& line, const utWString_C& workspaceFolder);
// Keeps the logs of the earlier runs before a run starts its own: the log becomes "<log>.1", the
// one before "<log>.2", up to kKeptRunLogs; the oldest goes. A replay path that named the log
// names its kept copy. False when a log could not be moved aside (it is then written over).
inline constexpr int kKeptRunLogs = 5;
bool KeepEarlierRunLogs(CommandLogPaths_S& paths);

// Takes the run marker in the folder and forgets the recent-file list; a marker left by a run that
// did not end deletes the whole program key first.
RunMarker::State CheckRunMarker(RunMarker& marker, const std::filesystem::path& folder);

// The project the start opens: of the listed ones, the one named exactly lastProject when it has
// unsaved work or none has any, else the first with unsaved work, else the first; empty for an
// empty list.
utWString_C StartProjectOf(const utStrPairList_C& projects, const utWString_C& lastProject,
                           const std::vector<utWString_C>& unsaved = {});
