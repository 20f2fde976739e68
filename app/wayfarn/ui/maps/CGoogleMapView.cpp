/*
 * Shows the active trip on a map page in the embedded browser and keeps the page in step with the
 * program. Hub messages come in through OnHubMessage, are matched in kHubRows and mostly end as
 * script calls, while WritePage makes a new page, which asks for its data later. m_bDataLoaded
 * decides between the two ways: a loaded page is told to reload, otherwise a page is written. The
 * selection pointers belong to the trip and are dropped when it closes. Moves sent to the page are
 * remembered, so that its answers can be told from the user's own moves.
 */
#include "wayfarn/ui/maps/CGoogleMapView.h"

#include <QUrl>
#include <QWidget>

#include <cstdio>

#include "CMediaFile.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/photos/CPhotoPageWnd.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/MapLanguage.h"
#include "MapTileServer.h"
#include "MapZoomModel.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/TripMapPage.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "duChinaOffset.h"
#include "utWString.h"
#include "vrkObj.h"
#include "vrkProject.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

constexpr uint8_t kPoiCode = 9;
constexpr uint8_t kLineCode = 11;

// "%.8f".
QString Fixed8(double value) { return QString::number(value, 'f', 8); }

vrkProject_C* ActiveProject() { return TripMgr::Instance().GetActiveProject(); }

vrkPOI_C* AsPOI(vrkObj_C* object) {
  return object && object->GetTypeCode() == kPoiCode ? static_cast<vrkPOI_C*>(object) : nullptr;
}

vrkPOI_C* PlacemarkOf(const CPhoto* photo) { return photo ? AsPOI(photo->GetBoundObject()) : nullptr; }
vrkPOI_C* CurrentPhotoPlacemark() { return PlacemarkOf(CPhotoManager::GetInstance().GetCurrentPhoto()); }
vrkPOI_C* CurrentMediaPlacemark() {
  const CMediaFile* media = CPhotoManager::GetInstance().GetCurrentMedia();
  return media ? media->GetBoundPOI() : nullptr;
}

}  // namespace

// Pairs a hub code with the member that reacts to it. Reactions that need the parameter read it
// through the message type of their code.
struct CGoogleMapView::HubRow_S {
  int32_t code;
  void (CGoogleMapView::*reaction)(utHubParam_C param);
};

// The hub codes the page follows; every other code is ignored.
const CGoogleMapView::HubRow_S CGoogleMapView::kHubRows[] = {
    {kHubTripChanged, &CGoogleMapView::OnTripChanged},
    {kPrjHubProjectClosed, &CGoogleMapView::OnProjectClosed},
    {kHubContentChanged, &CGoogleMapView::OnTripChanged},
    {kHubDestinationsImported, &CGoogleMapView::OnTripChanged},
    {kHubPhotosChanged, &CGoogleMapView::OnPhotosChanged},
    {kHubPhotoPicked, &CGoogleMapView::OnPhotoPicked},
    {kHubMediaChanged, &CGoogleMapView::OnMediaChanged},
    {kHubMediaPicked, &CGoogleMapView::OnMediaPicked},
    {kHubPlaceMarkSelected, &CGoogleMapView::OnPlacemarkSelected},
    {kHubTrackSelected, &CGoogleMapView::OnTrackSelected},
    {kPrjHubObjectChanged, &CGoogleMapView::OnObjectChanged},
    {kHubPositionChanged, &CGoogleMapView::OnPosition},
    {kHubPhotoBalloon, &CGoogleMapView::OnPhotoBalloon},
    {kHubMapViewChanged, &CGoogleMapView::OnMapView},
};

// One set for all views, made on the first call; the page handlers test an entry before calling
// it.
CGoogleMapView::Hosts_S& CGoogleMapView::Hosts() {
  static Hosts_S hosts;
  return hosts;
}

// With this start value a first report of "NormalMap" is no change, so OnMapTypeChanged does not
// reload for it.
QString CGoogleMapView::s_strLastMapType = QStringLiteral("NormalMap");

CGoogleMapView::CGoogleMapView() {
  ResetOptions();
  m_nHubId = GetPrjMsgHub().Register(&CGoogleMapView::OnHubMessage, this);
}

// The hub holds a raw pointer to this view, so it must be let go before the view is gone.
CGoogleMapView::~CGoogleMapView() { GetPrjMsgHub().Unregister(m_nHubId); }

QWidget* CGoogleMapView::Create(int32_t engine, QWidget* parent) {
  // Clears m_bDataLoaded, so the first ShowMapPage after a new browser control writes a page
  // instead of calling into an empty one.
  ResetOptions();
  return oxWebBrowser::Create(engine, parent);
}

void CGoogleMapView::ResetOptions() {
  m_pSelPOI = nullptr;
  m_pSelLine = nullptr;
  m_pZoomModel = &MapZoomModel::Instance();
  m_bDataLoaded = false;
  m_bZoomSync = false;
  m_bEnableEarthView = true;
  m_bEnableEditMap = true;
  m_bChinaMap = CRegistrySetting::g_GetUseChinaGoogleMap();
  m_sentViews.clear();
}

// The setting is read afresh each time, while m_bChinaMap follows changes of the map type. With
// the setting on and a change to "Earth", m_bChinaMap is false and coordinates are left unshifted.
bool CGoogleMapView::IsChinaMapActive() const { return CRegistrySetting::g_GetUseChinaGoogleMap() && m_bChinaMap; }

bool CGoogleMapView::OnReloadPage() {
  // Another trip gets a page of its own: a page keeps the pictures it loaded, and the next trip's
  // photo copies take the same names.
  m_bDataLoaded = false;
  ShowMapPage(nullptr, false);
  return true;
}

void CGoogleMapView::Call(const QString& function, const QStringList& args) {
  if (HasEngine()) CallScript(function, args);
}

// False before the first page is written and after the browser has gone to another address;
// OnPageCommand refuses commands then.
bool CGoogleMapView::ShowsOwnPage() const {
  const auto* view = qobject_cast<const QWebEngineView*>(GetControl());
  return view && !m_pageFile.isEmpty() && view->url().isLocalFile() && view->url().toLocalFile() == m_pageFile;
}

QSize CGoogleMapView::MapSize() const { return GetControl() ? GetControl()->size() : QSize(); }

// A null status wipes an earlier text. On the reload way the text stays in m_strStatus until
// OnGenerateData uses it for the start view; on the other way WritePage puts it into the page.
void CGoogleMapView::ShowMapPage(const QString* status, bool reloadChinaSetting) {
  WaitCursor wait;
  m_strStatus = status ? *status : QString();
  if (reloadChinaSetting) m_bChinaMap = CRegistrySetting::g_GetUseChinaGoogleMap();
  if (m_bDataLoaded) {
    Call(QStringLiteral("appReloadData"));
    return;
  }
  WritePage();
}

void CGoogleMapView::WritePage() {
  if (!HasEngine()) return;
  TripMapPage_S page;
  page.programFolder = QString::fromStdU16String(TripMgr::Instance().GetProgramFolder().GetStr());
  // The separator is added only to a folder name that is there: "apps/way" becomes "apps/way/",
  // while an empty name stays empty and does not turn into the root.
  if (!page.programFolder.isEmpty() && !page.programFolder.endsWith(u'/')) page.programFolder += u'/';
  QString problem;
  page.pageFolder = TripMapPageFolder(&problem);
  if (page.pageFolder.isEmpty()) return ShowPageProblem(problem);
  page.photoFolder = QString::fromStdU16String(CPhotoManager::GetInstance().GetWorkFolder());
  page.status = m_strStatus;
  page.selectedLineId = m_pSelLine ? m_pSelLine->GetID() : 0;
  page.zoom = m_pZoomModel->GetZoomLevel();
  page.latitude = m_pZoomModel->GetCenterLat();
  page.longitude = m_pZoomModel->GetCenterLon();
  page.enableEarthView = m_bEnableEarthView;
  page.enableEditMap = m_bEnableEditMap;
  page.engine = GetEngine();
  page.china = IsChinaMapActive();
  page.languageIndex = GetMapLanguageIndex();
  page.tiles = MapTileServer::FromSettings();
  page.project = ActiveProject();
  const QString path = WriteTripMapPage(page, &problem);
  // A problem and a path can come together: the user is told, and the page is still shown. Without
  // a path the old page and m_pageFile stay as they are.
  if (!problem.isEmpty()) ShowPageProblem(problem);
  if (path.isEmpty()) return;
  // Set before Navigate, because ShowsOwnPage compares the browser's address with it once the new
  // page sends commands.
  m_pageFile = path;
  Navigate(QUrl::fromLocalFile(path).toString());
  m_strStatus.clear();
}

void CGoogleMapView::ShowPageProblem(const QString& text) {
  XMessageBox(
      GetControl(),
      (LangText(IDS_MAP_PAGE_PROBLEM) + u'\n' + text).toStdU16String().c_str(),
      kWayfarnAppName, XMB::kOk | XMB::kIconStop, nullptr);
}

QStringList CGoogleMapView::MarkerArgs(vrkPOI_C* poi) const {
  utList_C<vrkPOI_C*> one;
  one.AddTail(poi);
  utWString_C text;
  poi->WriteJsMarker(text, CPhotoManager::GetInstance().GetWorkFolder().c_str(), IsChinaMapActive(), 1, nullptr);
  return {QString::fromStdU16String(text.GetStr()), TripMarkerIconText(one)};
}

QString CGoogleMapView::LineText(vrkLine_C* line) const { return TripLineText(line, IsChinaMapActive()); }

// The pointer is kept even when the page cannot be told, so a later reload can select it again;
// null clears the selection without a call.
void CGoogleMapView::SelectPOI(vrkPOI_C* poi) {
  m_pSelPOI = poi;
  if (ActiveProject() && poi && HasEngine())
    Call(QStringLiteral("onSelectPOI"), {QString::number(kPoiCode), QString::number(poi->GetID())});
}

void CGoogleMapView::SelectLine(vrkLine_C* line) {
  m_pSelLine = line;
  if (ActiveProject() && line && HasEngine())
    Call(QStringLiteral("onSelectLine"), {QString::number(kLineCode), QString::number(line->GetID())});
}

void CGoogleMapView::SendZoom(double latitude, double longitude, int32_t zoom) {
  // Stored before the call, so the page's report finds it however soon it comes. The page gets
  // eight decimals, a rounding of at most 0.000000005 degrees, well inside the 0.000001 that
  // OnWndZoomTo allows.
  m_sentViews.push_back({zoom, latitude, longitude});
  // A move the page never reports (one to where it is already) is forgotten in time.
  if (m_sentViews.size() > kMaxSentViews) m_sentViews.pop_front();
  Call(QStringLiteral("wndZoomTo"), {Fixed8(latitude), Fixed8(longitude), QString::number(zoom)});
}

void CGoogleMapView::ZoomTo(double latitude, double longitude, int32_t zoom) {
  if (!HasEngine()) return;
  const QSize size = MapSize();
  // What is sent below is read back from the model, not taken from the arguments, so page and
  // model agree.
  m_pZoomModel->SetView(longitude, latitude, zoom, size.width(), size.height());
  // All three at zero counts as no view, and the page stays where it is; 0, 0 at level 3 is sent.
  if (m_pZoomModel->GetCenterLat() == 0.0 && m_pZoomModel->GetCenterLon() == 0.0 &&
      m_pZoomModel->GetZoomLevel() == 0)
    return;
  SendZoom(m_pZoomModel->GetCenterLat(), m_pZoomModel->GetCenterLon(), m_pZoomModel->GetZoomLevel());
}

void CGoogleMapView::ShowStartEndMarker(bool show, double startLat, double startLon, double endLat, double endLon) {
  if (show)
    Call(QStringLiteral("onShowStartEndMarker"), {Fixed8(startLat), Fixed8(startLon), Fixed8(endLat), Fixed8(endLon)});
  else
    Call(QStringLiteral("onHideStartEndMarker"));
}

// The hub takes a plain function, so the view travels in user. Messages this view sent are
// skipped: otherwise a selection made on the page would be sent back to it.
int32_t CGoogleMapView::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  auto* view = static_cast<CGoogleMapView*>(user);
  if (sender != view->m_nHubId) view->OnHub(code, param);
  return 0;
}

void CGoogleMapView::OnHub(int32_t code, utHubParam_C param) {
  for (const HubRow_S& row : kHubRows)
    if (row.code == code) {
      (this->*row.reaction)(param);
      return;
    }
}

void CGoogleMapView::OnTripChanged(utHubParam_C) {
  // Replaces the selection even by null, because the old pointer may belong to a trip that is
  // gone.
  m_pSelPOI = CurrentPhotoPlacemark();
  m_pSelLine = nullptr;
  if (vrkProject_C* project = ActiveProject(); project && project->IsOpen()) {
    utList_C<vrkLine_C*> lines;
    project->GetLines(lines, nullptr, true);
    m_pSelLine = lines.GetCount() ? lines.GetHead() : nullptr;
  }
  // Another trip gets a page of its own: a page keeps the pictures it loaded, and the next trip's
  // photo copies take the same names.
  m_bDataLoaded = false;
  ShowMapPage(nullptr, false);
}

void CGoogleMapView::OnProjectClosed(utHubParam_C) {
  // The objects of a closed trip are gone.
  m_pSelPOI = nullptr;
  m_pSelLine = nullptr;
}

// Null keeps the present selection. Before the page has its data there is nothing to reload, so a
// page is written with the new state.
void CGoogleMapView::ReloadOrShow(vrkPOI_C* selected) {
  if (selected) m_pSelPOI = selected;
  if (m_bDataLoaded)
    Call(QStringLiteral("appReload"));
  else
    ShowMapPage(nullptr, false);
}

void CGoogleMapView::OnPhotosChanged(utHubParam_C param) {
  switch (PhotosChangedMsg::Read(param)) {
    case kPhotosAdded: ReloadOrShow(CurrentPhotoPlacemark()); break;
    case kPhotosRemoved:
      if (vrkPOI_C* poi = CurrentPhotoPlacemark()) SelectPOI(poi);
      break;
    case kPhotoRotated:
      if (vrkPOI_C* poi = CurrentPhotoPlacemark(); poi && ActiveProject())
        Call(QStringLiteral("OnUpdatePoiInfoWindow"), {QString::number(kPoiCode), QString::number(poi->GetID())});
      break;
    default: break;
  }
}

void CGoogleMapView::OnPhotoPicked(utHubParam_C param) {
  if (vrkPOI_C* poi = PlacemarkOf(PhotoPickedMsg::Read(param))) SelectPOI(poi);
}

void CGoogleMapView::OnMediaChanged(utHubParam_C param) {
  switch (MediaChangedMsg::Read(param)) {
    case kMediaAdded: ReloadOrShow(CurrentMediaPlacemark()); break;
    case kMediaSelectPlaceMark:
      if (vrkPOI_C* poi = CurrentMediaPlacemark()) SelectPOI(poi);
      break;
    default: break;
  }
}

void CGoogleMapView::OnMediaPicked(utHubParam_C param) {
  const CMediaFile* media = MediaPickedMsg::Read(param);
  if (vrkPOI_C* poi = media ? media->GetBoundPOI() : nullptr) SelectPOI(poi);
}

void CGoogleMapView::OnPlacemarkSelected(utHubParam_C param) {
  const utHubSelection_S selection = PlaceMarkSelectedMsg::Read(param);
  // Other flags are ignored. An object that is no placemark arrives as null and clears the stored
  // selection.
  if (selection.flag == 1) SelectPOI(AsPOI(selection.object));
}

void CGoogleMapView::OnTrackSelected(utHubParam_C param) {
  const utHubSelection_S selection = TrackSelectedMsg::Read(param);
  if (selection.flag == 1 && selection.object && selection.object->GetTypeCode() == kLineCode)
    SelectLine(static_cast<vrkLine_C*>(selection.object));
}

void CGoogleMapView::OnObjectChanged(utHubParam_C param) {
  const utHubObjectChange_S change = ObjectChangedMsg::Read(param);
  const bool project = ActiveProject() != nullptr;
  vrkObj_C* object = change.object;
  switch (change.kind) {
    case kTripObjectEdited:
      // An edit that names no object gives nothing to send singly, so the whole page reloads.
      if (!object)
        Call(QStringLiteral("appReload"));
      else if (project && object->GetTypeCode() == kPoiCode)
        Call(QStringLiteral("onEditPOI"), MarkerArgs(static_cast<vrkPOI_C*>(object)));
      else if (project && object->GetTypeCode() == kLineCode)
        Call(QStringLiteral("onEditLine"), {LineText(static_cast<vrkLine_C*>(object))});
      break;
    case kTripLineAdded:
      if (project && object) Call(QStringLiteral("onAddLine"), {LineText(static_cast<vrkLine_C*>(object))});
      break;
    case kTripLineRemoved: {
      // Worked out before the pointer is cleared, because the choice to reload below depends on
      // it. Removing track 7 while track 3 is selected gives false, and the page is only told to
      // drop the one line.
      const bool shown = m_pSelLine && m_pSelLine->GetID() == change.id;
      if (shown) m_pSelLine = nullptr;
      if (project) Call(QStringLiteral("onDelLine"), {QString::number(change.id)});
      // The map was fitted to the removed track, so what the trip keeps may lie outside it: the map
      // shows the whole trip again.
      if (project && shown) Call(QStringLiteral("appReload"));
      break;
    }
    case kTripPlaceMarkAdded:
      if (project && object) Call(QStringLiteral("onAddPOI"), MarkerArgs(static_cast<vrkPOI_C*>(object)));
      break;
    case kTripPlaceMarkRemoved:
      if (m_pSelPOI && m_pSelPOI->GetID() == change.id) m_pSelPOI = nullptr;
      if (project) Call(QStringLiteral("onDelPOI"), {QString::number(change.id)});
      break;
    case kTripLineCleaned:
    case kTripWayPointMoved:
      if (project && object) Call(QStringLiteral("onEditLine"), {LineText(static_cast<vrkLine_C*>(object))});
      break;
    case kTripPhotoTimesChanged:
      if (vrkPOI_C* poi = CurrentPhotoPlacemark()) m_pSelPOI = poi;
      Call(QStringLiteral("appReload"));
      break;
    default: break;
  }
}

void CGoogleMapView::OnPosition(utHubParam_C param) {
  if (!param) return;
  const utHubPosition_S position = PositionChangedMsg::Read(param);
  // Longitude comes first in duCoordinate_C but latitude first in the page call below.
  duCoordinate_C point(position.longitude, position.latitude, 0.0);
  // Positions arrive as true coordinates; the Chinese map is drawn shifted, so they need the same
  // offset or the marker would miss the track.
  if (IsChinaMapActive()) point = ApplyChinaOffset(point);
  Call(QStringLiteral("onPosition"), {Fixed8(point.GetLat()), Fixed8(point.GetLon())});
}

void CGoogleMapView::OnPhotoBalloon(utHubParam_C param) {
  const PhotoBalloon_S balloon = PhotoBalloonMsg::Read(param);
  // A show request without a photo falls through both branches and leaves the balloon as it is.
  if (balloon.show && balloon.photo) {
    // The call quotes its arguments itself: a path escaped before would reach the page with
    // backslashes before its quotes.
    Call(QStringLiteral("onPhotoShow"), {QString::fromStdU16String(balloon.photo->GetWorkingPath()),
                                         QString::fromStdU16String(balloon.photo->GetFileName())});
  } else if (!balloon.show) {
    Call(QStringLiteral("onPhotoClose"));
  }
}

void CGoogleMapView::OnMapView(utHubParam_C param) {
  if (!param || !m_bZoomSync) return;
  const utHubMapView_S view = MapViewChangedMsg::Read(param);
  ZoomTo(view.latitude, view.longitude, view.zoom);
}
