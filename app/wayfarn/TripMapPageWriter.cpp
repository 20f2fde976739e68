/*
 * Writes two kinds of page for the active trip: a script map, as preview or as export, and a plain
 * HTML page of placemarks and pictures for an archive. WritePage copies the photos first, then
 * fills the options, the start option, the head and the body, and hands the exporter to Export.
 * WriteArchivePage builds its text itself and saves it with ReplaceFileWithBytes. Both take
 * placemarks and file records from CollectPagePhotos and copy through CopyPhotos, whose failure
 * ends either one before a page is written.
 */
#include "wayfarn/TripMapPageWriter.h"

#include <QUrl>
#include <filesystem>
#include <memory>

#include "CPhoto.h"
#include "wayfarn/CRegistrySetting.h"
#include "FileReplace.h"
#include "wayfarn/MapLanguage.h"
#include "MapPageJson.h"
#include "MapPageLanguage.h"
#include "MapPageStrings.h"
#include "MapTileServer.h"
#include "MapZoomModel.h"
#include "ProjExportOption.h"
#include "wayfarn/TrackPieces.h"
#include "wayfarn/TripMapPage.h"
#include "wayfarn/TripMgr.h"
#include "utJsonValue.h"
#include "vrkPOIOps.h"
#include "vrkPageEscape.h"
#include "vrkPageTexts.h"
#include "vrkProjExportHtml.h"
#include "vrkProject.h"

namespace {

constexpr char16_t kLogo[] = u"kestav_logo.png";
constexpr int32_t kThumbnailSize = 160;

// Each path starts with '/', because FillBody puts the bare resource folder name directly before
// it.
constexpr const char16_t* kPreloadImages[] = {
    u"/web/js/imgctrl/images/add_poi.png",
    u"/web/js/imgctrl/images/arrow_location.png",
    u"/web/js/imgctrl/images/camera.png",
    u"/web/js/imgctrl/images/destination.png",
    u"/web/js/imgctrl/images/inout.png",
    u"/web/js/imgctrl/images/line_end.png",
    u"/web/js/imgctrl/images/line_flag.png",
    u"/web/js/imgctrl/images/line_start.png",
    u"/web/js/imgctrl/images/locate.png",
    u"/web/js/imgctrl/images/media.png",
    u"/web/js/imgctrl/images/push_to_log.png",
    u"/web/js/imgctrl/images/refresh.png",
    u"/web/js/imgctrl/images/select.png",
    u"/web/js/imgctrl/images/show.png",
    u"/web/js/imgctrl/images/user_create.png",
    u"/web/js/imgctrl/images/scenic_area1.png",
    u"/web/js/imgctrl/images/zoo2.png",
    u"/web/slider/play.png",
    u"/web/slider/pause.png",
};


std::u16string Std(const utWString_C& text) { return std::u16string(text.GetStr(), text.GetLength()); }

// A path relative to the page as a link: every character but letters, digits, "-._~" and "/"
// percent-encoded (UTF-8), so that no quote, '#', '?' or '&' can change what it names.
std::u16string PageLink(const std::u16string& path) {
  // "my photos/a#1.jpg" becomes "my%20photos/a%231.jpg". A '%' is encoded as well, so a path must
  // pass through here only once.
  return QString::fromLatin1(QUrl::toPercentEncoding(QString::fromStdU16String(path), "/")).toStdU16String();
}

using MapPageJson::Bool;
using MapPageJson::Flags;
using MapPageJson::Int;
using MapPageJson::Number;
using MapPageJson::Text;

std::unique_ptr<utJsonValue_C> Icon(const char16_t* fileName, int32_t size, int32_t anchorX,
                                    int32_t anchorY) {
  return MapPageJson::Icon(u"web/js/imgctrl/images/", fileName, size, size, anchorX, anchorY);
}

// gvoInitOption: the map's start view and switches, the icons, the logo and the tile server.
void FillInitOption(utJsonValue_C& option, vrkProject_C* project, bool projectView, bool preview,
                    const std::u16string& resourceLink) {
  option.SetObject();
  MapPageJson::SetMapStart(option, 0);
  duGeoRect_C box;
  // project is used without a null test, so projectView may be true only when there is a project;
  // WritePage sees to that.
  if (projectView && project->GetBoundingBox(box)) {
    // Zoom and centre are taken from the zoom model as it stands; the box supplies only the four
    // edges.
    const MapZoomModel& view = MapZoomModel::Instance();
    option.ObjectSet(u"zoomLevel", Int(view.GetZoomLevel()));
    option.ObjectSet(u"startLat", Number(view.GetCenterLat()));
    option.ObjectSet(u"startLon", Number(view.GetCenterLon()));
    option.ObjectSet(u"minLon", Number(box.GetMin().GetLon()));
    option.ObjectSet(u"minLat", Number(box.GetMin().GetLat()));
    option.ObjectSet(u"maxLat", Number(box.GetMax().GetLat()));
    option.ObjectSet(u"maxLon", Number(box.GetMax().GetLon()));
  } else {
    MapPageJson::SetWorldView(option);
    // The page gets the same four keys as with a box, filled with a value no coordinate can have.
    for (const char16_t* key : {u"minLon", u"minLat", u"maxLat", u"maxLon"})
      option.ObjectSet(key, Number(-5000.0));
  }
  option.ObjectSet(u"tBar",
                   Flags({{u"funcReload", false}, {u"funcSlideShow", true}, {u"funcAddPOI", false}}));
  option.ObjectSet(u"poiCmd", Flags({{u"funcEdit", false}, {u"funcSaveAsTarget", false}}));
  option.ObjectSet(u"sBar", Bool(false));
  option.ObjectSet(u"ie6Mht", Bool(preview));
  option.ObjectSet(u"iconPosOpt", Icon(u"locate.png", 32, 24, 25));
  option.ObjectSet(u"iconLineOpt", Icon(u"line_flag.png", 32, 12, 28));
  option.ObjectSet(u"iconMinimapPoiOpt", Icon(u"line_start.png", 16, 8, 8));
  auto logo = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  // resourceLink is percent-encoded already and the logo's name has no character that needs it, so
  // the two are joined as they are.
  logo->ObjectSet(u"imgURL", Text(resourceLink + u"/" + kLogo));
  logo->ObjectSet(u"imgAlt", Text(u"Created by Kestav Ambrel"));
  logo->ObjectSet(u"width", Int(16));
  logo->ObjectSet(u"height", Int(16));
  logo->ObjectSet(u"url", Text(MapPageWriter::kMakerSite));
  option.ObjectSet(u"logo", std::move(logo));
  // The settings are read while the page is written, so a finished page keeps the tile address it
  // was made with.
  const MapTileServer tiles = MapTileServer::FromSettings();
  auto tileLayer = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  tileLayer->ObjectSet(u"url", Text(tiles.url.toStdU16String()));
  tileLayer->ObjectSet(u"attribution", Text(tiles.attribution.toStdU16String()));
  option.ObjectSet(u"tileLayer", std::move(tileLayer));
}

// The photos a page shows, their placemarks and their file records.
struct PagePhotos_S {
  utList_C<vrkPOI_C*> markers;
  utList_C<vrkFile_C*> files;
};

// A photo without a file record is missing from files, so the two lists need not run in step and
// must not be matched by position.
void CollectPagePhotos(const std::vector<CPhoto*>& photos, PagePhotos_S& page) {
  CPhotoManager::GetInstance().GetPhotoObjects(photos, page.markers);
  for (CPhoto* photo : photos)
    if (photo->GetFileRecord()) page.files.AddTail(photo->GetFileRecord());
}

// start has to end inside an open single-quoted src, which the last line here closes. The path
// must come in plain, as it is encoded here; a quote in it turns into %27 and cannot end the
// attribute early.
void AppendImageLine(std::u16string& text, const char16_t* start, const std::u16string& path) {
  text += start;
  text += PageLink(path);
  text += u"'>\n";
}

// Files taken from programFolder are embedded, those under resourceLink are linked. The first has
// to end with '/', as the paths are added directly to it; the second must not, as it gets its own.
void FillHead(HtmlPageParts_S& head, const std::u16string& programFolder, const std::u16string& resourceLink,
              bool preview, bool china, const utJsonValue_C& option) {
  const std::u16string lang = MapPageLanguageScript(GetMapLanguageIndex());
  const std::u16string web = resourceLink + u"/web/";
  // The preview shows in the program's window; an exported page is the user's to put anywhere.
  if (preview)
    head.contentPolicy =
        TripMapContentPolicy(MapTileServer::FromSettings().url, QString()).toStdU16String().c_str();
  // Embedded in exported pages too: PageAssets does not list the language scripts, so a link would
  // have no file to lead to.
  head.AddScriptFile((programFolder + u"web/js/gmap/stbl/" + lang).c_str(), true);
  if (preview)
    head.AddScriptFile((programFolder + u"web/js/imgctrl/lytebox.js").c_str(), true);
  else
    head.AddScriptFile((web + u"js/imgctrl/lytebox.js").c_str(), false);
  // Linked scripts and sheets have to lie under an entry of PageAssets; these come from
  // web/slider, web/lib/leaflet and the single file of web/js/gmapV3.
  for (const char16_t* script : {u"slider/js/range.js", u"slider/js/timer.js", u"slider/js/slider.js",
                                 u"lib/leaflet/leaflet.js", u"js/gmapV3/gmapviewV3.js"})
    head.AddScriptFile((web + script).c_str(), false);
  // The preview's own sheet is not among PageAssets, which is why it is embedded, while
  // lytebox.css is listed there and can be linked.
  if (preview)
    head.AddStyleSheet((programFolder + u"web/js/imgctrl/lytebox_preview.css").c_str(), true);
  else
    head.AddStyleSheet((web + u"js/imgctrl/lytebox.css").c_str(), false);
  for (const char16_t* sheet :
       {u"slider/css/luna/luna.css", u"lib/leaflet/leaflet.css", u"css/gmapviewV3.css"})
    head.AddStyleSheet((web + sheet).c_str(), false);
  // The option goes in by address and stays the caller's; in WritePage it lives until after the
  // export.
  head.AddStatement(u"gvoInitOption", &option);
  std::u16string productPath = u"gvsProductPath = '";
  // A resource link "trip" gives gvsProductPath = 'trip/'; the slash is added here because the
  // link has none.
  vrkPageEscape::AppendJsString(productPath, (resourceLink + u"/").c_str());
  productPath += u"';";
  head.AddStatement(productPath.c_str());
  head.AddStatement(u"gvnPoiType = 9;");
  head.AddStatement(u"gvnLineType = 11;");
  if (china) head.AddStatement(u"gvbChinaMap = true;");
  head.AddStatement(u"gApJsCtrl = false;");
  // Assigned to onload, mapMain waits until the body and the linked scripts have loaded.
  head.AddStatement(u"window.onload = mapMain;");
}

// resource is the plain folder name, not the encoded link, because AppendImageLine encodes it.
// Given the link, "my trip" would arrive as "my%20trip" and leave as "my%2520trip", which names
// another folder.
void FillBody(HtmlPageParts_S& body, const std::u16string& resource, bool preview,
              utList_C<vrkFile_C*>& files) {
  body.AddStatement(u"initLayout();");
  // The page itself is all script.
  std::u16string text = u"<noscript>";
  text += MapPageStrings::kBlockedContentAdvice;
  text += u"</noscript>";
  // A preview gets the advice alone; the image lines are for exported pages, whose resource folder
  // the pictures are in.
  if (!preview) {
    for (const char16_t* image : kPreloadImages)
      AppendImageLine(text, u"<img style='display:none;' src='", resource + image);
    AppendImageLine(text, u"<img src='", resource + u"/web/js/imgctrl/images/blocked.png");
    AppendImageLine(text, u"<img style='display:none;' src='", resource + u"/" + kLogo);
    for (utListNode_S* pos = files.GetHeadPosition(); pos;) {
      const vrkFile_C* file = utList_C<vrkFile_C*>::GetNext(pos);
      // Each file record gives two images, the thumbnail shown and the full picture hidden.
      // WritePage asks CopyPhotos for thumbnails, which these links depend on.
      AppendImageLine(text, u"<img  src='", vrkPageText::PhotoThumbPath(file, resource.c_str()));
      AppendImageLine(text, u"<img style='display:none;' src='",
                      vrkPageText::PhotoPicturePath(file, resource.c_str()));
    }
  }
  body.extraText.Assign(text.c_str());
}

// The program's files the page uses; the other programs' and the sharing pages' files stay out.
std::vector<MapPageWriter::Asset_S> PageAssets() {
  // What FillHead and FillBody link to, photos aside, has to be covered here, so a new link needs
  // an entry unless its folder is listed. The images folder is entered twice, under its own path
  // and as plain "images".
  return {{u"web/js/imgctrl/lytebox.js", u"web/js/imgctrl/lytebox.js"},
          {u"web/js/imgctrl/lytebox.css", u"web/js/imgctrl/lytebox.css"},
          {u"web/js/imgctrl/images", u"web/js/imgctrl/images"},
          {u"web/slider", u"web/slider"},
          {u"web/lib/leaflet", u"web/lib/leaflet"},
          {u"web/js/gmapV3/gmapviewV3.js", u"web/js/gmapV3/gmapviewV3.js"},
          {u"web/css/gmapviewV3.css", u"web/css/gmapviewV3.css"},
          {u"web/js/imgctrl/images", u"images"},
          {kLogo, kLogo}};
}

QString Q(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }

}  // namespace

// Backslashes of the program folder become slashes, to match the paths that are added to it with
// '/'.
TripMapPageWriter::TripMapPageWriter(Navigate_F browser, PhotoCopy_F photoCopy)
    : MapPageWriter(Q(TripMgr::Instance().GetProgramFolder()).replace(u'\\', u'/'), PageAssets(),
                    std::move(browser)),
      m_photoCopy(std::move(photoCopy)) {}

// Without an active trip the result is empty.
std::vector<vrkLine_C*> TripMapPageWriter::TripLines() {
  utList_C<vrkLine_C*> list;
  if (vrkProject_C* project = TripMgr::Instance().GetActiveProject())
    project->GetLines(list, nullptr, true);
  return LinesOf(list);
}

std::vector<vrkLine_C*> TripMapPageWriter::LinesOf(const utList_C<vrkLine_C*>& list) {
  std::vector<vrkLine_C*> lines;
  for (utListNode_S* pos = list.GetHeadPosition(); pos;) lines.push_back(utList_C<vrkLine_C*>::GetNext(pos));
  return lines;
}

// The photo manager keeps ownership, so the pointers are good only while it holds these photos.
std::vector<CPhoto*> TripMapPageWriter::TripPhotos() {
  std::vector<CPhoto*> photos;
  for (const auto& photo : CPhotoManager::GetInstance().Photos()) photos.push_back(photo.get());
  return photos;
}

bool TripMapPageWriter::CopyPhotos(const std::u16string& folder, const std::vector<CPhoto*>& photos,
                                   int32_t photoSize, bool thumbnails, MapPageFailure_S& failure) const {
  // Set by the copy function below, which also fills refused. Both are locals caught by reference,
  // so m_photoCopy has to be done with the function before it returns.
  bool copied = true;
  CPhotoManager::CopyFailure_S refused;
  const Copy_F copy = [&](const PhotoProgress_F& progress, const CPhotoManager::PhotoRun_F& run) {
    copied = CPhotoManager::GetInstance().ExportPhotoFiles(folder, static_cast<uint32_t>(photoSize), photos,
                                                           progress, thumbnails, kThumbnailSize, run, &refused);
  };
  // A given m_photoCopy decides how the copying runs and supplies the progress and run functions;
  // without one it runs right here with both empty.
  if (m_photoCopy)
    m_photoCopy(copy);
  else
    copy({}, {});
  // If no file was refused, failure stays as it was even when the result is false, so a false
  // result need not come with a reason.
  if (!refused.file.empty()) failure = {QString::fromStdU16String(refused.file), refused.error};
  return copied;
}

bool TripMapPageWriter::WritePage(const MapPageTarget_S& target, const std::vector<vrkLine_C*>& lines,
                                  const std::vector<CPhoto*>& photos, int32_t photoSize,
                                  MapPageFailure_S& failure) {
  const std::u16string resource = target.resourceName.toStdU16String();
  // The copy gets this path without its last character, so it has to end with a separator:
  // "out/trip_files/" is passed on as "out/trip_files".
  const std::u16string resourceFolder = target.resourceFolder.toStdU16String();
  // A Cancel of the photo copies, or a disk that refused one, writes no page.
  if (!CopyPhotos(resourceFolder.substr(0, resourceFolder.size() - 1), photos, photoSize, true, failure))
    return false;

  const bool china = CRegistrySetting::g_GetUseChinaGoogleMap();
  ProjExportOption_S options(2);
  options.outputPath.Assign(target.pageFile.toStdU16String().c_str());
  // The name alone and not the full path, so that the photo links stay relative to the page.
  options.photoFolder.Assign(resource.c_str());
  options.chinaOffset = china ? 1 : 0;
  options.encodedPath = 0;
  // The same function AppendTripLine uses to keep the pieces of a merged track apart.
  options.pieceStarts = &TrackPieces::PieceStartFlags;

  vrkProject_C* project = TripMgr::Instance().GetActiveProject();
  PagePhotos_S page;
  CollectPagePhotos(photos, page);
  // False without a project, as FillInitOption requires, and also for a project when there are no
  // lines, markers or photos to show.
  const bool projectView =
      project != nullptr && (!lines.empty() || page.markers.GetCount() > 0 || !photos.empty());
  // Encoded once, for the option and the head; the body gets the plain name instead.
  const std::u16string resourceLink = PageLink(resource);
  utJsonValue_C option;
  FillInitOption(option, project, projectView, target.preview, resourceLink);

  utList_C<vrkLine_C*> lineList;
  // Only the lines the caller chose go into the page, which may be fewer than the trip has.
  for (vrkLine_C* line : lines) lineList.AddTail(line);
  vrkProjExportHtml_C exporter(&options, &lineList, &page.markers, &page.files);
  FillHead(exporter.head, ProgramFolder().toStdU16String(), resourceLink, target.preview, china, option);
  if (project) exporter.head.title = TripMgr::Instance().GetProjectName();
  FillBody(exporter.body, resource, target.preview, page.files);
  return Export(exporter, target, failure);
}

// An empty result means that not even the folder was made. Later failures still return the folder,
// so success has to be read from written and not from the result.
QString TripMapPageWriter::WriteArchivePage(QString& pagePath, const std::vector<CPhoto*>& photos,
                                            int32_t photoSize, bool& written, MapPageFailure_S& failure) {
  written = false;
  const QString made = NewPageFolder(QStringLiteral("page.htm"), pagePath, failure);
  if (made.isEmpty()) return made;

  PagePhotos_S page;
  CollectPagePhotos(photos, page);
  utList_C<vrkPOI_C*>& markers = page.markers;
  utList_C<vrkFile_C*>& files = page.files;
  // The pictures alone: no thumbnails, no page assets, so each image is packed once.
  const std::u16string photoFolder = (made + QStringLiteral("/photo")).toStdU16String();
  std::error_code error;
  // With an error code the call does not throw, and a folder that exists already is no error.
  std::filesystem::create_directories(photoFolder, error);
  if (error) {
    failure = {QString::fromStdU16String(photoFolder), error};
    return made;
  }
  if (!CopyPhotos(photoFolder, photos, photoSize, false, failure)) return made;

  const std::u16string title = Std(TripMgr::Instance().GetProjectName());
  std::u16string text =
      u"<!DOCTYPE html>\n<html>\n<head>\n<meta http-equiv=\"content-type\" content=\"text/html; "
      u"charset=utf-8\"/>\n"
      u"<title>";
  // The trip's name is plain text and goes in as title and heading; unescaped, a '<' or '&' in it
  // would be read as markup.
  vrkPageEscape::AppendHtmlText(text, title.c_str());
  text +=
      u"</title>\n<style>body { font: 13px sans-serif; margin: 16px; } img { max-width: 100%; }</style>\n"
      u"</head>\n<body>\n<h1>";
  vrkPageEscape::AppendHtmlText(text, title.c_str());
  text += u"</h1>\n";
  for (utListNode_S* pos = markers.GetHeadPosition(); pos;) {
    const vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(pos);
    text += u"<div class=\"placemark\">\n<h2>";
    vrkPageEscape::AppendHtmlText(text, vrkPOI::GetName(poi));
    text += u"</h2>\n";
    utWString_C info;
    // "photo" has to stay the name of the folder the pictures were copied to above, which lies
    // beside the page.
    poi->BuildInfoHtml(u"photo", info, &files);
    // info is HTML already and is added as it is; escaping it would show its tags as text.
    text += Std(info);
    text += u"\n</div>\n";
  }
  text += u"</body>\n</html>\n";
  // The head declares UTF-8, so the text is converted to that. The bytes are held in a local
  // because the call below gets only a view of them.
  const QByteArray bytes = QString::fromStdU16String(text).toUtf8();
  const FileReplaceResult saved =
      ReplaceFileWithBytes(std::filesystem::path(pagePath.toStdU16String()),
                           std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
  written = static_cast<bool>(saved);
  // The folder is returned here too, with failure naming the page file.
  if (!written) failure = {pagePath, saved.error};
  return made;
}
