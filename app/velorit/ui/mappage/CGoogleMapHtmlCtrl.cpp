/*
 * Writes the map page of the shown track into the workspace folder and opens it in the browser
 * engine. ShowObject keeps the track and ends in WritePage, which either tells a loaded page to
 * fetch its data again or exports a new page file together with its language script. m_loaded
 * decides between the two: ResetOptions and OnReloadPage clear it, and the page's own report that
 * its data is set up sets it. Create resets every option, so options have to be set after it and
 * before the first ShowObject.
 */
#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"

#include <QDir>
#include <QLocale>
#include <QUrl>

#include <cstdio>

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportTrack.h"
#include "velorit/ui/mappage/MapPageHosts.h"
#include "MapPageLanguage.h"
#include "velorit/ui/mappage/MapPageNumbers.h"
#include "velorit/ui/mappage/MapPageOptions.h"
#include "velorit/ui/mappage/MapPageParts.h"
#include "MapTileServer.h"
#include "ProjExportOption.h"
#include "velorit/VeloritHubCodes.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "utList.h"
#include "vrkProjExportHtml.h"

namespace {

// The install folder as the page's product path: forward slashes and a final one.
QString ProductPath() {
  QString path = QString::fromStdU16String(WorkspaceMgr::Instance().GetInstallFolder().GetStr());
  path.replace(u'\\', u'/');
  if (!path.endsWith(u'/')) path += u'/';
  return path;
}

// Either slash counts as an ending, because file names are appended directly: "C:\ws\" stays as it
// is and "C:/ws" becomes "C:/ws/".
QString WorkspaceFolder() {
  QString folder = QString::fromStdU16String(CSportDB::Instance().GetWorkspaceFolder());
  if (!folder.endsWith(u'/') && !folder.endsWith(u'\\')) folder += u'/';
  return folder;
}

}  // namespace

// The hub gets the bare this pointer, so the destructor has to unregister. The id also serves to
// tell the control's own broadcasts from those of other senders.
CGoogleMapHtmlCtrl::CGoogleMapHtmlCtrl() {
  ResetOptions();
  m_hubListenerId = GetAppMsgHub().Register(&CGoogleMapHtmlCtrl::OnHubMessage, this);
}

CGoogleMapHtmlCtrl::~CGoogleMapHtmlCtrl() { GetAppMsgHub().Unregister(m_hubListenerId); }

QWidget* CGoogleMapHtmlCtrl::Create(int32_t engine, QWidget* parent) {
  ResetOptions();
  return oxWebBrowser::Create(engine, parent);
}

// m_markers and m_pageFile keep their old values here; m_markersValid alone tells whether the
// markers may be used.
void CGoogleMapHtmlCtrl::ResetOptions() {
  m_syncZoom = false;
  m_enableEarthView = true;
  m_enableEditMap = true;
  m_showOfflineBtn = false;
  m_enableGraphMarker = false;
  m_enableLapAnalysis = false;
  m_enableSkiLapAnalysis = false;
  m_listenTrackCommands = false;
  m_mapType = 0;
  m_currentTrack = nullptr;
  m_objects.clear();
  m_offlineMapCallback = {};
  m_loaded = false;
  m_markersValid = false;
}

// A track without a line stays the current track but does not enter m_objects, so the map comes up
// empty. Only the pointer is kept, so the track has to live as long as it is shown.
void CGoogleMapHtmlCtrl::ShowObject(CSportTrack* track) {
  m_currentTrack = track;
  m_objects.clear();
  if (track && track->GetLine()) m_objects.push_back(track);
  if (HasEngine()) WritePage();
}

// m_loaded has to be cleared first; otherwise WritePage would only call appReloadData instead of
// exporting a new page file.
bool CGoogleMapHtmlCtrl::OnReloadPage() {
  m_loaded = false;
  ShowObject(m_currentTrack);
  return true;
}

void CGoogleMapHtmlCtrl::ReloadPageData() { Call(u"appReloadData"); }

void CGoogleMapHtmlCtrl::ShowPage(const QString& path) { Navigate(QUrl::fromLocalFile(path).toString()); }

QSize CGoogleMapHtmlCtrl::MapSize() const { return GetControl() ? GetControl()->size() : QSize(); }

// Without an engine window the call is dropped silently, so callers need no check of their own.
void CGoogleMapHtmlCtrl::Call(const char16_t* function, const QStringList& args) {
  if (HasEngine()) CallScript(QString::fromStdU16String(function), args);
}

// Icon type 8 stands for no track or several tracks; a single track gives its own sport type. When
// the result is false, lines may already hold the lines of earlier tracks.
bool CGoogleMapHtmlCtrl::CollectLines(std::vector<vrkLine_C*>& lines, int32_t& iconSportType) const {
  iconSportType = 8;
  for (CSportTrack* track : m_objects) {
    vrkLine_C* line = track ? track->GetLine() : nullptr;
    if (!line) return false;
    iconSportType = static_cast<int32_t>(track->GetSportType());
    lines.push_back(line);
  }
  if (m_objects.size() > 1) iconSportType = 8;
  return true;
}

void CGoogleMapHtmlCtrl::WritePage() {
  if (!HasEngine()) return;
  WaitCursor wait;
  // On this path no file is written, so options that go into the page file, such as the map type,
  // keep the values of the last export.
  if (m_loaded) {
    ReloadPageData();
    return;
  }
  const QString product = ProductPath();
  const QString workspace = WorkspaceFolder();
  // The numbers become part of the file names: page number 3 gives GMapV3TmpFile3.htm in the
  // workspace folder.
  const MapPageNumbers_S numbers = NextMapPageNumbers();
  const QString pagePath = workspace + QStringLiteral("GMapV3TmpFile%1.htm").arg(numbers.page);
  const QString initPath = workspace + QStringLiteral("GMapV3InitFile%1.js").arg(numbers.init);

  std::vector<vrkLine_C*> lines;
  LiveMapPageOptions_S options;
  // This also fills the icon type in the options, so it has to run before the option object is
  // built from them.
  if (!CollectLines(lines, options.iconSportType)) return;
  utList_C<vrkLine_C*> lineList;
  utList_C<vrkPOI_C*> pointList;
  for (vrkLine_C* line : lines) lineList.AddTail(line);
  for (CSportTrack* track : m_objects) track->GetPlacemarks(pointList);

  const bool china = CRegistrySetting::g_GetUseChinaGoogleMap();
  options.mapType = m_mapType;
  options.enableEarthView = m_enableEarthView;
  options.enableEditMap = m_enableEditMap;
  options.showOfflineBtn = m_showOfflineBtn;
  options.enableGraphMarker = m_enableGraphMarker;
  options.enableLapAnalysis = m_enableLapAnalysis;
  options.enableSkiLapAnalysis = m_enableSkiLapAnalysis;
  const MapTileServer tiles = MapTileServer::FromSettings();
  options.tiles = {utWString_C(tiles.url.toStdU16String().c_str()),
                   utWString_C(tiles.attribution.toStdU16String().c_str())};

  ProjExportOption_S exportOptions(1);
  exportOptions.outputPath = utWString_C(pagePath.toStdU16String().c_str());
  exportOptions.photoFolder = utWString_C(workspace.toStdU16String().c_str());
  exportOptions.chinaOffset = china ? 1 : 0;
  exportOptions.encodedPath = 0;
  utList_C<vrkPOI_C*> photoPoints;
  // The exporter is given the addresses of the options and lists, which are declared before it and
  // so outlive it.
  vrkProjExportHtml_C exporter(&exportOptions, &lineList, &pointList, &photoPoints);
  // The page is read once, right away, and written anew for the next showing.
  exporter.flushToDisk = false;

  const utJsonValue_C optionObject = LiveMapPageOptionObject(options);
  LiveMapPageParts_S parts;
  parts.productPath = product;
  parts.initScript = initPath;
  parts.languageScript = LanguageScriptName(LanguageIndex());
  parts.tileUrl = tiles.url;
  parts.chinaMap = china;
  parts.engine = GetEngine();
  FillLiveMapPageParts(parts, optionObject, exporter.GetHeadParts());
  // Engine 1 carries each command's text to the program in this element.
  exporter.GetBodyParts().SetHtml(u"<div id='appData' style='display:none'></div>\n");

  // A failed script write is reported but does not stop the export; the page is still written and
  // shown.
  if (!WriteMapPageLanguageScript(initPath, LanguageIndex()))
    XMessageBox(GetControl(),
                QStringLiteral("Cannot write the file %1.").arg(initPath).toStdU16String().c_str(), u"",
                XMB::kOk | XMB::kIconExclamation);
  // m_pageFile changes only after a successful export, so after a failure it still names the page
  // written before. m_loaded stays false until the new page reports back.
  if (exporter.Export()) {
    m_pageFile = pagePath;
    ShowPage(pagePath);
  }
}

int32_t CGoogleMapHtmlCtrl::LanguageIndex() {
  return MapPageLanguageIndex(CRegistrySetting::g_GetDisplayLanguage(), QLocale::system().language());
}

QString CGoogleMapHtmlCtrl::LanguageScriptName(int32_t index) {
  return QString::fromStdU16String(MapPageLanguageScript(index));
}

QString CGoogleMapHtmlCtrl::LanguageCode(int32_t index) {
  return QString::fromStdU16String(MapPageLanguageCode(index));
}
