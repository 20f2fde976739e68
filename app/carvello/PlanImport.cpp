#include "carvello/PlanImport.h"

#include <functional>
#include <memory>
#include <string>

#include <QString>

#include "CPDlgThread.h"
#include "carvello/CarvelloStrings.h"
#include "carvello/CPlaceMark.h"
#include "carvello/CPlanProject.h"
#include "FolderUtils.h"
#include "carvello/GpxRouteImport.h"
#include "ImportGpxTracks.h"
#include "LoggerResult.h"
#include "LoggerTrackImport.h"
#include "carvello/PlanFields.h"
#include "carvello/PlanKeptPoints.h"
#include "carvello/PlannerWorkspace.h"
#include "WorkspaceMgr.h"
#include "XmlFileDamage.h"
#include "carvello/vrkKMLReader.h"
#include "vrkLineOps.h"
#include "vrkObj.h"

namespace {

vrkType_C* RouteType() {
  if (WorkspaceMgr::Instance().GetActiveProject() == nullptr) return nullptr;
  return PlanFields::FindOrCreateType(kVrkLine, u"PlanRouteType");
}

// Routes of the lines, which were thinned as they were built: linePoints holds the points each line
// had before, line after line. names, when not empty, names the routes line after line.
void AddRoutes(CPlanProject& project, const utList_C<vrkLine_C*>& lines,
               const std::vector<int32_t>& linePoints, const std::vector<utWString_C>& names,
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
    if (index < names.size()) route->SetName(names[index]);
    routes.push_back(route);
  }
}

// A point placemark of a file as a free placemark of the project, with its name, description and
// (when the file gives a number) its type.
bool AttachFreePlaceMark(CPlanProject& project, const LogPoint& point) {
  auto placeMark = std::make_unique<CPlaceMark>(utWString_C(point.name ? point.name : u""), point.latitude,
                                                point.longitude, point.height);
  if (placeMark->m_pPOI == nullptr) return false;
  if (point.description != nullptr) placeMark->SetDescription(utWString_C(point.description));
  if (point.extensionType != nullptr) {
    bool number = false;
    const int type = QString::fromUtf16(point.extensionType).toInt(&number);
    if (number) placeMark->SetTypeCode(type);
  }
  placeMark->SetProjectID(project.GetPOIID());
  project.AttachPlaceMark(std::move(placeMark));
  return true;
}

// The names of the routes of a GPX import: the file's title for each line; with trackNames, each
// line takes the name of its trk when the lines are the file's trks one to one (a trk split at a
// jump back in time gives more lines: they all take the title then), a trk without a name the title.
std::vector<utWString_C> GpxRouteNames(const utList_C<vrkLine_C*>& lines, const utWString_C& title,
                                       const std::vector<std::u16string>* trackNames) {
  const size_t count = static_cast<size_t>(lines.GetCount());
  std::vector<utWString_C> names(count, title);
  if (trackNames == nullptr || trackNames->size() != count) return names;
  for (size_t i = 0; i < count; ++i)
    if (!(*trackNames)[i].empty()) names[i] = utWString_C((*trackNames)[i].c_str());
  return names;
}

using HandOver_F = GpxRouteImport::HandOver_F;

// Runs the read, which hands blocks to this thread: with a runner on its worker, the blocks run
// here between the events; without one here, each block at once.
int32_t ReadHandingOver(CPDlgThread* runner, const std::function<int32_t(const HandOver_F&)>& read) {
  if (runner == nullptr) return read([](std::function<void()> block) { block(); });
  return runner->Run(
      [&] { return read([runner](std::function<void()> block) { runner->HandOver(std::move(block)); }); });
}

// ImportGpxPlan, the routes named by their trks when ownNames is set.
bool ImportGpx(const std::filesystem::path& path, CPlanProject& project, std::vector<CPlanRoute*>& routes,
               LoggerProgress progress, CPDlgThread* runner, int32_t* invalidPoints, bool* routesLeftOut,
               bool ownNames) {
  vrkType_C* routeType = RouteType();
  if (routeType == nullptr) return false;
  const utWString_C title(path.stem().u16string().c_str());
  const std::u16string file = path.u16string();
  vrkProject_C& store = *WorkspaceMgr::Instance().GetActiveProject();
  utList_C<vrkLine_C*> lines;
  GpxRouteImport import(progress, store, routeType, lines, runner ? runner->CancelFlag() : nullptr);
  int32_t result = import.Finish(ReadHandingOver(
      runner, [&](const HandOver_F& handOver) { return import.Read(file.c_str(), handOver); }));
  if (invalidPoints) *invalidPoints = import.InvalidPoints();
  if (routesLeftOut) *routesLeftOut = import.RoutesLeftOut();
  // A file of waypoints alone is a plan of placemarks without routes.
  if (result == LoggerResult::kNoData && !import.WayPoints().empty()) result = LoggerResult::kOk;
  // Unlike a plain "true with no routes", a file that cannot be read, holds nothing usable or was
  // cancelled is a failure: the caller tells it and takes back the project it made for the import.
  if (result != LoggerResult::kOk) return false;
  AddRoutes(project, lines, import.LinePoints(),
            GpxRouteNames(lines, title, ownNames ? &import.TrackNames() : nullptr), routes);
  for (const LogPoint& point : import.WayPoints()) AttachFreePlaceMark(project, point);
  return true;
}

// A package's failure in the user's words: the package is "the downloaded package", and the files
// unpacked from it go by their names (the temporary folders mean nothing to the user).
std::u16string ForTheUser(std::u16string text, const std::filesystem::path& package,
                          const std::filesystem::path& unpacked) {
  auto replace = [&text](const std::u16string& from, const std::u16string& to) {
    if (from.empty()) return;
    for (size_t at = text.find(from); at != std::u16string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  replace(package.u16string(), ToText(LoadLangString(IDS_DOWNLOADED_PACKAGE)));
  if (!unpacked.empty()) replace((unpacked / "").u16string(), u"");
  return text;
}

}  // namespace

bool ImportGpxPlan(const std::filesystem::path& path, CPlanProject& project, std::vector<CPlanRoute*>& routes,
                   LoggerProgress progress, CPDlgThread* runner, int32_t* invalidPoints,
                   bool* routesLeftOut) {
  return ImportGpx(path, project, routes, progress, runner, invalidPoints, routesLeftOut, false);
}

bool ImportKmlPlan(CPlanProject& project, const std::filesystem::path& path, std::vector<CPlanRoute*>& routes,
                   CPDlgThread* runner) {
  vrkType_C* routeType = RouteType();
  if (routeType == nullptr) return false;
  const utWString_C title(path.stem().u16string().c_str());
  const std::u16string file = path.u16string();
  std::vector<int32_t> linePoints;
  LoggerTrackImport import(*WorkspaceMgr::Instance().GetActiveProject(), routeType);
  import.HoldLines(PlanLineChoice(linePoints));
  // This thread's: what the blocks built, and whether there was a line vertex.
  int32_t built = LoggerResult::kOk;
  bool vertices = false;
  const auto build = [&](std::shared_ptr<const LogPointList> block) {
    return [&, block] {
      if (built != LoggerResult::kOk) return;
      vertices = true;
      built = runner && runner->IsCancelled() ? LoggerResult::kCancelled : import.Add(*block);
    };
  };
  // The reading thread's until the read returned.
  LogPointList points(false);
  const int32_t read = ReadHandingOver(runner, [&](const HandOver_F& handOver) {
    const int32_t result = vrkKMLReader_C().ReadFile(file.c_str(), points);
    if (result != KmlReadResult::kOk) return result;
    // The line vertices alone: the marked points become plan placemarks below, not track
    // placemarks. A line of a placemark without a name is named by the file's title: KML lines
    // carry no times, so the track builder's name from the first point's time would be a bare
    // "Track" for them all.
    auto block = std::make_shared<LogPointList>(false);
    for (int32_t i = 0; i < points.GetCount(); ++i) {
      LogPoint vertex = *points.GetAt(i);
      if (vertex.kind == LogPoint::kMarkerOnly) continue;
      if (vertex.trackStart != 0 && vertex.trackName == nullptr) vertex.SetTrackName(title.GetStr());
      block->Add(vertex);
      if (block->GetCount() < kGpxImportBlockPoints) continue;
      handOver(build(std::move(block)));
      block = std::make_shared<LogPointList>(false);
    }
    if (block->GetCount() > 0) handOver(build(std::move(block)));
    return KmlReadResult::kOk;
  });
  if (read != KmlReadResult::kOk || (runner && runner->IsCancelled())) {
    import.Abandon();
    return false;
  }
  utList_C<vrkLine_C*> lines;
  if (vertices && import.Finish(built, lines) != 0) return false;
  AddRoutes(project, lines, linePoints, {}, routes);

  bool placed = false;
  for (int32_t i = 0; i < points.GetCount(); ++i) {
    const LogPoint& point = *points.GetAt(i);
    if (point.kind == LogPoint::kMarkerOnly) placed = AttachFreePlaceMark(project, point) || placed;
  }
  // A document without a usable position is a failure, told to the user, rather than an empty plan.
  return !lines.IsEmpty() || placed;
}

bool ImportPlanPackage(const std::filesystem::path& package, CPlanProject& project, std::u16string* failure) {
  const PlannerWorkspace::ExtractedPackage extracted = PlannerWorkspace::ExtractPackageToTemp(package);
  std::u16string reason;
  bool imported = false;
  if (extracted.file.empty()) {
    reason = PlannerWorkspace::GetFailure().GetStr();
    if (reason.empty()) reason = ToText(LoadLangString(IDS_PACKAGE_NO_FILE));
  } else {
    std::vector<CPlanRoute*> routes;
    // The package is the program's own: its routes keep their names, which its file name is not.
    imported = ImportGpx(extracted.file, project, routes, LoggerProgress(), nullptr, nullptr, nullptr, true);
    if (!imported) {
      reason = XmlFileDamage(extracted.file.u16string().c_str());
      if (reason.empty()) reason = ToText(LoadLangString(IDS_FILE_NO_PLAN));
      reason = extracted.file.filename().u16string() + u": " + reason;
    }
  }
  if (failure != nullptr) *failure = ForTheUser(reason, package, extracted.folder.path());
  return imported;
}
