#include "carvello/PlanExport.h"

#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "CPDlg.h"
#include "CPDlgThread.h"
#include "carvello/CPlaceMark.h"
#include "carvello/CPlanProject.h"
#include "carvello/CPlanRoute.h"
#include "DtedTileCache.h"
#include "FileReplace.h"
#include "HttpCancelScope.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"
#include "ZipFile.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkProject.h"
#include "vrkProjectExporter.h"
#include "carvello/CarvelloStrings.h"

int32_t g_nPackageNumber = 1;

namespace {

// One route's elevation look-ups: the positions of its active line, copied for the worker, and the
// elevations the worker found for them.
struct RouteElevations {
  CPlanRoute* route;
  std::u16string name;
  std::vector<duCoordinate_C> positions;
  std::vector<int32_t> metres;
};

// The worker's part: false once Cancel (or a quit) ended it, also during a tile's download.
bool LookUpElevations(std::vector<RouteElevations>& routes, CPDlgThread& progress) {
  const HttpCancelScope scope(progress.CancelFlag());
  for (size_t i = 0; i < routes.size(); ++i) {
    progress.SetTitle(routes[i].name.c_str());
    progress.SetPos(static_cast<int>(i * 100 / routes.size()));
    for (const duCoordinate_C& position : routes[i].positions) {
      if (progress.IsCancelled()) return false;
      routes[i].metres.push_back(PlanElevationAt(position.GetLon(), position.GetLat()));
    }
  }
  return !progress.IsCancelled();
}

// Every placemark of the plan is a placemark of the file, also one on a route: no line carries it,
// and a file without it would lose it. Its tie to the route has no form in GPX or KML.
bool IsWritten(const CPlaceMark& placeMark) { return placeMark.m_pPOI != nullptr; }

// A route with an active line or a placemark: what a file of the plan holds.
bool HasContent(const CPlanProject& project) {
  for (const auto& route : project.m_routes)
    if (const vrkLine_C* line = route->GetActiveLine(); line && vrkLine::GetFirstWayPoint(line)) return true;
  for (const auto& placeMark : project.m_placeMarks)
    if (IsWritten(*placeMark)) return true;
  return false;
}

// betweenBlocks: called after each block of points written (vrkProjectExporter_C::SetBetweenBlocks).
bool WritePlan(vrkProject_C& store, CPlanProject& project, const std::filesystem::path& path, int32_t format,
               vrkValD_C* descriptionDef, vrkValD_C* typeDef, FileReplaceResult& saved,
               const std::function<void()>& betweenBlocks) {
  utList_C<vrkLine_C*> lines;
  for (const auto& route : project.m_routes)
    if (vrkLine_C* line = route->GetActiveLine()) lines.AddTail(line);
  utList_C<vrkPOI_C*> pois;
  for (const auto& placeMark : project.m_placeMarks)
    if (IsWritten(*placeMark)) pois.AddTail(placeMark->m_pPOI);

  const std::u16string target = path.u16string();
  vrkProjectExporter_C exporter(store);
  exporter.SetBetweenBlocks(betweenBlocks);
  // Every point of every line is written, whatever the map shows of it: the display levels only
  // thin the map's drawing, and a file without the hidden points would bring back other routes.
  if (format == kPlanExportGpx)
    return exporter.ExportGPX(target.c_str(), lines, pois, descriptionDef, typeDef, false, false, 0, {},
                              &saved);
  // The plan's placemarks are named placemarks of the file and the route vertices are no
  // placemarks, so that an import of the file gives the plan back.
  return exporter.ExportKMLWithPlaceMarks(target.c_str(), lines, pois, descriptionDef, &saved);
}

// ExportPlanProjectToFile for a known format, also of an empty project (an empty document).
PlanExportResult WriteFile(CPlanProject& project, const std::filesystem::path& path, int32_t format,
                           FileReplaceResult* failure) {
  vrkProject_C* store = WorkspaceMgr::Instance().GetActiveProject();
  if (!store) return PlanExportResult::kFailed;

  const WaitCursor waitCursor;
  // The definitions the placemarks' texts are written with may have to be made first.
  vrkValD_C* descriptionDef = GetPlaceMarkDescriptionDef();
  vrkValD_C* typeDef = GetPlaceMarkTypeFieldDef();
  std::vector<RouteElevations> routes;
  for (const auto& route : project.m_routes) {
    route->MatchActiveLineStyle();
    routes.push_back({route.get(), route->GetName().GetStr(), route->GetActiveLinePositions(), {}});
  }
  const utWString_C name = project.GetName();
  // The worker reads the tile folder and server from a copy made here.
  DtedTileCache::Instance().TakePlaces();
  CPDlgThread progress;
  progress.SetTitle(name.GetStr());
  progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
  progress.SetText(1, name.GetStr());
  progress.SetPosRange(0, 100);
  bool written = false;
  bool cancelled = false;
  FileReplaceResult saved;
  const bool found = progress.Run([&] {
    if (!LookUpElevations(routes, progress)) return false;
    progress.SetTitle(LoadLangString(IDS_SAVE_TO_FILE).GetStr());
    // The project and its store belong to the calling thread: the write runs there, behind the
    // window that now says so, which it keeps painting. A Cancel pressed meanwhile still stops it.
    progress.HandOver([&] {
      progress.Dialog()->Refresh();
      if (progress.IsCancelled()) {
        cancelled = true;
        return;
      }
      bool filled = true;
      for (const RouteElevations& elevations : routes)
        filled = elevations.route->FillElevations(elevations.metres) && filled;
      if (!filled) {
        saved = {path, std::make_error_code(std::errc::resource_unavailable_try_again)};
        return;
      }
      written = WritePlan(*store, project, path, format, descriptionDef, typeDef, saved,
                          [&progress] { progress.BetweenBlocks(); });
    });
    return true;
  });
  progress.Close();
  if (!found || cancelled) return PlanExportResult::kCancelled;
  if (written) return PlanExportResult::kWritten;
  if (failure) *failure = std::move(saved);
  return PlanExportResult::kFailed;
}

// The n-th path (from 0) of a multi-project export: the path itself, then "<stem>_<n + 1><ext>".
std::filesystem::path NumberedExportPath(const std::filesystem::path& path, size_t index) {
  if (index == 0) return path;
  std::filesystem::path numbered = path;
  numbered.replace_filename(path.stem().string() + "_" + std::to_string(index + 1) +
                            path.extension().string());
  return numbered;
}

// "project<N>.gpx" written into the folder and zipped into "project<N>.gpz" beside it, which
// becomes the file; the GPX is removed once it is packed.
bool WritePackage(CPlanProject& project, const std::filesystem::path& folder, std::filesystem::path& file) {
  const std::string base = "project" + std::to_string(g_nPackageNumber);
  const std::filesystem::path gpx = folder / (base + ".gpx");
  const std::filesystem::path gpz = folder / (base + ".gpz");
  // A package may share an empty plan: its GPX is an empty document.
  if (WriteFile(project, gpx, kPlanExportGpx, nullptr) != PlanExportResult::kWritten) return false;

  ZipFile_S* zip = nullptr;
  if (ZipCreateFile(&zip, gpz.u16string().c_str(), nullptr) != kZipOk) return false;
  const int added = ZipAddFile(zip, gpx.filename().u16string().c_str(), gpx.u16string().c_str());
  // A pending error makes the close fail and remove the archive it made.
  if (ZipClose(zip) != kZipOk || added != kZipOk) return false;

  std::error_code ignored;
  std::filesystem::remove(gpx, ignored);
  file = gpz;
  return true;
}

}  // namespace

PlanExportResult ExportPlanProjectToFile(CPlanProject& project, const std::filesystem::path& path,
                                         int32_t format, FileReplaceResult* failure) {
  if (format != kPlanExportGpx && format != kPlanExportKml) return PlanExportResult::kFailed;
  // Without the workspace project the plan's records are gone.
  if (!WorkspaceMgr::Instance().GetActiveProject()) return PlanExportResult::kFailed;
  if (!HasContent(project)) return PlanExportResult::kEmpty;
  return WriteFile(project, path, format, failure);
}

PlanExportResult ExportPlanProjects(const std::vector<CPlanProject*>& projects,
                                    const std::filesystem::path& path, int32_t format,
                                    FileReplaceResult* failure) {
  PlanExportResult all = PlanExportResult::kWritten;
  FileReplaceResult first;
  for (size_t i = 0; i < projects.size(); ++i) {
    FileReplaceResult saved;
    const PlanExportResult one =
        projects[i] ? ExportPlanProjectToFile(*projects[i], NumberedExportPath(path, i), format, &saved)
                    : PlanExportResult::kFailed;
    first.KeepFirstFailure(std::move(saved));
    if (one == PlanExportResult::kCancelled) return one;
    if (one == PlanExportResult::kFailed || (one == PlanExportResult::kEmpty && all == PlanExportResult::kWritten))
      all = one;
  }
  if (failure) *failure = std::move(first);
  return all;
}

PlanPackage ExportPlanProjectPackage(CPlanProject& project) {
  PlanPackage package;
  if (package.folder.IsValid() && WritePackage(project, package.folder.path(), package.file)) {
    ++g_nPackageNumber;
    return package;
  }
  package.file.clear();
  // Nothing of a failed package stays behind.
  const CTempFolder failed = std::move(package.folder);
  return package;
}
