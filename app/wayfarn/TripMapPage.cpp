/*
 * Builds the live map page of the open trip and the script texts it is fed with. WriteTripMapPage
 * takes the next file numbers, writes the language script, then fills the exporter's head and body
 * with the policy, styles, scripts and start option before it exports. The array functions turn
 * lines and placemarks into JavaScript text through one shared template. The number counter and
 * the page folder are statics inside their functions, so they last for the whole run.
 */
#include "wayfarn/TripMapPage.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "CPhoto.h"
#include "CPhotoManager.h"
#include "IconMgr.h"
#include "MapPageJson.h"
#include "MapPageLanguage.h"
#include "wayfarn/MapPageStatus.h"
#include "MapZoomModel.h"
#include "ProjExportOption.h"
#include "RunTempDir.h"
#include "wayfarn/TrackPieces.h"
#include "duGeometry.h"
#include "utJsonValue.h"
#include "vrkLinkOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "MapPageStrings.h"
#include "vrkPageEscape.h"
#include "vrkPageTexts.h"
#include "vrkProjExportHtml.h"
#include "vrkProject.h"

namespace {

// File names come round again after five pages, so the folder does not grow with each showing.
constexpr int32_t kPageFileCount = 5;
// Marks a missing box edge; it lies far outside the degrees of latitude and longitude, so it
// cannot pass for a real edge.
constexpr double kUnset = -5000.0;

using MapPageStrings::JsString;
using MapPageStrings::Wide;

using MapPageJson::Bool;
using MapPageJson::Flags;
using MapPageJson::Int;
using MapPageJson::Number;

std::unique_ptr<utJsonValue_C> Text(const QString& text) { return MapPageJson::Text(text.toStdU16String()); }

std::unique_ptr<utJsonValue_C> Icon(const QString& folder, const char16_t* file, int size, int anchorX,
                                    int anchorY) {
  return MapPageJson::Icon(folder.toStdU16String(), file, size, size, anchorX, anchorY);
}

// Lines and placemarks count alike. A null or closed project leaves both lists empty and so has no
// data.
bool HasData(vrkProject_C* project) {
  if (!project) return false;
  utList_C<vrkLine_C*> lines;
  utList_C<vrkPOI_C*> pois;
  CollectTripObjects(project, lines, pois);
  return lines.GetCount() > 0 || pois.GetCount() > 0;
}

// An engine other than 0 and 1 gives an empty text, for which the caller adds no statement.
QString EngineStatement(int32_t engine) {
  if (engine == 0) return QStringLiteral("gBrowserEngine = 'CHROME'; \n");
  if (engine == 1) return QStringLiteral("gBrowserEngine = 'IE'; \n");
  return QString();
}

// Scripts from the program's web folder and images from there and the tile server only.
QString TileOrigin(const QString& tileUrl) {
  // The result begins with a space so that it can be appended straight to a source list. An
  // address that is not http or https, or has no host, adds nothing, so a tile server without a
  // physical address needs no special case.
  const QUrl tiles(tileUrl);
  if ((tiles.scheme() != QLatin1String("http") && tiles.scheme() != QLatin1String("https")) || tiles.host().isEmpty())
    return QString();
  // The placeholders of the address are no part of its origin.
  return u' ' + tiles.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
                    .toString(QUrl::FullyEncoded);
}

}  // namespace

// What no directive names falls under default-src 'none', so a page that starts to use another
// kind of resource, such as a font, needs a directive of its own here.
QString TripMapContentPolicy(const QString& tileUrl, const QString& physicalUrl) {
  const QString images = QStringLiteral("file: data:") + TileOrigin(tileUrl) + TileOrigin(physicalUrl);
  return QStringLiteral("default-src 'none'; script-src file: 'unsafe-inline'; style-src file: 'unsafe-inline'; "
                        "img-src ") +
         images;
}

MapPageNumbers_S NextTripMapPageNumbers() {
  static int32_t counter = 0;
  return StepMapPageNumbers(counter, kPageFileCount);
}

// MakeTripMapPageFolder tries these in the order given.
QStringList TripMapPageParents() {
  return {QDir::tempPath(), QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)};
}

// Returns at the first folder that can be made. If the first parent fails and the second works,
// error still holds the first reason, so a null result is the sign of failure, not a filled error.
std::unique_ptr<QTemporaryDir> MakeTripMapPageFolder(QString& error) {
  error.clear();
  for (const QString& parent : TripMapPageParents()) {
    // Qt gives an empty string when it cannot determine a location.
    if (parent.isEmpty()) continue;
    const QString pattern = RunTempDirPattern(parent);
    // QTemporaryDir makes only the last folder of its path, so the parent has to exist first.
    QDir().mkpath(parent);
    auto folder = std::make_unique<QTemporaryDir>(pattern);
    if (folder->isValid()) return folder;
    if (!error.isEmpty()) error += u'\n';
    error += QStringLiteral("Cannot make the folder %1: %2").arg(pattern, folder->errorString());
  }
  return nullptr;
}

QString TripMapPageFolder(QString* error) {
  static std::unique_ptr<QTemporaryDir> folder;
  QString reason;
  // Only a call that tries to make the folder can get a reason; once the folder exists, *error
  // comes back empty.
  if (!folder) folder = MakeTripMapPageFolder(reason);
  if (error) *error = reason;
  return folder ? folder->path() + u'/' : QString();
}

void CollectTripObjects(vrkProject_C* project, utList_C<vrkLine_C*>& lines, utList_C<vrkPOI_C*>& pois) {
  if (!project || !project->IsOpen()) return;
  project->GetLines(lines, nullptr, true);
  project->GetPOIs(pois, nullptr, duGeoRect_C());
}

std::unique_ptr<utJsonValue_C> TripMapInitOption(const TripMapPage_S& page) {
  int32_t mapType = 0;
  // The page's own zoom and centre are set first, so that values from the saved status can replace
  // them.
  TripMapView_S view{page.zoom, page.latitude, page.longitude};
  const MapPageStatus_S status = MapPageStatus_S::Parse(page.status);
  status.GetMapType(mapType);
  status.GetZoom(view.zoom);
  status.GetCenter(view.latitude, view.longitude);
  const bool data = HasData(page.project);
  duGeoRect_C box;
  // HasData is false for a null project, so testing data first also keeps the pointer from being
  // used.
  const bool hasBox = data && page.project->GetBoundingBox(box);

  auto option = std::make_unique<utJsonValue_C>(utJsonValue_C::TypeObject);
  MapPageJson::SetMapStart(*option, mapType);
  option->ObjectSet(u"enableEarthView", Bool(page.enableEarthView));
  option->ObjectSet(u"enableEditMap", Bool(page.enableEditMap));
  option->ObjectSet(u"fitToTrack", Bool(true));
  // Without data the view worked out above is dropped, saved status included, and the world view
  // is set instead.
  if (data) {
    option->ObjectSet(u"zoomLevel", Int(view.zoom));
    option->ObjectSet(u"startLat", Number(view.latitude));
    option->ObjectSet(u"startLon", Number(view.longitude));
  } else {
    MapPageJson::SetWorldView(*option);
  }
  // The four edges are written with or without a box; without one each of them is -5000.
  option->ObjectSet(u"minLon", Number(hasBox ? box.GetMin().GetLon() : kUnset));
  option->ObjectSet(u"minLat", Number(hasBox ? box.GetMin().GetLat() : kUnset));
  option->ObjectSet(u"maxLon", Number(hasBox ? box.GetMax().GetLon() : kUnset));
  option->ObjectSet(u"maxLat", Number(hasBox ? box.GetMax().GetLat() : kUnset));
  option->ObjectSet(u"tBar", Flags({{u"funcReload", true}, {u"funcSlideShow", true}, {u"funcAddPOI", true}}));
  option->ObjectSet(u"poiCmd", Flags({{u"funcEdit", true}, {u"funcSaveAsTarget", false}}));
  option->ObjectSet(u"sBar", Bool(false));
  const QString images = MapPageStrings::FileAddress(page.programFolder + QStringLiteral("web/js/imgctrl/images/"));
  option->ObjectSet(u"iconPosOpt", Icon(images, u"locate.png", 32, 24, 25));
  option->ObjectSet(u"iconLineOpt", Icon(images, u"line_flag.png", 32, 12, 28));
  // The anchor 8, 8 is the middle of this 16 by 16 picture, while the two larger icons have theirs
  // off centre.
  option->ObjectSet(u"iconMinimapPoiOpt", Icon(images, u"line_start.png", 16, 8, 8));
  option->ObjectSet(u"tileUrl", Text(page.tiles.url));
  option->ObjectSet(u"tileUrlPhysical", Text(page.tiles.physicalUrl));
  option->ObjectSet(u"tileAttribution", Text(page.tiles.attribution));
  return option;
}

QString WriteTripMapPage(const TripMapPage_S& page, QString* scriptError) {
  // Leaves before a number is taken, a file is written or *scriptError is touched.
  if (page.pageFolder.isEmpty()) return QString();
  const MapPageNumbers_S numbers = NextTripMapPageNumbers();
  const QString pagePath = page.pageFolder + QStringLiteral("GMapV3TmpFile%1.htm").arg(numbers.page);
  const QString initPath = page.pageFolder + QStringLiteral("GMapV3InitFile%1.js").arg(numbers.init);

  ProjExportOption_S options(1);
  options.outputPath = Wide(pagePath);
  options.photoFolder = Wide(page.photoFolder);
  options.chinaOffset = page.china ? 1 : 0;
  options.encodedPath = 0;
  utList_C<vrkLine_C*> lines;
  utList_C<vrkPOI_C*> pois;
  CollectTripObjects(page.project, lines, pois);
  utList_C<vrkFile_C*> photos;
  // Photos without a file record are passed over, since the list holds the records and not the
  // photos.
  for (const auto& photo : CPhotoManager::GetInstance().Photos())
    if (photo->GetFileRecord()) photos.AddTail(photo->GetFileRecord());

  QString reason;
  const bool written = WriteMapPageLanguageScript(initPath, page.languageIndex, &reason);
  if (scriptError)
    *scriptError = written ? QString() : QStringLiteral("Cannot write the file %1: %2").arg(initPath, reason);

  // The exporter gets the addresses of the options and the three lists. They are declared before
  // it and so outlive it; keep that order.
  vrkProjExportHtml_C exporter(&options, &lines, &pois, &photos);
  // The page is read once, right away, and written anew for the next showing.
  exporter.flushToDisk = false;
  HtmlPageParts_S& head = exporter.GetHeadParts();
  const QString web = page.programFolder + QStringLiteral("web/");
  head.contentPolicy = Wide(TripMapContentPolicy(page.tiles.url, page.tiles.physicalUrl));
  head.AddStyleSheet(Wide(web + QStringLiteral("js/imgctrl/lytebox_preview.css")), true);
  // These two are linked rather than embedded and so are named by file address, not by path.
  // Leaflet's sheet names its pictures relative to itself, which works while it is loaded from its
  // own folder.
  for (const char* sheet : {"lib/leaflet/leaflet.css", "css/gmapviewV3.css"})
    head.AddStyleSheet(Wide(MapPageStrings::FileAddress(web + QLatin1String(sheet))), false);
  head.AddScriptFile(Wide(initPath), true);
  head.AddScriptFile(Wide(web + QStringLiteral("js/gmap/stbl/") +
                       QString::fromStdU16String(MapPageLanguageScript(page.languageIndex))),
                     true);
  head.AddScriptFile(Wide(web + QStringLiteral("js/imgctrl/lytebox.js")), true);
  // Embedded, the scripts need no fetch each before the map can start.
  for (const char* script :
       {"lib/leaflet/leaflet.js", "slider/js/timer.js", "js/pageLiteral.js", "js/pageCommand.js", "js/gmapV3/gmapviewV3.js"})
    head.AddScriptFile(Wide(web + QLatin1String(script)), true);

  // The head is handed a bare pointer below; the object lives until this function returns and so
  // outlasts the export.
  const std::unique_ptr<utJsonValue_C> option = TripMapInitOption(page);
  head.AddStatement(u"gvoInitOption", option.get());
  // The folder goes into a single-quoted literal, where a bare quote or backslash from its name
  // would break the script, hence JsString.
  head.AddStatement(Wide(QStringLiteral("gvsProductPath = '") + JsString(page.programFolder) + QStringLiteral("';")));
  head.AddStatement(u"gvnPoiType = 9;");
  head.AddStatement(u"gvnLineType = 11;");
  if (page.china) head.AddStatement(u"gvbChinaMap = true;");
  // A line with identifier 42 gives "gvnCurPOIID = 42;"; 0 means no selection and adds nothing.
  if (page.selectedLineId != 0) head.AddStatement(Wide(QStringLiteral("gvnCurPOIID = %1;").arg(page.selectedLineId)));
  head.AddStatement(u"gApJsCtrl = true;");
  if (const QString engine = EngineStatement(page.engine); !engine.isEmpty()) head.AddStatement(Wide(engine));
  // An exception from mapMain is caught and its message sent on with commSendCmd after
  // "handleScriptError:". The popup appears only while gEchoError is set.
  head.AddStatement(
      u"window.onload = function() { try { mapMain(); } catch(e){ if(gEchoError){expose(e, 'popup');} "
      u"commSendCmd('handleScriptError:'+e.message); } };");

  HtmlPageParts_S& body = exporter.GetBodyParts();
  body.AddStatement(u"initLayout();");
  body.SetHtml(
      u"<form id='appCmdForm' name='appCmdForm' method='POST' enctype='text/plain' action='' "
      u"accept-charset='UTF-8'>\n"
      u"\t<div id='appData' visible='false'></div>\n"
      u"\t<div style='visibility: hidden; width: 0px; height: 0px'><input type=file id='imgFileInput' /></div>\n"
      u"</form>\n");
  return exporter.Export() ? pagePath : QString();
}

namespace {

// " [ a , b ] ": the objects' texts in one array. Each text is made in one reused buffer and added
// to the array text, which grows in place.
template <typename T, typename Write>
QString ArrayText(const utList_C<T*>& objects, Write write) {
  // Objects a and b give " [ a , b ] ", and an empty list gives the brackets alone, which is still
  // a valid array.
  QString text = QStringLiteral(" [ ");
  std::u16string item;
  bool first = true;
  // GetNext returns the object and moves pos to the next node, so the loop head only has to clear
  // first.
  for (utListNode_S* pos = objects.GetHeadPosition(); pos; first = false) {
    if (!first) text += QLatin1String(" , ");
    // The write functions append, so without this the second object's text would begin with the
    // first one's.
    item.clear();
    write(utList_C<T*>::GetNext(pos), item);
    text += QStringView(item);
  }
  text += QLatin1String(" ] ");
  return text;
}

}  // namespace

namespace {

void AppendTripLine(vrkLine_C* line, bool china, vrkJsLine_S& record, std::u16string& text) {
  vrkPageText::MakeJsLine(line, china, false, record, TrackPieces::PieceStartFlags(line));
  vrkPageText::AppendJsLine(text, record);
}

}  // namespace

QString TripLineText(vrkLine_C* line, bool china) {
  vrkJsLine_S record;
  std::u16string text;
  AppendTripLine(line, china, record, text);
  return QString::fromStdU16String(text);
}

QString TripLineArrayText(const utList_C<vrkLine_C*>& lines, bool china) {
  // One record, captured by reference, serves all the lines instead of a new one for each.
  vrkJsLine_S record;
  return ArrayText(lines, [&](vrkLine_C* line, std::u16string& text) { AppendTripLine(line, china, record, text); });
}

QString TripMarkerArrayText(const utList_C<vrkPOI_C*>& pois, const QString& photoFolder, bool china) {
  // Kept in a local because the lambda hands out its c_str() for each placemark; a temporary would
  // be gone by then.
  const std::u16string folder = photoFolder.toStdU16String();
  utWString_C marker;
  return ArrayText(pois, [&](vrkPOI_C* poi, std::u16string& text) {
    poi->WriteJsMarker(marker, folder.c_str(), china, 1, nullptr);
    text.append(marker.GetStr(), static_cast<size_t>(marker.GetLength()));
  });
}

namespace {

// The file of the icon: the open trip's own, else the program pool's; empty when neither has it.
QString IconFile(const char16_t* name) {
  const utWString_C icon(name);
  utWString_C path;
  ProjectIconMgr::Instance().GetIconPath(path, icon);
  if (path.IsEmpty()) SystemPoolIconMgr::Instance().GetIconPath(path, icon);
  return QString::fromStdU16String(path.GetStr());
}

}  // namespace

QString TripMarkerIconText(const utList_C<vrkPOI_C*>& pois) {
  std::u16string text = u" { ";
  // Holds views of the names and not copies, so the styles must not change while the loop runs.
  std::vector<std::u16string_view> named;
  for (utListNode_S* pos = pois.GetHeadPosition(); pos;) {
    const vrkVStyle_C* style = vrkPOI::GetStyle(utList_C<vrkPOI_C*>::GetNext(pos));
    const char16_t* name = style ? vrkVStyle::GetIconName(style) : nullptr;
    // The marker texts name no other icons.
    if (!vrkPageEscape::IsIconName(name) || std::find(named.begin(), named.end(), name) != named.end()) continue;
    const QString file = IconFile(name);
    if (file.isEmpty()) continue;
    // named grows only when an entry is written, so the comma is right after skipped icons too:
    // with names A, B and C and no file for A, the text holds B, a comma and C.
    if (!named.empty()) text += u" , ";
    named.emplace_back(name);
    text += u'\'';
    vrkPageEscape::AppendJsString(text, name);
    text += u"' : '";
    vrkPageEscape::AppendJsString(text, MapPageStrings::FileAddress(file).toStdU16String().c_str());
    text += u'\'';
  }
  text += u" } ";
  return QString::fromStdU16String(text);
}

// Later sources override earlier ones: the model's view, then the box fitted to the map size, then
// a valid saved status.
TripMapView_S TripMapStartView(vrkProject_C* project, bool hasData, const TripMapView_S& model,
                               const QString& status, int32_t width, int32_t height) {
  TripMapView_S view = model;
  duGeoRect_C box;
  if (project && project->GetBoundingBox(box)) {
    view.zoom = MapZoomModel::FitZoom(box.GetMin().GetLon(), box.GetMax().GetLon(), box.GetMin().GetLat(),
                                      box.GetMax().GetLat(), width, height);
    // The centre is the mean of the edges: latitudes 46 to 48 and longitudes 7 to 11 give 47 and
    // 9.
    view.latitude = (box.GetMin().GetLat() + box.GetMax().GetLat()) / 2;
    view.longitude = (box.GetMin().GetLon() + box.GetMax().GetLon()) / 2;
  }
  const MapPageStatus_S saved = MapPageStatus_S::Parse(status);
  if (saved.IsValid()) {
    saved.GetZoom(view.zoom);
    saved.GetCenter(view.latitude, view.longitude);
  }
  // This stands last so that a trip without data gets the fixed view even when a saved status was
  // read above.
  if (!project || !hasData) view = {2, 45.0, 10.0};
  return view;
}
