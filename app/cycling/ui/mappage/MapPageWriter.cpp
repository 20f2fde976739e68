/*
 * Writes a map page together with the folder of resources it needs. WriteMapPage does the work for
 * both exports and previews: it copies the resources, gathers the lines, placemarks and photo
 * places, fills the options and page parts from them, and lets the exporter write the file. A
 * preview goes through the same path in single-file form, inside a fresh temporary folder, and is
 * then shown if there is a browser. Failures come back as false with a text in error, and what was
 * written before a failure stays on disk.
 */
#include "MapPageWriter.h"

#include <QDir>
#include <QUrl>

#include <filesystem>
#include <system_error>

#include "CGoogleMapHtmlCtrl.h"
#include "CPhoto.h"
#include "CRegistrySetting.h"
#include "CSportTrack.h"
#include "ExportFailure.h"
#include "MapPageOptions.h"
#include "MapPageParts.h"
#include "MapTileServer.h"
#include "MapZoomModel.h"
#include "MhtWriter.h"
#include "ProjExportOption.h"
#include "WorkspaceMgr.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkWayPointOps.h"
#include "vrkProjExportHtml.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

constexpr const char16_t* kMakerSite = u"https://www.kestav.example/";

utWString_C W(const QString& text) { return utWString_C(text.toStdU16String().c_str()); }

fs::path PathOf(const QString& text) { return fs::path(text.toStdU16String()); }

// The result uses forward slashes and ends with one, so callers can append "web" and the like
// directly.
QString ProgramFolder() {
  QString folder = QString::fromStdU16String(WorkspaceMgr::Instance().GetInstallFolder().GetStr());
  folder.replace(u'\\', u'/');
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

// Copies a file or a folder with everything in it over what is there; false with the path that
// failed.
bool CopyResource(const QString& from, const QString& to, QString& error) {
  std::error_code failure;
  // Overwriting lets a second export into the same page folder succeed; the error code overload
  // reports a failure instead of throwing.
  const fs::copy_options options = fs::copy_options::recursive | fs::copy_options::overwrite_existing;
  fs::copy(PathOf(from), PathOf(to), options, failure);
  if (!failure) return true;
  error = ExportFailureLine(to, failure);
  return false;
}

// Widens the box by a position that is set.
void TakeIn(duGeoRect_C& box, const duCoordinate_C& at) {
  // An unset position is left out, as it would stretch the box to a place the page does not show.
  if (at.IsValid()) box.AddPoint(at.GetLon(), at.GetLat());
}

// The box around what the page shows: the lines, the placemarks and the photos' places.
duGeoRect_C ExportedBounds(utList_C<vrkLine_C*>& lines, utList_C<vrkPOI_C*>& points, utList_C<vrkObj_C*>& photos) {
  duGeoRect_C box;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    duGeoRect_C lineBox;
    // GetNext has already moved pos on, so skipping a line without a box still advances the loop.
    if (!vrkLine::GetBoundingBox(utList_C<vrkLine_C*>::GetNext(pos), lineBox)) continue;
    TakeIn(box, lineBox.GetMin());
    TakeIn(box, lineBox.GetMax());
  }
  for (utListNode_S* pos = points.GetHeadPosition(); pos;) TakeIn(box, vrkPOI::GetCoordinate(utList_C<vrkPOI_C*>::GetNext(pos)));
  for (utListNode_S* pos = photos.GetHeadPosition(); pos;) {
    const vrkObj_C* bound = utList_C<vrkObj_C*>::GetNext(pos);
    // A photo may be bound to a placemark or a waypoint, so the type code is checked before the
    // cast; other kinds add nothing to the box.
    if (bound->GetTypeCode() == kVrkPOI) TakeIn(box, vrkPOI::GetCoordinate(static_cast<const vrkPOI_C*>(bound)));
    else if (bound->GetTypeCode() == kVrkWP)
      TakeIn(box, vrkWayPoint::GetCoordinate(static_cast<const vrkWayPoint_C*>(bound)));
  }
  return box;
}

}  // namespace

QString MapPageWriter::LanguageScriptPath() {
  return QStringLiteral("web/js/gmap/stbl/") + CGoogleMapHtmlCtrl::LanguageScriptName(CGoogleMapHtmlCtrl::LanguageIndex());
}

bool MapPageWriter::WriteMapPage(const QString& outputFolder, const QString& pageFile, const QString& prefix,
                                 bool singleFile, const std::vector<vrkLine_C*>& lines,
                                 const std::vector<CPhoto*>& photos, QString& error) {
  error.clear();
  // Prefix "ride" gives "ride.files". The bare name goes into the page as a relative address,
  // while the full path is used for the copying.
  const QString pageFolderName = prefix + QStringLiteral(".files");
  const QString pageFolder = QDir(outputFolder).filePath(pageFolderName);
  std::error_code failure;
  // A folder that already exists is no failure here, so exporting again reuses it.
  fs::create_directories(PathOf(pageFolder), failure);
  if (failure) {
    error = ExportFailureLine(pageFolder, failure);
    return false;
  }
  const QString program = ProgramFolder();
  // The first copy that fails stops the rest and leaves its path in error. The images are copied
  // out of the web folder a second time, to "images" directly under the page folder.
  if (!CopyResource(program + QStringLiteral("web"), pageFolder + QStringLiteral("/web"), error) ||
      !CopyResource(program + QStringLiteral("web/js/imgctrl/images"), pageFolder + QStringLiteral("/images"), error) ||
      !CopyResource(program + QStringLiteral("web/images/kestav_logo.png"),
                    pageFolder + QStringLiteral("/kestav_logo.png"), error))
    return false;

  const bool china = CRegistrySetting::g_GetUseChinaGoogleMap();
  ProjExportOption_S exportOptions(2);
  exportOptions.outputPath = W(pageFile);
  exportOptions.photoFolder = W(pageFolderName);
  exportOptions.chinaOffset = china ? 1 : 0;
  exportOptions.encodedPath = 0;

  ExportMapPageOptions_S options;
  utList_C<vrkLine_C*> lineList;
  utList_C<vrkPOI_C*> pointList;
  utList_C<vrkObj_C*> photoPoints;
  for (vrkLine_C* line : lines) {
    lineList.AddTail(line);
    CSportTrack* track = CSportTrack::FromLine(line);
    // A line that belongs to no track is still drawn from lineList, but adds no track entry and no
    // placemarks.
    if (!track) continue;
    options.tracks.push_back({track->GetTrackName(), static_cast<int32_t>(track->GetSportType())});
    track->GetPlacemarks(pointList);
  }
  ExportMapPageParts_S parts;
  for (CPhoto* photo : photos) {
    // Null photos and photos bound to nothing are skipped. Both lists grow together, so an id in
    // photoPointIds has the same position as its object in photoPoints.
    if (vrkObj_C* bound = photo ? photo->GetBoundObject() : nullptr) {
      photoPoints.AddTail(bound);
      parts.photoPointIds.push_back(bound->GetID());
    }
  }
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  // With no active project, or nothing to show, the options keep their default view. Otherwise
  // zoom and centre come from the zoom model and the limits from the exported objects.
  if (project && (!lineList.IsEmpty() || !pointList.IsEmpty() || !photoPoints.IsEmpty())) {
    const MapZoomModel& zoom = MapZoomModel::Instance();
    // The page opens on what it holds, not on the whole project.
    const duGeoRect_C box = ExportedBounds(lineList, pointList, photoPoints);
    options.fromModel = true;
    options.zoomLevel = zoom.GetZoomLevel();
    options.startLat = zoom.GetCenterLat();
    options.startLon = zoom.GetCenterLon();
    options.minLon = box.GetMin().GetLon();
    options.minLat = box.GetMin().GetLat();
    options.maxLat = box.GetMax().GetLat();
    options.maxLon = box.GetMax().GetLon();
  }
  options.singleFile = singleFile;
  options.pageFolder = W(RelativePageAddress(pageFolderName));
  options.logoAddress = utWString_C(kMakerSite);
  // Read once, so that the options and the parts name the same tile address.
  const MapTileServer tiles = MapTileServer::FromSettings();
  options.tiles = {W(tiles.url), W(tiles.attribution)};

  parts.programFolder = program;
  parts.pageFolder = pageFolderName;
  parts.languageScript = CGoogleMapHtmlCtrl::LanguageScriptName(CGoogleMapHtmlCtrl::LanguageIndex());
  parts.tileUrl = tiles.url;
  parts.chinaMap = china;
  parts.singleFile = singleFile;
  // This depends on the writer having a browser, not on singleFile, so an export made by a writer
  // with a browser gets it too.
  parts.withPolicy = m_browser != nullptr;

  // The exporter is given the addresses of these locals, so they have to stay alive until Export
  // returns.
  vrkProjExportHtml_C exporter(&exportOptions, &lineList, &pointList, &photoPoints);
  const utJsonValue_C optionObject = ExportMapPageOptionObject(options);
  // The head and body parts must be filled before Export writes the page.
  FillExportMapPageParts(parts, optionObject, exporter.GetHeadParts(), exporter.GetBodyParts());
  if (exporter.Export()) return true;
  error = ExportFailureLine(pageFile);
  return false;
}

bool MapPageWriter::WriteExportPage(const QString& outputFolder, const QString& pageFile, const QString& prefix,
                                    const std::vector<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos,
                                    QString& error) {
  return WriteMapPage(outputFolder, pageFile, prefix, false, lines, photos, error);
}

QString MapPageWriter::WritePreview(const std::vector<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos,
                                    QString& pagePath, QString& error) {
  error.clear();
  const QString folder = MakeTempHtmlFolder();
  if (folder.isEmpty()) {
    error = QDir::tempPath();
    return QString();
  }
  pagePath = QDir(folder).filePath(QStringLiteral("preview.htm"));
  // A failed write still returns the folder, so that the caller can remove it; a non-empty result
  // therefore does not mean success, and error has to be checked.
  if (WriteMapPage(folder + u'/', pagePath, QStringLiteral("preview"), true, lines, photos, error) && m_browser)
    m_browser->Navigate(QUrl::fromLocalFile(pagePath).toString());
  return folder;
}
