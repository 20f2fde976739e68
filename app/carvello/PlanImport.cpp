#include "PlanImport.h"

#include <memory>

#include "CPDlgThread.h"
#include "CPlaceMark.h"
#include "CPlanProject.h"
#include "GpxRouteImport.h"
#include "ImportTrackFileAsRoutes.h"
#include "LoggerTrackImport.h"
#include "PlanFields.h"
#include "PlanKeptPoints.h"
#include "PlannerWorkspace.h"
#include "WorkspaceMgr.h"
#include "vrkKMLReader.h"
#include "vrkLineOps.h"
#include "vrkObj.h"

namespace {

vrkType_C* RouteType() {
  if (WorkspaceMgr::Instance().GetActiveProject() == nullptr) return nullptr;
  return PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType");
}

// Routes of the lines, which were thinned as they were built: linePoints holds the points each line
// had before, line after line.
void AddRoutes(CPlanProject& project, const utList_C<vrkLine_C*>& lines,
               const std::vector<int32_t>& linePoints, const utWString_C* name,
               std::vector<CPlanRoute*>& routes) {
  size_t index = 0;
  for (utListNode_S* position = lines.GetHeadPosition(); position; ++index) {
    vrkLine_C* line = utList_C<vrkLine_C*>::GetNext(position);
    utList_C<vrkWayPoint_C*> points;
    const int32_t kept = vrkLine::GetWayPoints(line, points, false, -1);
    CPlanRoute* route = project.CreateRouteForLine(false, line);
    if (route == nullptr) continue;
    if (index < linePoints.size() && linePoints[index] > kept)
      route->m_nPointsBeforeThinning = linePoints[index];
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
  std::vector<int32_t> linePoints;
  int32_t result = 0;
  if (runner == nullptr) {
    result =
        ImportTrackFileAsRoutes(progress, file.c_str(), store, routeType, lines, invalidPoints, &linePoints);
  } else {
    GpxRouteImport import(progress, store, routeType, lines, runner->CancelFlag());
    result = import.Finish(runner->Run([&] {
      return import.Read(file.c_str(), [runner](std::function<void()> block) { runner->HandOver(std::move(block)); });
    }));
    if (invalidPoints) *invalidPoints = import.InvalidPoints();
    linePoints = import.LinePoints();
  }
  if (result != 0) return false;
  AddRoutes(project, lines, linePoints, &title, routes);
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
  std::vector<int32_t> linePoints;
  if (vertices.GetCount() > 0) {
    LoggerTrackImport import(*WorkspaceMgr::Instance().GetActiveProject(), routeType);
    import.HoldLines(PlanLineChoice(linePoints));
    if (import.Finish(import.Add(vertices), lines) != 0) return false;
  }
  AddRoutes(project, lines, linePoints, nullptr, routes);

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
