#include "carvello/PlanImportCommands.h"

#include "CPDlgThread.h"
#include "carvello/PlanDeviceCommands.h"
#include "carvello/PlanImport.h"
#include "carvello/CarvelloStrings.h"

bool RunImportGpxPlan(const std::filesystem::path& path, CPlanProject& project,
                      std::vector<CPlanRoute*>& routes, bool& cancelled, int32_t& invalidPoints) {
  CPDlgThread progress;
  progress.SetTitle(LoadLangString(IDS_IMPORTING_GPX).GetStr());
  progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  progress.SetText(1, path.filename().u16string().c_str());
  progress.SetPosRange(0, 100);
  const bool imported =
      ImportGpxPlan(path, project, routes, LoggerProgress(&PlanStageProgress, &progress, 0, 100), &progress,
                    &invalidPoints);
  cancelled = !imported && progress.IsCancelled();
  progress.Close();
  return imported;
}
