// The page commands of CGoogleMapView.
#include <QWidget>

#include <algorithm>

#include "wayfarn/ui/maps/CGoogleMapView.h"
#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "wayfarn/DestinationItem.h"
#include "wayfarn/DestinationMgr.h"
#include "IconMgr.h"
#include "LangText.h"
#include "wayfarn/LatLongText.h"
#include "wayfarn/MapPageStatus.h"
#include "MapZoomModel.h"
#include "wayfarn/PlacemarkSetters.h"
#include "wayfarn/TripMapPage.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "duChinaOffset.h"
#include "duGeoAngle.h"
#include "wayfarn/commands/photoCmdObj.h"
#include "utAString.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

using Tokens = MapPageTokens_S;
constexpr uint8_t kPoiCode = 9;
constexpr uint8_t kLineCode = 11;


// A coordinate as the page sends it, in decimal degrees; false for a text that is no number or
// lies outside the kind's range.
bool Degrees(const QString& text, int32_t kind, double& value) {
  bool ok = false;
  const double number = text.toDouble(&ok);
  // A value of 95 is refused as a latitude and taken as a longitude.
  const double limit = kind == duGeoAngle_C::kLatitude ? 90.0 : 180.0;
  if (!ok || number < -limit || number > limit) return false;
  duGeoAngle_C angle(kind);
  angle.SetText(utAString_C(text.toLatin1().constData()), utAString_C(""), kind);
  value = angle.GetDegrees();
  return true;
}

// Fields 2 and 3 as latitude and longitude.
bool ReadPosition(const QStringList& fields, duCoordinate_C& point) {
  double latitude = 0.0;
  double longitude = 0.0;
  // The size test must stay ahead of the indexing. Both values must be readable, or point stays
  // untouched.
  if (fields.size() < 4 || !Degrees(fields[2], duGeoAngle_C::kLatitude, latitude) ||
      !Degrees(fields[3], duGeoAngle_C::kLongitude, longitude))
    return false;
  point = duCoordinate_C(longitude, latitude, -5000.0);
  return true;
}

// Fields from first on, joined back with ':' (the page's text may hold colons), tags stripped.
utWString_C TextFrom(const QStringList& fields, qsizetype first) {
  if (fields.size() <= first) return utWString_C();
  // With first 4, the fields "a" and "b" at 4 and 5 become "a:b" again. Tags go after the join,
  // since a tag whose attribute holds a colon is in pieces before it.
  utWString_C text(fields.mid(first).join(u':').toStdU16String().c_str());
  text.StripTags();
  return text;
}

vrkProject_C* ActiveProject() { return TripMgr::Instance().GetActiveProject(); }

vrkPOI_C* FindPOI(const QString& id) {
  vrkProject_C* project = ActiveProject();
  vrkObj_C* object = project ? project->FindObject(kPoiCode, id.toInt()) : nullptr;
  return object && object->GetTypeCode() == kPoiCode ? static_cast<vrkPOI_C*>(object) : nullptr;
}

// The icon of placemarks the user adds on the page, brought into the trip's pool once.
void SetUserCreateIcon(vrkPOI_C* poi) {
  static bool pooled = false;
  ProjectIconMgr& icons = ProjectIconMgr::Instance();
  // An icon already in the pool is not imported again. A failed import leaves the flag false, so
  // this placemark keeps the icon it was created with and the next one tries again.
  if (!pooled) pooled = icons.HasIcon(u"user_create") || !icons.ImportIcon(u"user_create").IsEmpty();
  if (pooled) SetPlacemarkIcon(poi, u"user_create.png");
}

}  // namespace

// The counts include the two leading fields, the second of which is the command name: mapMouseMove
// has 4 because latitude and longitude follow. Handlers of kExactly rows index their fields
// without a test of their own and rely on these counts; kAny rows leave any test to the handler.
const MapPageCommandRow_S<CGoogleMapView::Handler> CGoogleMapView::kCommands[14] = {
    {u"mapMouseMove", {Tokens::kExactly, 4}, &CGoogleMapView::OnMapMouseMove},
    {u"mapTypeChanged", {Tokens::kExactly, 3}, &CGoogleMapView::OnMapTypeChanged},
    {u"onSelectPOI", {Tokens::kExactly, 4}, &CGoogleMapView::OnSelectObject},
    {u"wndZoomTo", {Tokens::kExactly, 5}, &CGoogleMapView::OnWndZoomTo},
    {u"RefreshStatus", {Tokens::kExactly, 8}, &CGoogleMapView::OnRefreshStatus},
    {u"ReloadGoogleMapPage", {Tokens::kExactly, 2}, &CGoogleMapView::OnReloadMapPage},
    {u"POIProperyEdit", {Tokens::kExactly, 3}, &CGoogleMapView::OnPlacemarkEdit},
    {u"DestProperyEdit", {Tokens::kExactly, 3}, &CGoogleMapView::OnDestinationEdit},
    {u"UserAddPOI", {Tokens::kAny, 0}, &CGoogleMapView::OnUserAddPOI},
    {u"UserAddDest", {Tokens::kAny, 0}, &CGoogleMapView::OnUserAddDest},
    {u"POISaveAsTarget", {Tokens::kExactly, 3}, &CGoogleMapView::OnSaveAsTarget},
    {u"MapEditor", {Tokens::kExactly, 2}, &CGoogleMapView::OnMapEditor},
    {u"onInitLayout", {Tokens::kExactly, 2}, &CGoogleMapView::OnInitLayout},
    {u"GenerateData", {Tokens::kAny, 0}, &CGoogleMapView::OnGenerateData},
};

// Hands the fields of a command to the row that fits. A text that is no command leaves handled
// untouched; a command is marked as handled even when it is then refused, so the return value
// alone tells whether a handler accepted it.
bool CGoogleMapView::OnPageCommand(const QString& text, int32_t* handled) {
  const std::optional<QStringList> fields = SplitMapPageCommand(text);
  if (!fields) return false;
  if (handled) *handled = 1;
  // Commands come only from the page this view wrote.
  if (!ShowsOwnPage()) return false;
  // The tests run from left to right, so the name is read only when it exists and the handler gets
  // only a fitting count. No name appears twice, so a handler's false becomes the result.
  for (const auto& row : kCommands)
    if (fields->size() >= 2 && (*fields)[1] == QStringView(row.name) && row.tokens.Fits(fields->size()) &&
        (this->*row.handler)(*fields))
      return true;
  return false;
}

bool CGoogleMapView::OnMapMouseMove(const QStringList& fields) {
  duCoordinate_C point;
  // A bad position still counts as handled, and the pane keeps its last text.
  if (!ReadPosition(fields, point)) return true;
  // The page reports the shifted coordinates of the map it draws; the pane shows the true ones.
  if (IsChinaMapActive()) point = RemoveChinaOffset(point);
  const int32_t unit = CRegistrySetting::g_GetLatLongUnit();
  if (const auto& setText = Hosts().setLocationText)
    setText(LangText(IDS_LATITUDE_LABEL) + u' ' + LatLongText(point.GetLat(), duGeoAngle_C::kLatitude, unit) +
            QStringLiteral(" \t ") + LangText(IDS_LONGITUDE_LABEL) + u' ' +
            LatLongText(point.GetLon(), duGeoAngle_C::kLongitude, unit) + QString(12, u' '));
  return true;
}

bool CGoogleMapView::OnMapTypeChanged(const QStringList& fields) {
  const QString& type = fields[2];
  if (const auto& setEarthView = Hosts().setEarthView) setEarthView(type == QLatin1String("Earth"));
  // Only a real change reloads. From "NormalMap" to "Earth" with the setting on, m_bChinaMap
  // becomes false and data sent after that has no offset; "NormalMap" reported twice does nothing.
  // The old type must be compared before it is replaced below.
  if (CRegistrySetting::g_GetUseChinaGoogleMap() && type != s_strLastMapType) {
    m_bChinaMap = type == QLatin1String("NormalMap") || type == QLatin1String("PhysicalMap");
    Call(QStringLiteral("appReload"));
  }
  s_strLastMapType = type;
  return true;
}

bool CGoogleMapView::OnSelectObject(const QStringList& fields) {
  vrkProject_C* project = ActiveProject();
  if (!project) return false;
  vrkObj_C* object = project->FindObject(static_cast<uint8_t>(fields[2].toInt()), fields[3].toInt());
  if (object && (object->GetTypeCode() == kPoiCode || object->GetTypeCode() == kLineCode)) {
    // Flag 1 is the value the view's own selection reactions ask for. The message carries this
    // view's id, so OnHubMessage drops it here and the page is not told of its own click.
    const utHubSelection_S selection{object, 1};
    if (object->GetTypeCode() == kPoiCode)
      PlaceMarkSelectedMsg::Send(m_nHubId, selection);
    else
      TrackSelectedMsg::Send(m_nHubId, selection);
  }
  return true;
}

bool CGoogleMapView::OnWndZoomTo(const QStringList& fields) {
  if (!m_bZoomSync) return true;
  utHubMapView_S view;
  view.zoom = fields[4].toInt();
  view.latitude = fields[2].toDouble();
  view.longitude = fields[3].toDouble();
  // The page's report of a move the program asked for is no change of the page's own; the moves
  // asked for before it have been reported, or never will be.
  const auto echo = std::find_if(m_sentViews.begin(), m_sentViews.end(), [&](const SentView_S& sent) {
    // The zoom must match exactly, the position within 0.000001 degrees, about 0.1 metres on the
    // ground, which covers the rounding to eight decimals.
    return view.zoom == sent.zoom && std::abs(view.latitude - sent.latitude) < 1e-6 &&
           std::abs(view.longitude - sent.longitude) < 1e-6;
  });
  if (echo != m_sentViews.end()) {
    // With moves A, B and C waiting, a report of B removes A and B and leaves C, whose own report
    // may still come.
    m_sentViews.erase(m_sentViews.begin(), echo + 1);
    return true;
  }
  // The other maps follow in true coordinates.
  if (IsChinaMapActive()) {
    const duCoordinate_C point = RemoveChinaOffset(duCoordinate_C(view.longitude, view.latitude, 0.0));
    view.latitude = point.GetLat();
    view.longitude = point.GetLon();
  }
  MapViewChangedMsg::Send(m_nHubId, view);
  return true;
}

bool CGoogleMapView::OnRefreshStatus(const QStringList& fields) {
  // The command has eight fields, so the status is six parts joined by five colons, just as the
  // page wrote it.
  const QString status = fields.mid(2).join(u':');
  ShowMapPage(&status, false);
  return true;
}

bool CGoogleMapView::OnReloadMapPage(const QStringList&) {
  ShowMapPage(nullptr, false);
  return true;
}

bool CGoogleMapView::OnPlacemarkEdit(const QStringList& fields) {
  if (!ActiveProject()) return false;
  if (vrkPOI_C* poi = FindPOI(fields[2]); poi && Hosts().editPlacemark) Hosts().editPlacemark(poi);
  return true;
}

bool CGoogleMapView::OnDestinationEdit(const QStringList& fields) {
  if (!ActiveProject()) return false;
  // False opens the dialog for an existing destination; OnUserAddDest passes true.
  if (vrkPOI_C* poi = FindPOI(fields[2]); poi && Hosts().editDestination) Hosts().editDestination(poi, false);
  return true;
}

bool CGoogleMapView::OnUserAddPOI(const QStringList& fields) {
  duCoordinate_C point;
  vrkProject_C* project = ActiveProject();
  if (!project || fields.size() < 4 || !ReadPosition(fields, point)) return false;
  // The name is field 4 and the description starts at field 6, so a short command leaves the
  // default name and no description.
  const utWString_C name(fields.size() > 4 ? fields[4].toStdU16String().c_str() : u"My PlaceMark");
  const utWString_C text = TextFrom(fields, 6);
  if (IsChinaMapActive()) point = RemoveChinaOffset(point);
  // The dialog edits an existing placemark, so it is created first and taken back if the user
  // cancels.
  vrkPOI_C* poi = CreatePOI(project, name.GetStr(), TripMgr::Instance().GetPlaceMarkType(), duPoint_C(0, 0), point,
                            project->GetGlobalMap(), 0);
  if (!poi) return false;
  SetUserCreateIcon(poi);
  if (!text.IsEmpty()) SetPlacemarkDescription(poi, text);
  // The dialog may attach photos before it is cancelled.
  const photoCmdObj_C::PhotoBindings before = photoCmdObj_C::Bindings();
  // With no dialog installed this counts as a cancel. DiscardPlacemark gets the photo bindings
  // from before the dialog, which must therefore be read ahead of it.
  if (Hosts().editPlacemark && Hosts().editPlacemark(poi))
    Call(QStringLiteral("onAddPOI"), MarkerArgs(poi));
  else
    photoCmdObj_C::Instance().DiscardPlacemark(poi, before);
  return true;
}

bool CGoogleMapView::OnUserAddDest(const QStringList& fields) {
  duCoordinate_C point;
  if (!ActiveProject() || fields.size() < 4 || !ReadPosition(fields, point)) return false;
  const utWString_C text = TextFrom(fields, 4);
  if (IsChinaMapActive()) point = RemoveChinaOffset(point);
  DestinationMgr& destinations = DestinationMgr::Instance();
  DestinationItem* item = destinations.AddDestination(u"My Destination", destinations.GetCategoryName(0),
                                                      utWString_C(), 0, utWString_C(), text, point.GetLat(),
                                                      point.GetLon());
  if (!item) return false;
  vrkPOI_C* poi = item->GetPOI();
  if (Hosts().editDestination && Hosts().editDestination(poi, true))
    Call(QStringLiteral("onAddDest"), MarkerArgs(poi));
  else
    destinations.DeleteDestination(item);
  return true;
}

bool CGoogleMapView::OnSaveAsTarget(const QStringList&) { return ActiveProject() != nullptr; }

bool CGoogleMapView::OnMapEditor(const QStringList&) {
  if (!m_bEnableEditMap) return true;
  // The editor holds the wait cursor while it is built, not while it is open.
  if (const auto& open = Hosts().openMapEditor) open();
  return true;
}

bool CGoogleMapView::OnInitLayout(const QStringList&) { return true; }

bool CGoogleMapView::OnGenerateData(const QStringList&) {
  // Read before the flag is set below, so that the selection is sent again after a reload but not
  // after a first load.
  const bool reload = m_bDataLoaded;
  vrkProject_C* project = ActiveProject();
  utList_C<vrkLine_C*> lines;
  utList_C<vrkPOI_C*> pois;
  CollectTripObjects(project, lines, pois);
  const bool china = IsChinaMapActive();
  // The order matters: objects first, then the view, then the selection, because a marker can be
  // selected only after it has reached the page.
  Call(QStringLiteral("appGenerateData"),
       {TripLineArrayText(lines, china),
        TripMarkerArrayText(pois, QString::fromStdU16String(CPhotoManager::GetInstance().GetWorkFolder()), china),
        TripMarkerIconText(pois)});
  const QSize size = MapSize();
  const TripMapView_S view = TripMapStartView(
      project, lines.GetCount() > 0 || pois.GetCount() > 0,
      {m_pZoomModel->GetZoomLevel(), m_pZoomModel->GetCenterLat(), m_pZoomModel->GetCenterLon()}, m_strStatus,
      size.width(), size.height());
  // Used up here, so a later data request does not start from an old status.
  m_strStatus.clear();
  // Goes straight to SendZoom, so the move is remembered as asked for while this step leaves the
  // zoom model unchanged.
  SendZoom(view.latitude, view.longitude, view.zoom);
  m_bDataLoaded = true;
  // Fresh data closes every marker: the placemark selected while it was on its way stays selected.
  if (reload && m_pSelPOI && pois.Contains(m_pSelPOI)) SelectPOI(m_pSelPOI);
  return true;
}
