/*
 * Keeps the plan and the web page that draws it as a map in step, in both directions. Commands
 * from the page arrive in OnPageCommand, are looked up in kCommands and run handlers; those that
 * edit the plan announce the change on the project hub. Changes and selections made elsewhere come
 * in through OnHubMessage and go out as script calls. The page has to be written first; its
 * onInitGMap command then fetches the whole plan, and later calls carry single objects. Positions
 * cross between plan and page coordinates on the way, as the page may show them with the China
 * offset.
 */
#include "carvello/ui/web/CGMapView.h"

#include <QApplication>
#include <QDir>
#include <QLabel>

#include <cstdio>
#include <memory>

#include "carvello/ui/widgets/CLinePropDlg.h"
#include "CPhotoManager.h"
#include "carvello/CPlaceMark.h"
#include "carvello/ui/widgets/CPlacemarkPropDlg.h"
#include "carvello/CPlanProject.h"
#include "carvello/CPlanRoute.h"
#include "carvello/CRegistrySetting.h"
#include "CWebBrowser2.h"
#include "carvello/CarvelloHubCodes.h"
#include "carvello/CarvelloStrings.h"
#include "DtedTileCache.h"
#include "DeleteQuestion.h"
#include "LangText.h"
#include "MapTileServer.h"
#include "carvello/ui/web/PageCommandArgs.h"
#include "carvello/PlanDeviceLabels.h"
#include "carvello/PlanList.h"
#include "carvello/PlanMapPage.h"
#include "carvello/PlanTreeTexts.h"
#include "carvello/RouteLineEdit.h"
#include "carvello/ui/widgets/PlannerPrompts.h"
#include "WaitCursor.h"
#include "WorkspaceMgr.h"
#include "XMessageBox.h"
#include "duChinaOffset.h"
#include "duGeoAngle.h"
#include "duGeometry.h"
#include "utJsonValue.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// These codes also travel to the page with a selection and come back from it as "Type" in
// OnSelectObj, so page and code must agree on them.
constexpr uint8_t kPoiType = 9;
constexpr uint8_t kLineType = 11;

// Null means either that the argument is no object or that the key is absent. Number, Integer and
// Text turn it into 0 or an empty string, so a caller that must know whether a member was sent has
// to ask here, as OnAddPlacemark does for "OnLine".
const utJsonValue_C* Member(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C::Object* object = arg.GetObject();
  if (!object) return nullptr;
  const auto it = object->find(std::u16string_view(key));
  return it == object->end() ? nullptr : &it->second;
}

double Number(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C* value = Member(arg, key);
  return value ? value->GetDouble(0.0) : 0.0;
}

int32_t Integer(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C* value = Member(arg, key);
  return value ? static_cast<int32_t>(value->GetInt64(0)) : 0;
}

utWString_C Text(const utJsonValue_C& arg, const char16_t* key) {
  const utJsonValue_C* value = Member(arg, key);
  const utWString_C* text = value ? value->GetString() : nullptr;
  return text ? *text : utWString_C();
}

QString Q(const utWString_C& text) { return QString::fromUtf16(text.GetStr(), text.GetLength()); }

// A position as the page shows it, back in the plan's coordinates.
duCoordinate_C FromPage(double latitude, double longitude) {
  // Mind the order: this function takes latitude first, the coordinate's constructor longitude
  // first. The altitude stays unset because the page sends none.
  const duCoordinate_C shown(longitude, latitude, PlaceMarkProp_S::kUnset);
  return CRegistrySetting::g_GetUseChinaGoogleMap() ? RemoveChinaOffset(shown) : shown;
}

// The points of a "PntAry" or "WayPointAry" member as the page shows them; none for a missing
// member or another type.
std::vector<duCoordinate_C> PagePoints(const utJsonValue_C& arg, const char16_t* key) {
  std::vector<duCoordinate_C> points;
  const utJsonValue_C* value = Member(arg, key);
  const utJsonValue_C::Array* array = value ? value->GetArray() : nullptr;
  if (!array) return points;
  for (const utJsonValue_C& item : *array)
    points.emplace_back(Number(item, u"Lng"), Number(item, u"Lat"), PlaceMarkProp_S::kUnset);
  return points;
}

// The same points in the plan's coordinates.
std::vector<duCoordinate_C> Points(const utJsonValue_C& arg, const char16_t* key) {
  std::vector<duCoordinate_C> points = PagePoints(arg, key);
  for (duCoordinate_C& c : points) c = FromPage(c.GetLat(), c.GetLon());
  return points;
}

// A route's line edited on the page: what the user did not change stays as it was.
void TakeEditedPoints(vrkLine_C* line, const utJsonValue_C& arg, const char16_t* key) {
  // Passes PagePoints, not Points: the offset is still in these coordinates, and the setting goes
  // along so that they can be compared with the line as the page showed it. Converting them
  // beforehand would apply the correction twice.
  ApplyLineEdit(WorkspaceMgr::Instance().GetActiveProject(), line, PagePoints(arg, key),
                CRegistrySetting::g_GetUseChinaGoogleMap());
}

// The length in km of the line through the points, as the line made of them measures it.
double PathKm(const std::vector<duCoordinate_C>& points) {
  double km = 0.0;
  // Starting at 1 makes an empty list or a single point give 0 km; three points add up two legs.
  for (size_t i = 1; i < points.size(); ++i) km += CoordinateDistanceKm(points[i - 1], points[i]);
  return km;
}

// Swaps all way points of a line for new ones; an empty vector leaves the line without any. A null
// line is accepted, so callers may pass a route's along-road line unchecked.
void ReplacePoints(vrkLine_C* line, const std::vector<duCoordinate_C>& points) {
  if (!line) return;
  // The old way points are gathered in a separate list first, so the removal does not walk the
  // line while changing it.
  utList_C<vrkWayPoint_C*> old;
  vrkLine::GetWayPoints(line, old, false, -1);
  for (utListNode_S* pos = old.GetHeadPosition(); pos;)
    RemoveWayPoint(utList_C<vrkWayPoint_C*>::GetNext(pos));
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  // Remembers the way point made last, which keeps the order: for A, B, C the first is prepended,
  // B goes in after A and C after B.
  vrkWayPoint_C* last = nullptr;
  for (const duCoordinate_C& c : points) {
    last = last ? InsertWayPointAfter(project, line, duPoint_C(), c, nullptr, last, 0, false, vrkMeasures_S())
                : PrependWayPoint(project, line, duPoint_C(), c, nullptr, 0, false, vrkMeasures_S());
  }
}

// The page's "#rrggbb" as a Windows colour value (red in the low byte); the default route colour
// for anything else.
uint32_t PageColor(const utWString_C& text) {
  const std::u16string units(text.GetStr(), text.GetLength());
  const QString hex = QString::fromStdU16String(units);
  bool ok = false;
  // Takes one to six hex digits after the '#', so the value fits in 24 bits. If the shape is
  // wrong, ok keeps its false and the default colour is returned.
  const uint32_t rgb = hex.size() > 1 && hex.size() <= 7 && hex[0] == u'#' ? hex.mid(1).toUInt(&ok, 16) : 0;
  if (!ok) return LineProp_S().color;
  // Swaps the outer bytes and leaves green in place: "#1E90FF" is read as 0x1E90FF and returned as
  // 0xFF901E.
  return ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
}

// Null means no open project or no such object. Handlers that must tell the two apart ask
// ProjectOpen first. They cast the result by the type they passed in, so that type and the cast
// have to match.
vrkObj_C* FindObject(uint8_t type, int32_t id) {
  vrkProject_C* project = WorkspaceMgr::Instance().GetActiveProject();
  return project ? project->FindObject(type, id) : nullptr;
}

bool ProjectOpen() { return WorkspaceMgr::Instance().GetActiveProject() != nullptr; }

}  // namespace

// The names are the page's side of the contract and must match what its script sends. The array
// size is written out: with a larger number than there are entries, the rest would be null names
// and null handlers.
const CGMapView::Command CGMapView::kCommands[14] = {
    {u"mapMouseMove", &CGMapView::OnMapMouseMove},
    {u"userSelectObj", &CGMapView::OnSelectObj},
    {u"userAddPlacemark", &CGMapView::OnAddPlacemark},
    {u"userEditPlacemark", &CGMapView::OnEditPlacemark},
    {u"userMovePlacemark", &CGMapView::OnMovePlacemark},
    {u"userRemovePlacemark", &CGMapView::OnRemovePlacemark},
    {u"userAddLine", &CGMapView::OnAddLine},
    {u"userUpdateLine", &CGMapView::OnUpdateLine},
    {u"userEditLine", &CGMapView::OnEditLine},
    {u"userRemoveLine", &CGMapView::OnRemoveLine},
    {u"userAddRoute", &CGMapView::OnAddRoute},
    {u"userUpdateRoute", &CGMapView::OnUpdateRoute},
    {u"onInitGMap", &CGMapView::OnInitGMap},
    {u"ReloadGoogleMapPage", &CGMapView::OnReloadGoogleMapPage},
};

CGMapView::CGMapView(QWidget* owner) : m_owner(owner) {
  // Heights that were not at hand when a placemark was moved are filled in from here, once
  // elevation tiles arrive.
  DtedTileCache::Instance().WatchArrivals(&m_tileWatch, [this] { TakeArrivedHeights(); });
  // Both property prompts keep one contract: the record is overwritten only when the dialog is
  // accepted, and false means the caller must change nothing. The parent is looked up at each
  // call, since the web control can appear after this constructor has run.
  m_prompts.placeMark = [this](PlaceMarkProp_S& record) {
    CPlacemarkPropDlg dialog(record, DialogParent());
    if (dialog.exec() != QDialog::Accepted) return false;
    record = dialog.Record();
    return true;
  };
  m_prompts.line = [this](LineProp_S& record) {
    CLinePropDlg dialog(record, DialogParent());
    if (dialog.exec() != QDialog::Accepted) return false;
    record = dialog.Record();
    return true;
  };
  m_prompts.confirm = [this](const QString& text) { return PlannerAskDefaultNo(DialogParent(), text); };
  // The hub is given a raw pointer to this view, which is why the destructor has to unregister it.
  // The returned listener number also serves OnHubMessage to recognise the view's own messages.
  m_listener = GetPrjMsgHub().Register(&CGMapView::OnHubMessage, this);
}

CGMapView::~CGMapView() { GetPrjMsgHub().Unregister(m_listener); }

QWidget* CGMapView::Create(int32_t engine, QWidget* parent) {
  // A new engine shows no page yet. With the flag left set, WritePage would just call appReload in
  // an empty control.
  m_written = false;
  return oxWebBrowser::Create(engine, parent);
}

QWidget* CGMapView::DialogParent() const { return GetControl() ? GetControl() : m_owner; }

// Works in two ways: a page already shown is asked to reload itself by script, otherwise a new
// file is built and shown. Callers that need the page built afresh, for a new language for
// instance, clear m_written first.
void CGMapView::WritePage() {
  if (m_written) {
    Call(u"appReload");
    return;
  }
  // Override cursors are stacked, so this one needs its restore at the end of the function. An
  // early return added in between would leave the wait cursor on.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  MapPageSources_S sources;
  sources.engine = GetEngine();
  sources.productPath = MapProductPath(mgr.GetInstallFolder());
  sources.languageIndex = GetPageLanguageIndex();
  // Read at each writing, so a page built anew picks up the tile settings of that moment.
  const MapTileServer tiles = MapTileServer::FromSettings();
  sources.tileUrl = utWString_C(tiles.url.toStdU16String().c_str());
  sources.tileAttribution = utWString_C(tiles.attribution.toStdU16String().c_str());
  utWString_C folder = mgr.GetProjectFolder();
  // Without a project folder the page file goes to the product path instead.
  folder = folder.GetLength() == 0 ? sources.productPath : MapProductPath(folder);
  folder.Append(NextMapPageFileName());
  const QString path = Q(folder);
  // Only a written file can be shown; otherwise the next call tries again.
  if (ShowHtml(QString::fromStdU16String(MapPageText(sources)), path)) {
    m_written = true;
    // OnPageCommand compares against this path, so it changes only together with the page that is
    // really shown.
    m_pageFile = path;
  }
  QApplication::restoreOverrideCursor();
}

bool CGMapView::OnReloadPage() {
  m_written = false;
  WritePage();
  return true;
}

// Text that does not start with "cmd" is left to others, with handled untouched. A command is
// marked as handled before the page check: one that comes from another page is therefore used up
// but not run.
bool CGMapView::OnPageCommand(const QString& text, int32_t* handled) {
  const PageCommand_S command = SplitPageCommand(text.toStdU16String());
  if (command.lead != u"cmd") return false;
  if (handled) *handled = 1;
  if (!IsOwnPage(*this, m_pageFile)) return false;
  return RunPageCommand(*this, std::span<const Command>(kCommands), command.name, command.argument);
}

void CGMapView::Call(const char16_t* function, const QStringList& args) {
  // Without an engine the call is dropped, not queued. Nothing needs repeating later, because
  // onInitGMap sends the plan as a whole.
  if (HasEngine()) CallScript(QString::fromStdU16String(function), args);
}

// Two forms are in use: changes and additions pass the object with id 0, removals pass null and
// the id, because the object has already been taken out of the plan.
void CGMapView::BroadcastChange(int32_t kind, vrkObj_C* object, int32_t id) {
  utHubObjectChange_S change;
  change.kind = kind;
  change.object = object;
  change.id = id;
  Broadcast(kPrjHubObjectChanged, change);
}

void CGMapView::PlaceMarker() { Call(u"placeMarker"); }
void CGMapView::StartLine() { Call(u"startLine"); }
void CGMapView::StartRoute() { Call(u"startRoute"); }

void CGMapView::EditLine(CPlanRoute* route) {
  // The page knows a route by the id of its own line, also when the route has a second line along
  // the road.
  if (route && route->m_pLine) Call(u"onEditLine", {QString::number(route->m_pLine->GetID())});
}

void CGMapView::ShowPosition(double longitude, double latitude) {
  char lat[40], lon[40];
  // Fixed notation keeps small values free of an exponent; eight decimals of a degree are about a
  // millimetre on the ground. The page function takes latitude first, unlike this method.
  std::snprintf(lat, sizeof lat, "%.8f", latitude);
  std::snprintf(lon, sizeof lon, "%.8f", longitude);
  Call(u"onPosition", {QString::fromLatin1(lat), QString::fromLatin1(lon)});
}

void CGMapView::SendTotal() {
  if (!g_pCurrentPlanProject) return;
  // Raised before the call to ask for a fresh count, since objects may have come or gone since the
  // last numbering.
  g_pCurrentPlanProject->m_bRenumber = true;
  g_pCurrentPlanProject->NumberDevicePoints();
  Call(u"appSetTotalInsertNum", {QString::number(g_pCurrentPlanProject->m_nDevicePoints)});
}

// The order of the list is the parameter order of the page's add and update functions. The
// placemark must have its POI: it is used here unchecked, and the callers test it.
QStringList CGMapView::PlacemarkArgs(CPlaceMark* placeMark, const char16_t* photoFolder, bool china) {
  utWString_C text;
  placeMark->m_pPOI->WriteJsMarker(text, photoFolder, china, 0, nullptr);
  return {Q(text), QString::number(placeMark->GetTypeCode()),
          placeMark->m_pRoute ? QStringLiteral("true") : QStringLiteral("false"),
          Q(GetPlaceMarkDeviceLabel(placeMark, false))};
}

// Gives four arguments for a route along roads and three otherwise: the own line, the description,
// then "true" with the road line or "false" alone.
QStringList CGMapView::RouteArgs(CPlanRoute* route, bool china) {
  utWString_C own;
  route->m_pLine->WriteJsLine(own, china, false);
  QStringList args{Q(own), Q(route->GetDescription())};
  if (route->m_bAlongRoad && route->m_pAlongRoadLine) {
    utWString_C along;
    route->m_pAlongRoadLine->WriteJsLine(along, china, false);
    args << QStringLiteral("true") << Q(along);
  } else {
    args << QStringLiteral("false");
  }
  return args;
}

void CGMapView::SendPlacemark(const char16_t* function, CPlaceMark* placeMark, const char16_t* photoFolder) {
  // Null is an ordinary input here: HubMessage passes on the result of FindPlaceMark without
  // looking at it.
  if (!placeMark || !placeMark->m_pPOI) return;
  Call(function, PlacemarkArgs(placeMark, photoFolder, CRegistrySetting::g_GetUseChinaGoogleMap()));
  SendTotal();
}

void CGMapView::AddPlacemarkToPage(CPlaceMark* placeMark) {
  SendPlacemark(u"appAddPlacemark", placeMark, u"");
}

void CGMapView::UpdatePlacemarkOnPage(CPlaceMark* placeMark) {
  // Kept in a local so that the pointer handed to SendPlacemark stays valid for the whole call.
  // Adding a placemark passes an empty folder instead.
  const std::u16string folder = CPhotoManager::GetInstance().GetWorkFolder();
  SendPlacemark(u"appUpdatePlacemark", placeMark, folder.c_str());
}

void CGMapView::SendRoute(const char16_t* function, CPlanRoute* route) {
  if (!route || !route->m_pLine) return;
  Call(function, RouteArgs(route, CRegistrySetting::g_GetUseChinaGoogleMap()));
  SendTotal();
}

void CGMapView::AddRouteToPage(CPlanRoute* route) { SendRoute(u"appAddRouteLine", route); }
void CGMapView::UpdateRouteOnPage(CPlanRoute* route) { SendRoute(u"appUpdateRouteLine", route); }

// Takes an id rather than an object, because RemovePlacemark calls it after the placemark has left
// the plan.
void CGMapView::RemovePlacemarkFromPage(int32_t id) {
  if (!ProjectOpen()) return;
  Call(u"appRemovePlacemark", {QString::number(id)});
  SendTotal();
}

void CGMapView::RemoveRouteFromPage(int32_t id) {
  if (!ProjectOpen()) return;
  Call(u"appRemoveRouteLine", {QString::number(id)});
  SendTotal();
}

void CGMapView::SelectPlacemarkOnPage(vrkPOI_C* poi) {
  if (poi && ProjectOpen())
    Call(u"appSelectPlacemark", {QString::number(kPoiType), QString::number(poi->GetID())});
}

void CGMapView::SelectRouteOnPage(vrkLine_C* line) {
  if (line && ProjectOpen())
    Call(u"appSelectRouteLine", {QString::number(kLineType), QString::number(line->GetID())});
}

void CGMapView::UpdateMappingTable() {
  if (g_pCurrentPlanProject)
    Call(u"appUpdateMappingTable", {Q(PlanMappingTableJson(*g_pCurrentPlanProject))});
}

// Fills a record, lets the prompt edit it and writes back name, category, description and route.
// Position and altitude are there to be shown and are not taken back. The page is updated
// directly, as the view skips its own hub messages.
void CGMapView::EditPlacemarkProperties(CPlaceMark* placeMark) {
  if (!placeMark || !placeMark->m_pPOI) return;
  PlaceMarkProp_S record;
  record.name = placeMark->GetName();
  record.category = placeMark->GetTypeCode();
  const duCoordinate_C c = vrkPOI::GetCoordinate(placeMark->m_pPOI);
  record.latitude = c.GetLat();
  record.longitude = c.GetLon();
  // The height the file gave, where the elevation tiles have none.
  record.altitude = c.GetAlt();
  record.description = placeMark->GetDescription();
  record.route = placeMark->m_pRoute;
  if (!m_prompts.placeMark(record)) return;
  placeMark->SetName(record.name);
  placeMark->SetTypeCode(record.category);
  placeMark->SetDescription(record.description);
  placeMark->SetRoute(record.route);
  UpdatePlacemarkOnPage(placeMark);
  BroadcastChange(kPlanObjectChanged, placeMark->m_pPOI, 0);
  UpdateMappingTable();
}

void CGMapView::EditRouteProperties(CPlanRoute* route) {
  if (!route || !route->m_pLine) return;
  LineProp_S record;
  record.name = route->GetName();
  vrkVStyle_C* style = vrkLine::GetStyle(route->m_pLine);
  // A line may have no style. The record then keeps its default colour and a width of 1, and the
  // chosen colour is not written back.
  if (style) {
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    vrkVStyle::GetFillColor(style, red, green, blue, alpha);
    record.color = red | (green << 8) | (blue << 16);
  }
  record.width = style ? style->width : 1;
  record.distance = vrkLine::GetTotalDistance(route->m_pLine);
  record.description = route->GetDescription();
  if (!m_prompts.line(record)) return;
  route->SetName(record.name);
  if (style)
    vrkVStyle::SetFillColor(style, record.color & 0xFF, (record.color >> 8) & 0xFF,
                            (record.color >> 16) & 0xFF, 255);
  route->SetLineWidth(record.width);
  route->SetDescription(record.description);
  UpdateRouteOnPage(route);
  BroadcastChange(kPlanObjectChanged, route->m_pLine, 0);
  UpdateMappingTable();
}

void CGMapView::RemovePlacemark(CPlaceMark* placeMark) {
  if (!placeMark || !placeMark->m_pPOI || !HasEngine()) return;
  if (!m_prompts.confirm(LangQString(DeleteQuestionText(IDS_REMOVE_PLACEMARK_ASK, {placeMark->GetName()})))) return;
  // Read before the removal, since the placemark is not touched again after it; the page and the
  // hub get just this number.
  const int32_t id = placeMark->m_pPOI->GetID();
  // The placemark's own project comes first, and the current one stands in if none is set.
  CPlanProject* project = placeMark->m_pProject ? placeMark->m_pProject : g_pCurrentPlanProject;
  if (project) project->RemovePlaceMark(placeMark);
  RemovePlacemarkFromPage(id);
  BroadcastChange(kPlanPlaceMarkRemoved, nullptr, id);
  UpdateMappingTable();
}

// Follows the same order as RemovePlacemark: ask, note the id, remove from the plan, then tell the
// page, the hub and the mapping table.
void CGMapView::RemoveRoute(CPlanRoute* route) {
  if (!route || !route->m_pLine || !HasEngine()) return;
  if (!m_prompts.confirm(LangQString(DeleteQuestionText(IDS_REMOVE_LINE_ASK, {route->GetName()})))) return;
  const int32_t id = route->m_pLine->GetID();
  CPlanProject* project = route->m_pProject ? route->m_pProject : g_pCurrentPlanProject;
  if (project) project->RemoveRoute(route);
  RemoveRouteFromPage(id);
  BroadcastChange(kPlanRouteRemovedOrRenamed, nullptr, id);
  UpdateMappingTable();
}

bool CGMapView::OnMapMouseMove(const utJsonValue_C& arg) {
  const duCoordinate_C c = FromPage(Number(arg, u"Lat"), Number(arg, u"Lng"));
  if (!m_locationPane) return true;
  const bool degrees = CRegistrySetting::g_GetLatLongUnit() != 0;
  // \xb0 is the degree sign in Latin-1, which is why the results are read with fromLatin1 below. A
  // hex digit placed right after it would become part of the escape.
  const utAString_C pattern(degrees ? "%c\xb0" : "%D\xb0%M'%S\"%H");
  duGeoAngle_C lat(c.GetLat(), duGeoAngle_C::kLatitude, pattern);
  duGeoAngle_C lon(c.GetLon(), duGeoAngle_C::kLongitude, pattern);
  const QString text = LangText(IDS_LATITUDE) + u' ' + QString::fromLatin1(lat.GetText().GetStr()) +
                       QStringLiteral(" \t ") + LangText(IDS_LONGITUDE) + u' ' +
                       QString::fromLatin1(lon.GetText().GetStr()) + QStringLiteral("            ");
  m_locationPane->setText(text);
  m_locationPane->adjustSize();
  return true;
}

bool CGMapView::OnSelectObj(const utJsonValue_C& arg) {
  if (!ProjectOpen()) return false;
  const int32_t type = Integer(arg, u"Type");
  vrkObj_C* object = FindObject(static_cast<uint8_t>(type), Integer(arg, u"Id"));
  // The object may have gone since the page drew it; the command then counts as done.
  if (!object) return true;
  // The project found the object by its type code.
  if (type == kPoiType) Broadcast(kHubPlaceMarkSelected, PlanPlaceMarkPick_S{static_cast<vrkPOI_C*>(object), 1});
  if (type == kLineType) Broadcast(kHubRouteSelected, PlanRoutePick_S{static_cast<vrkLine_C*>(object), 1});
  return true;
}

bool CGMapView::OnAddPlacemark(const utJsonValue_C& arg) {
  PlaceMarkProp_S record;
  // "OnLine" carries the id of the line the placemark was put on, and its presence alone decides
  // whether a route is looked up. Without it the record keeps its default route.
  if (Member(arg, u"OnLine")) {
    if (!ProjectOpen()) return false;
    record.route = FindPlanRoute(static_cast<vrkLine_C*>(FindObject(kLineType, Integer(arg, u"OnLine"))));
  }
  const utWString_C name = Text(arg, u"Name");
  record.name = name.GetLength() ? name : utWString_C(u"My Placemark");
  const duCoordinate_C c = FromPage(Number(arg, u"Lat"), Number(arg, u"Lng"));
  record.latitude = c.GetLat();
  record.longitude = c.GetLon();
  record.description = Text(arg, u"Description");
  // Cancelling is a normal outcome and returns true; false is kept for a command that could not be
  // carried out.
  if (!m_prompts.placeMark(record)) return true;
  if (!g_pCurrentPlanProject) return false;
  CPlaceMark* placeMark = g_pCurrentPlanProject->AddPlaceMark(record.name, record.route, record.latitude,
                                                              record.longitude, record.altitude);
  if (!placeMark) return false;
  placeMark->SetTypeCode(record.category);
  placeMark->SetDescription(record.description);
  AddPlacemarkToPage(placeMark);
  BroadcastChange(kPlanPlaceMarkAdded, placeMark->m_pPOI, 0);
  UpdateMappingTable();
  return true;
}

bool CGMapView::OnEditPlacemark(const utJsonValue_C& arg) {
  if (!ProjectOpen()) return false;
  auto* poi = static_cast<vrkPOI_C*>(FindObject(kPoiType, Integer(arg, u"Id")));
  if (!poi) return true;
  // A POI can exist without a placemark of the plan behind it. That returns false, while an id
  // that is no longer found returns true.
  CPlaceMark* placeMark = FindPlaceMark(poi);
  if (!placeMark) return false;
  EditPlacemarkProperties(placeMark);
  return true;
}

bool CGMapView::OnMovePlacemark(const utJsonValue_C& arg) {
  if (!ProjectOpen()) return false;
  auto* poi = static_cast<vrkPOI_C*>(FindObject(kPoiType, Integer(arg, u"Id")));
  if (!poi) return true;
  const duCoordinate_C shown = FromPage(Number(arg, u"Lat"), Number(arg, u"Lng"));
  // The old place's height is not the new one's: none until the ground's is known.
  vrkPOI::SetCoordinate(poi, duCoordinate_C(shown.GetLon(), shown.GetLat(), kUnsetCoordinate));
  const int32_t id = Integer(arg, u"Id");
  // A second move replaces the first: the old entry goes before the new place is tried, so no
  // height is still awaited for a place already left.
  m_movedWithoutHeight.erase(id);
  if (!TakeGroundHeight(poi)) {
    // Read back from the object instead of reusing the value set above, because TakeArrivedHeights
    // compares these numbers exactly with what the object holds.
    const duCoordinate_C at = vrkPOI::GetCoordinate(poi);
    m_movedWithoutHeight[id] = {at.GetLon(), at.GetLat()};
  }
  BroadcastChange(kPlanObjectChanged, poi, 0);
  return true;
}

bool CGMapView::TakeGroundHeight(vrkPOI_C* poi) {
  const duCoordinate_C c = vrkPOI::GetCoordinate(poi);
  int32_t metres = 0;
  // On a miss the coordinate stays as it is. The caller learns from false that the height is still
  // to come.
  if (!DtedTileCache::Instance().FindElevation(c.GetLat(), c.GetLon(), metres)) return false;
  vrkPOI::SetCoordinate(poi, duCoordinate_C(c.GetLon(), c.GetLat(), metres));
  return true;
}

// Goes through the placemarks moved without a height. An entry is dropped if its placemark is gone
// or lies elsewhere by now, kept if the elevation is still unknown, and otherwise fulfilled,
// announced and erased.
void CGMapView::TakeArrivedHeights() {
  for (auto it = m_movedWithoutHeight.begin(); it != m_movedWithoutHeight.end();) {
    auto* poi = static_cast<vrkPOI_C*>(FindObject(kPoiType, it->first));
    if (poi) {
      const duCoordinate_C c = vrkPOI::GetCoordinate(poi);
      // Any difference in position means the entry belongs to an earlier place. Clearing poi sends
      // it to the erase below without a broadcast.
      if (c.GetLon() != it->second.first || c.GetLat() != it->second.second) poi = nullptr;
    }
    if (poi && !TakeGroundHeight(poi)) {
      ++it;
      continue;
    }
    if (poi) BroadcastChange(kPlanObjectChanged, poi, 0);
    // erase returns the next entry; using the old iterator after it would be undefined.
    it = m_movedWithoutHeight.erase(it);
  }
}

bool CGMapView::OnRemovePlacemark(const utJsonValue_C& arg) {
  if (!ProjectOpen()) return true;
  auto* poi = static_cast<vrkPOI_C*>(FindObject(kPoiType, Integer(arg, u"Id")));
  if (poi) {
    CPlaceMark* placeMark = FindPlaceMark(poi);
    if (!placeMark) return true;
    RemovePlacemark(placeMark);
  }
  // Also reached when the id was not found or the user declined, so the page gets a current table
  // in those cases too.
  UpdateMappingTable();
  return true;
}

// Makes the route and copies name, colour, width and description from the record. It has no points
// yet: the caller fills its lines with ReplacePoints before the page gets to see it.
CPlanRoute* CGMapView::CreateRoute(bool alongRoad, const LineProp_S& record) {
  if (!g_pCurrentPlanProject) return nullptr;
  CPlanRoute* route = g_pCurrentPlanProject->CreateRoute(alongRoad);
  if (!route) return nullptr;
  route->SetName(record.name);
  if (vrkVStyle_C* style = route->m_pLine ? vrkLine::GetStyle(route->m_pLine) : nullptr)
    vrkVStyle::SetFillColor(style, record.color & 0xFF, (record.color >> 8) & 0xFF,
                            (record.color >> 16) & 0xFF, 255);
  route->SetLineWidth(record.width);
  route->SetDescription(record.description);
  return route;
}

bool CGMapView::OnAddLine(const utJsonValue_C& arg) {
  LineProp_S record;
  record.name = utWString_C(u"My Line");
  record.color = PageColor(Text(arg, u"Color"));
  record.opacity = Number(arg, u"Opacity");
  record.width = Integer(arg, u"Width");
  const std::vector<duCoordinate_C> points = Points(arg, u"PntAry");
  // Measured from the page's points, as the dialog shows the length before any line exists.
  record.distance = PathKm(points);
  if (!m_prompts.line(record)) return true;
  // The open project is checked before anything is made.
  if (!ProjectOpen()) return false;
  CPlanRoute* route = CreateRoute(false, record);
  if (!route) return false;
  // The points must be in place before AddRouteToPage, which writes the line out as it stands at
  // that moment.
  ReplacePoints(route->m_pLine, points);
  AddRouteToPage(route);
  BroadcastChange(kPlanRouteAdded, route->m_pLine, 0);
  UpdateMappingTable();
  return true;
}

bool CGMapView::OnUpdateLine(const utJsonValue_C& arg) {
  if (!ProjectOpen()) return false;
  auto* line = static_cast<vrkLine_C*>(FindObject(kLineType, Integer(arg, u"Id")));
  // The line is gone from the plan: the page still gets a current mapping table, and the command
  // counts as done.
  if (!line) {
    UpdateMappingTable();
    return true;
  }
  CPlanRoute* route = FindPlanRoute(line);
  if (!route) return false;
  TakeEditedPoints(route->m_pLine, arg, u"PntAry");
  // Sends the line back as the plan now holds it, so the page shows the stored result and not just
  // its own drawing.
  UpdateRouteOnPage(route);
  BroadcastChange(kPlanObjectChanged, route->m_pLine, 0);
  UpdateMappingTable();
  return true;
}

bool CGMapView::OnEditLine(const utJsonValue_C& arg) {
  if (!ProjectOpen()) return false;
  auto* line = static_cast<vrkLine_C*>(FindObject(kLineType, Integer(arg, u"Id")));
  if (!line) return true;
  CPlanRoute* route = FindPlanRoute(line);
  if (!route) return false;
  EditRouteProperties(route);
  return true;
}

// Returns true on each path: with no project, line or route there is nothing left to remove.
bool CGMapView::OnRemoveLine(const utJsonValue_C& arg) {
  if (!ProjectOpen()) return true;
  auto* line = static_cast<vrkLine_C*>(FindObject(kLineType, Integer(arg, u"Id")));
  if (!line) return true;
  if (CPlanRoute* route = FindPlanRoute(line)) RemoveRoute(route);
  return true;
}

bool CGMapView::OnAddRoute(const utJsonValue_C& arg) {
  // The page sends two lists: "PntAry" is the path along the road and "WayPointAry" the points
  // that span it. They go to the route's along-road line and to its own line.
  const std::vector<duCoordinate_C> along = Points(arg, u"PntAry");
  const std::vector<duCoordinate_C> placed = Points(arg, u"WayPointAry");
  LineProp_S record;
  record.name = utWString_C(u"My Route");
  // 8388608 is 0x800000. With red in the low byte, as CreateRoute reads it, that is red 0, green 0
  // and blue 128.
  record.color = 8388608;
  record.opacity = 0.7;
  record.width = 3;
  // The route's length is that of the line it follows.
  record.distance = PathKm(along.empty() ? placed : along);
  if (!m_prompts.line(record)) return true;
  if (!ProjectOpen()) return false;
  CPlanRoute* route = CreateRoute(true, record);
  if (!route) return false;
  ReplacePoints(route->m_pLine, placed);
  if (route->m_bAlongRoad) ReplacePoints(route->m_pAlongRoadLine, along);
  AddRouteToPage(route);
  BroadcastChange(kPlanRouteAdded, route->m_pLine, 0);
  return true;
}

bool CGMapView::OnUpdateRoute(const utJsonValue_C& arg) {
  if (!ProjectOpen()) return false;
  auto* line = static_cast<vrkLine_C*>(FindObject(kLineType, Integer(arg, u"Id")));
  if (!line) return true;
  CPlanRoute* route = FindPlanRoute(line);
  if (!route) return false;
  // Not as in OnUpdateLine: for a route the own line takes "WayPointAry", and "PntAry" belongs to
  // the along-road line.
  TakeEditedPoints(route->m_pLine, arg, u"WayPointAry");
  if (route->m_pAlongRoadLine) {
    TakeEditedPoints(route->m_pAlongRoadLine, arg, u"PntAry");
    // Has to follow the edit, as the levels depend on the points the line now has.
    vrkLine::ComputeDisplayLevels(route->m_pAlongRoadLine, 0);
  }
  UpdateRouteOnPage(route);
  BroadcastChange(kPlanObjectChanged, route->m_pLine, 0);
  return true;
}

bool CGMapView::OnInitGMap(const utJsonValue_C&) {
  Call(u"appDisableAddRouteCmd");
  CPlanProject* project = g_pCurrentPlanProject;
  if (!project) return true;
  // A large plan takes the page seconds to draw: the wait cursor shows until the page has run
  // every call below (or is gone).
  auto wait = std::make_shared<WaitCursor>();
  // Sorting comes before the numbering and before the loop that sends the placemarks.
  if (project->m_bSortPlaceMarks) project->SortPlaceMarks();
  // One renumbering for the whole plan; every object's call still carries the total.
  project->m_bRenumber = true;
  project->NumberDevicePoints();
  const QStringList total{QString::number(project->m_nDevicePoints)};
  // The setting is read from the store: once for all objects.
  const bool china = CRegistrySetting::g_GetUseChinaGoogleMap();
  {
    // The whole plan reaches the page as one script rather than two per object.
    const ScriptBatch batch(*this);
    for (const auto& placeMark : project->m_placeMarks) {
      // PlacemarkArgs uses the POI unchecked, so a placemark without one is skipped here; the
      // route loop does the same for a missing line.
      if (!placeMark->m_pPOI) continue;
      Call(u"appAddPlacemark", PlacemarkArgs(placeMark.get(), u"", china));
      Call(u"appSetTotalInsertNum", total);
    }
    for (const auto& route : project->m_routes) {
      if (!route->m_pLine) continue;
      Call(u"appAddRouteLine", RouteArgs(route.get(), china));
      Call(u"appSetTotalInsertNum", total);
    }
    // Sent once more outside the loops, so that a plan without objects also sets its total.
    Call(u"appSetTotalInsertNum", total);
    UpdateMappingTable();
    // Comes last, when the objects it has to fit are already on the page.
    Call(u"appFitAllObject");
  }
  // The small script goes in after the plan's batch, so its answer tells that the page has got
  // through it. The callback holds a share of the wait cursor, which outlives this function that
  // way; if no script is run, the local share is the last one and the cursor ends on return.
  if (auto* page = qobject_cast<CWebBrowser2*>(GetControl()); page && HasEngine())
    page->RunScript(QStringLiteral("true"), [wait](const QVariant&) mutable { wait.reset(); });
  return true;
}

bool CGMapView::OnReloadGoogleMapPage(const utJsonValue_C&) {
  m_written = false;
  WritePage();
  return true;
}

// The hub calls a plain function, so the view comes back through the user pointer. Messages sent
// under its own listener number are skipped: the method that sent them has already dealt with the
// page, and echoing them would repeat the work.
int32_t CGMapView::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  auto* view = static_cast<CGMapView*>(user);
  if (sender != view->m_listener) view->HubMessage(code, param);
  return 0;
}

void CGMapView::HubMessage(int32_t code, utHubParam_C param) {
  switch (code) {
    case kHubPlaceMarkSelected:
      SelectPlacemarkOnPage(param.Read(kHubPlaceMarkSelected).poi);
      break;
    case kHubRouteSelected:
      SelectRouteOnPage(param.Read(kHubRouteSelected).line);
      break;
    case kPrjHubObjectChanged: {
      const utHubObjectChange_S change = param.Read(kPrjHubObjectChanged);
      // Only changes to existing objects are passed to the page here. Other kinds, and a change
      // without an object, are ignored.
      if (change.kind != kPlanObjectChanged || !change.object) break;
      // The type code decides which cast is valid, so it is tested before the object is treated as
      // a POI or a line.
      if (change.object->GetTypeCode() == kPoiType)
        UpdatePlacemarkOnPage(FindPlaceMark(static_cast<vrkPOI_C*>(change.object)));
      else if (change.object->GetTypeCode() == kLineType)
        UpdateRouteOnPage(FindPlanRoute(static_cast<vrkLine_C*>(change.object)));
      break;
    }
    case kHubShowPosition: {
      const utHubPosition_S position = param.Read(kHubShowPosition);
      duCoordinate_C c(position.longitude, position.latitude, 0.0);
      // The opposite direction of FromPage: a position in plan coordinates gets the offset before
      // the page shows it.
      if (CRegistrySetting::g_GetUseChinaGoogleMap()) c = ApplyChinaOffset(c);
      ShowPosition(c.GetLon(), c.GetLat());
      break;
    }
    case kHubLanguageChanged:
      // The page is built for one language index, so appReload would keep the old language;
      // clearing the flag makes WritePage build a new file.
      m_written = false;
      WritePage();
      break;
    default:
      break;
  }
}
