#pragma once

#include <filesystem>
#include <vector>

class CPlanProject;
class CPlanRoute;

// The GPX import as the menu command runs it: the progress window "Importing GPX file..." with the
// file's name, the share read and Cancel, while ImportGpxPlan runs on the window's worker thread.
// The window is gone when it returns. Returns ImportGpxPlan's answer; `cancelled` is set when
// Cancel stopped the import, which then left no route or line behind.
bool RunImportGpxPlan(const std::filesystem::path& path, CPlanProject& project, std::vector<CPlanRoute*>& routes,
                      bool& cancelled);
