#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

class CPlanProject;
class CPlanRoute;

// The file imports as the menu commands run them: a progress window with the file's name and
// Cancel, while the window's worker reads the file and this thread makes the routes' lines between
// its events. The window is gone when they return. `cancelled` is set when Cancel or a quit of the
// program stopped the import, which then left no route or line behind.

// The GPX import behind "Importing GPX file..." with the share read (ImportGpxPlan); returns its
// answer. `invalidPoints` receives the count of track points left out for a missing or
// out-of-range position, `routesLeftOut` whether the file holds routes (rte), which are not read.
bool RunImportGpxPlan(const std::filesystem::path& path, CPlanProject& project,
                      std::vector<CPlanRoute*>& routes, bool& cancelled, int32_t& invalidPoints,
                      bool& routesLeftOut);
// The KML import behind "Importing KML file..." (ImportKmlPlan); returns its answer.
bool RunImportKmlPlan(const std::filesystem::path& path, CPlanProject& project,
                      std::vector<CPlanRoute*>& routes, bool& cancelled);
