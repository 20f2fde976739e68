/*
 * Runs a GPX or KML import behind a progress window that lives only as long as the call. Both
 * functions fill in the window, hand it to the import as its runner, then work out whether the
 * import was cancelled, close the window and return the import's answer.
 */
#include "carvello/PlanImportCommands.h"

#include "CPDlgThread.h"
#include "carvello/PlanDeviceCommands.h"
#include "carvello/PlanImport.h"
#include "carvello/CarvelloStrings.h"

namespace {

// The progress window of an import: its title, the file's name and Cancel.
void ShowImport(CPDlgThread& progress, CarvelloStringId title, const std::filesystem::path& path) {
  progress.SetTitle(LoadLangString(title).GetStr());
  progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  progress.SetText(1, path.filename().u16string().c_str());
}

}  // namespace

bool RunImportGpxPlan(const std::filesystem::path& path, CPlanProject& project,
                      std::vector<CPlanRoute*>& routes, bool& cancelled, int32_t& invalidPoints,
                      bool& routesLeftOut) {
  CPDlgThread progress;
  ShowImport(progress, IDS_IMPORTING_GPX, path);
  // The same 0 to 100 goes to LoggerProgress below, so the share read moves the bar over its full
  // length.
  progress.SetPosRange(0, 100);
  const bool imported =
      ImportGpxPlan(path, project, routes, LoggerProgress(&PlanStageProgress, &progress, 0, 100), &progress,
                    &invalidPoints, &routesLeftOut);
  // A Cancel that comes too late to stop the import does not count: cancelled needs a failed
  // import as well.
  cancelled = !imported && progress.IsCancelled();
  progress.Close();
  return imported;
}

bool RunImportKmlPlan(const std::filesystem::path& path, CPlanProject& project,
                      std::vector<CPlanRoute*>& routes, bool& cancelled) {
  CPDlgThread progress;
  ShowImport(progress, IDS_IMPORTING_KML, path);
  // The KML reader tells no share read: the busy bar.
  progress.SetPosRange(0, 0);
  const bool imported = ImportKmlPlan(project, path, routes, &progress);
  cancelled = !imported && progress.IsCancelled();
  progress.Close();
  return imported;
}
