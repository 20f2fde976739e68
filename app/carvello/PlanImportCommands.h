#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class CPlanProject;
class CPlanRoute;

// The GPX import as the menu command runs it: the progress window "Importing GPX file..." with the
// file's name, the share read and Cancel, while the window's worker reads the file and this thread
// makes the routes' lines between its events (ImportGpxPlan). The window is gone when it returns.
// Returns ImportGpxPlan's answer; `cancelled` is set when Cancel or a quit of the program stopped
// the import, which then left no route or line behind; `invalidPoints` receives the count of track
// points left out for a missing or out-of-range position.
bool RunImportGpxPlan(const std::filesystem::path& path, CPlanProject& project,
                      std::vector<CPlanRoute*>& routes, bool& cancelled, int32_t& invalidPoints);
