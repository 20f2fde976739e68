#include "PlanImport.h"

#include <memory>

#include "CPDlgThread.h"
#include "CPlaceMark.h"
#include "CPlanProject.h"
#include "GpxRouteImport.h"
#include "ImportTrackFileAsRoutes.h"
#include "LoggerTrackBuilding.h"
#include "PlanFields.h"
#include "PlannerWorkspace.h"
#include "WorkspaceMgr.h"
#include "vrkKMLReader.h"
#include "vrkObj.h"

namespace {

vrkType_C* RouteType() {
  if (WorkspaceMgr::Instance().GetActiveProject() == nullptr) return nullptr;
  return PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType");
}

void AddRoutes(CPlanProject& project, const utList_C<vrkLine_C*>& lines, const utWString_C* name,
               std::vector<CPlanRoute*>& routes) {
  for (utListNode_S* position = lines.GetHeadPosition(); position;) {
    CPlanRoute* route = project.CreateRouteForLine(false, utList_C<vrkLine_C*>::GetNext(position));
    if (route == nullptr) continue;
    if (name != nullptr) route->SetName(*name);
    routes.push_back(route);
  }
}

}  // namespace

bool ImportGpxPlan(const std::filesystem::path& path, CPlanProject& project, std::vector<CPlanRoute*>& routes,
                   LoggerProgress progress, CPDlgThread* runner, int32_t* invalidPoints) {
  vrkType_C* routeType = RouteType();
  if (routeType == nullptr) return false;
  const utWString_C title(path.stem().u16string().c_str());
  const std::u16string file = path.u16string();
  vrkProject_C& store = *WorkspaceMgr::Instance().GetActiveProject();
  utList_C<vrkLine_C*> lines;
  int32_t result = 0;
  if (runner == nullptr) {
    result = ImportTrackFileAsRoutes(progress, file.c_str(), store, routeType, lines, invalidPoints);
  } else {
    GpxRouteImport import(progress, store, routeType, lines, runner->CancelFlag());
    result = import.Finish(runner->Run([&] {
      return import.Read(file.c_str(), [runner](std::function<void()> block) { runner->HandOver(std::move(block)); });
    }));
    if (invalidPoints) *invalidPoints = import.InvalidPoints();
  }
  if (result != 0) return false;
  AddRoutes(project, lines, &title, routes);
  return true;
}

bool ImportKmlPlan(CPlanProject& project, const std::filesystem::path& path,
                   std::vector<CPlanRoute*>& routes) {
  vrkType_C* routeType = RouteType();
  if (routeType == nullptr) return false;
  LogPointList points(false);
  if (vrkKMLReader_C().ReadFile(path.u16string().c_str(), points) != 0) return false;

  // The line vertices alone: the marked points become plan placemarks below, not track placemarks.
  // A line of a placemark without a name is named by the file's title.
  const utWString_C title(path.stem().u16string().c_str());
  LogPointList vertices(false);
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    LogPoint vertex = *points.GetAt(i);
    if (vertex.kind == LogPoint::kMarkerOnly) continue;
    if (vertex.trackStart != 0 && vertex.trackName == nullptr) vertex.SetTrackName(title.GetStr());
    vertices.Add(vertex);
  }
  utList_C<vrkLine_C*> lines;
  if (vertices.GetCount() > 0 &&
      ImportLoggerTracks(*WorkspaceMgr::Instance().GetActiveProject(), routeType, vertices, lines) != 0)
    return false;
  AddRoutes(project, lines, nullptr, routes);

  bool placed = false;
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    const LogPoint& point = *points.GetAt(i);
    if (point.kind != LogPoint::kMarkerOnly) continue;
    auto placeMark = std::make_unique<CPlaceMark>(utWString_C(point.name ? point.name : u""), point.latitude,
                                                  point.longitude, point.height);
    if (placeMark->m_pPOI == nullptr) continue;
    if (point.description != nullptr) placeMark->SetDescription(utWString_C(point.description));
    placeMark->SetProjectID(project.GetPOIID());
    project.AttachPlaceMark(std::move(placeMark));
    placed = true;
  }
  return !lines.IsEmpty() || placed;
}

bool ImportPlanPackage(const std::filesystem::path& package, CPlanProject& project) {
  const PlannerWorkspace::ExtractedPackage extracted = PlannerWorkspace::ExtractPackageToTemp(package);
  if (extracted.file.empty()) return false;
  std::vector<CPlanRoute*> routes;
  return ImportGpxPlan(extracted.file, project, routes);
}
