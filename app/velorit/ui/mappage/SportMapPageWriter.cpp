/*
 * Gathers what an exported map page shows and hands it to the HTML exporter. WritePage sorts the
 * tracks and photos into line, point and photo lists, takes the bounds from them and the zoom and
 * centre from the shared zoom model, and fills one record for the option object and one for the
 * page parts. The builders turn these into the exporter's head and body before Export writes the
 * page, so Export has to come last.
 */
#include "velorit/ui/mappage/SportMapPageWriter.h"

#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "CPhoto.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/mappage/MapPageOptions.h"
#include "velorit/ui/mappage/MapPageParts.h"
#include "MapTileServer.h"
#include "MapZoomModel.h"
#include "ProjExportOption.h"
#include "WorkspaceMgr.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProjExportHtml.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

utWString_C W(const QString& text) { return utWString_C(text.toStdU16String().c_str()); }

// The program folder, "/" separated.
QString InstallFolder() {
  // The backslashes are replaced because the page part builders append "web/..." to this folder
  // and expect "/" throughout.
  return QString::fromStdU16String(WorkspaceMgr::Instance().GetInstallFolder().GetStr()).replace(u'\\', u'/');
}

// Widens the box by a position that is set.
void TakeIn(duGeoRect_C& box, const duCoordinate_C& at) {
  // An invalid coordinate is left out, as it would stretch the box to a place the page does not
  // show.
  if (at.IsValid()) box.AddPoint(at.GetLon(), at.GetLat());
}

// The box around what the page shows: the lines, the placemarks and the photos' places.
duGeoRect_C ExportedBounds(utList_C<vrkLine_C*>& lines, utList_C<vrkPOI_C*>& points,
                           utList_C<vrkObj_C*>& photos) {
  duGeoRect_C box;
  for (utListNode_S* pos = lines.GetHeadPosition(); pos;) {
    duGeoRect_C lineBox;
    // A line without a bounding box is passed over. GetNext has already moved pos on by then, so
    // the loop still advances; the two corners are enough to take in the whole line.
    if (!vrkLine::GetBoundingBox(utList_C<vrkLine_C*>::GetNext(pos), lineBox)) continue;
    TakeIn(box, lineBox.GetMin());
    TakeIn(box, lineBox.GetMax());
  }
  for (utListNode_S* pos = points.GetHeadPosition(); pos;)
    TakeIn(box, vrkPOI::GetCoordinate(utList_C<vrkPOI_C*>::GetNext(pos)));
  for (utListNode_S* pos = photos.GetHeadPosition(); pos;) {
    const vrkObj_C* bound = utList_C<vrkObj_C*>::GetNext(pos);
    // The type code has to be tested before the cast; a bound object of any other type adds no
    // place to the box.
    if (bound->GetTypeCode() == kVrkPOI)
      TakeIn(box, vrkPOI::GetCoordinate(static_cast<const vrkPOI_C*>(bound)));
    else if (bound->GetTypeCode() == kVrkWP)
      TakeIn(box, vrkWayPoint::GetCoordinate(static_cast<const vrkWayPoint_C*>(bound)));
  }
  return box;
}

}  // namespace

// The logo goes to the top of the resource folder because the page looks for "/kestav_logo.png"
// directly under it; another target name here would break that address.
SportMapPageWriter::SportMapPageWriter(Navigate_F browser)
    : MapPageWriter(InstallFolder(),
                    {{u"web", u"web"},
                     {u"web/js/imgctrl/images", u"images"},
                     {u"web/images/kestav_logo.png", u"kestav_logo.png"}},
                    std::move(browser)) {}

bool SportMapPageWriter::WritePage(const MapPageTarget_S& target, const std::vector<vrkLine_C*>& lines,
                                   const std::vector<CPhoto*>& photos, int32_t, MapPageFailure_S& failure) {
  const bool china = CRegistrySetting::g_GetUseChinaGoogleMap();
  ProjExportOption_S exportOptions(2);
  exportOptions.outputPath = W(target.pageFile);
  exportOptions.photoFolder = W(target.resourceName);
  exportOptions.chinaOffset = china ? 1 : 0;
  exportOptions.encodedPath = 0;

  ExportMapPageOptions_S options;
  utList_C<vrkLine_C*> lineList;
  utList_C<vrkPOI_C*> pointList;
  utList_C<vrkObj_C*> photoPoints;
  for (vrkLine_C* line : lines) {
    lineList.AddTail(line);
    CSportTrack* track = CSportTrack::FromLine(line);
    // A line that belongs to no sport track stays in lineList, but gives no sport type and no
    // placemarks.
    if (!track) continue;
    options.tracks.push_back({track->GetTrackName(), static_cast<int32_t>(track->GetSportType())});
    track->GetPlacemarks(pointList);
  }
  ExportMapPageParts_S parts;
  for (CPhoto* photo : photos) {
    // A null photo or one bound to no object is skipped. Two photos bound to the same object put
    // that object and its id in twice.
    if (vrkObj_C* bound = photo ? photo->GetBoundObject() : nullptr) {
      photoPoints.AddTail(bound);
      parts.photoPointIds.push_back(bound->GetID());
    }
  }
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  // Without a project or anything to show, fromModel stays false and the page starts with the
  // default view.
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
  // parts.singleFile gets the same flag below, so that the options and the markup describe the
  // same form.
  options.singleFile = target.preview;
  // Encoded here because the logo address is made by plain appending. parts.pageFolder stays
  // unencoded, since FillExportMapPageParts encodes it itself; doing it twice would turn "%20"
  // into "%2520".
  options.pageFolder = W(RelativePageAddress(target.resourceName));
  options.logoAddress = utWString_C(MapPageWriter::kMakerSite);
  const MapTileServer tiles = MapTileServer::FromSettings();
  options.tiles = {W(tiles.url), W(tiles.attribution)};

  parts.programFolder = ProgramFolder();
  parts.pageFolder = target.resourceName;
  parts.languageScript = CGoogleMapHtmlCtrl::LanguageScriptName(CGoogleMapHtmlCtrl::LanguageIndex());
  parts.tileUrl = tiles.url;
  parts.chinaMap = china;
  parts.singleFile = target.preview;
  parts.withPolicy = HasBrowser();

  vrkProjExportHtml_C exporter(&exportOptions, &lineList, &pointList, &photoPoints);
  // The head parts are given the address of this object, so it is a named local that lives until
  // Export has returned.
  const utJsonValue_C optionObject = ExportMapPageOptionObject(options);
  FillExportMapPageParts(parts, optionObject, exporter.GetHeadParts(), exporter.GetBodyParts());
  return Export(exporter, target, failure);
}
