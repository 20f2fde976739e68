#include "PlanExport.h"

#include <string>
#include <system_error>
#include <utility>

#include "CPDlgThread.h"
#include "CPlaceMark.h"
#include "CPlanProject.h"
#include "CPlanRoute.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"
#include "ZipFile.h"
#include "utList.h"
#include "vrkKMLWriter.h"
#include "vrkProject.h"

int32_t g_nPackageNumber = 1;

namespace {

bool WritePlan(vrkProject_C& store, CPlanProject& project, const std::filesystem::path& path, int32_t format,
               CPDlgThread& progress) {
  vrkValD_C* descriptionDef = GetPlaceMarkDescriptionDef();
  vrkValD_C* typeDef = GetPlaceMarkTypeFieldDef();

  utList_C<vrkLine_C*> lines;
  const size_t routes = project.m_routes.size();
  for (size_t i = 0; i < routes; ++i) {
    CPlanRoute& route = *project.m_routes[i];
    route.FillElevations();
    route.MatchActiveLineStyle();
    progress.SetTitle(route.GetName().GetStr());
    progress.SetPos(static_cast<int>(i * 100 / routes));
    if (vrkLine_C* line = route.GetActiveLine()) lines.AddTail(line);
  }
  // Placemarks on a route travel with it; only free ones become waypoints.
  utList_C<vrkPOI_C*> pois;
  for (const auto& placeMark : project.m_placeMarks) {
    if (placeMark->m_pRoute || !placeMark->m_pPOI) continue;
    progress.SetTitle(placeMark->GetName().GetStr());
    pois.AddTail(placeMark->m_pPOI);
  }

  progress.SetTitle(u"Save to file");
  const std::u16string target = path.u16string();
  // Every point of every line is written, whatever the map shows of it.
  if (format == kPlanExportGpx)
    return store.ExportGPX(target.c_str(), lines, pois, descriptionDef, typeDef, false, false, 0);
  // A project without routes is an empty document, as in GPX.
  if (lines.IsEmpty()) return vrkKMLWriter_C().SaveAs(target.c_str());
  return store.ExportKMLWithPoints(target.c_str(), lines, true, false, false, nullptr, nullptr);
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
  if (!ExportPlanProjectToFile(project, gpx, kPlanExportGpx)) return false;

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

bool ExportPlanProjectToFile(CPlanProject& project, const std::filesystem::path& path, int32_t format) {
  if (format != kPlanExportGpx && format != kPlanExportKml) return false;
  vrkProject_C* store = WorkspaceMgr::Instance().GetActiveProject();
  if (!store) return false;

  const WaitCursor waitCursor;
  const utWString_C name = project.GetName();
  CPDlgThread progress;
  progress.SetTitle(name.GetStr());
  progress.SetCancelText(u"Cancel");
  progress.SetText(1, name.GetStr());
  progress.SetPosRange(0, 100);
  const bool written = progress.Run([&] { return WritePlan(*store, project, path, format, progress); });
  progress.Close();
  return written;
}

bool ExportPlanProjects(const std::vector<CPlanProject*>& projects, const std::filesystem::path& path,
                        int32_t format) {
  bool all = true;
  for (size_t i = 0; i < projects.size(); ++i) {
    if (!projects[i] || !ExportPlanProjectToFile(*projects[i], NumberedExportPath(path, i), format))
      all = false;
  }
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
