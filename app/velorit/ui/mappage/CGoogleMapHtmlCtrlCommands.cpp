// The page commands and hub reactions of CGoogleMapHtmlCtrl.
#include <QApplication>

#include <cstdio>

#include "velorit/ui/mappage/CGoogleMapHtmlCtrl.h"
#include "CPhotoManager.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/CSportTrack.h"
#include "LangText.h"
#include "velorit/ui/mappage/MapLocationText.h"
#include "velorit/ui/mappage/MapPageHosts.h"
#include "velorit/ui/mappage/MapPageOptions.h"
#include "velorit/MapPageStrings.h"
#include "MapZoomModel.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/UnitSettings.h"
#include "velorit/VeloritHubCodes.h"
#include "DeleteQuestion.h"
#include "duChinaOffset.h"
#include "duGeoAngle.h"
#include "duUnits.h"
#include "utAString.h"
#include "utJsonValue.h"
#include "vrkLineOps.h"
#include "vrkObj.h"

namespace {

using Tokens = MapPageTokens_S;
// The type code that marks an object as a line. HubMessage compares it before its static_cast to
// vrkLine_C, which checks nothing itself.
constexpr uint8_t kLineTypeCode = 11;

// Eight decimals of a degree are about a millimetre on the ground, and the fixed form never yields
// an exponent: 45.5 becomes "45.50000000".
QString Fixed8(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.8f", value);
  return QString::fromLatin1(text);
}

QString Q(const utWString_C& text) { return QString::fromStdU16String(text.GetStr()); }

// The texts as the page's array text "[a,b,...]", copied once: a track's text runs to megabytes.
QString ListText(const std::vector<utWString_C>& texts) {
  // Two brackets and one comma for each text, which is one more than needed unless the list is
  // empty: three texts of 10 characters reserve 35 and fill 34.
  qsizetype length = 2 + static_cast<qsizetype>(texts.size());
  for (const utWString_C& text : texts) length += text.GetLength();
  QString list;
  list.reserve(length);
  list += u'[';
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) list += u',';
    list += QStringView(texts[i].GetStr(), texts[i].GetLength());
  }
  list += u']';
  return list;
}

// A coordinate as the page sends it, read free-form.
double Angle(const QString& text, int32_t kind) {
  duGeoAngle_C angle(kind);
  angle.SetText(utAString_C(text.toLatin1().constData()), utAString_C(""), kind);
  return angle.GetDegrees();
}

double Latitude(const QString& text) { return Angle(text, duGeoAngle_C::kLatitude); }
double Longitude(const QString& text) { return Angle(text, duGeoAngle_C::kLongitude); }

// The page receives these spellings in the "type" field that AddLapPointToPage sends. An unknown
// type gives an empty text.
const char16_t* LapTypeName(int32_t type) {
  switch (type) {
    case 0: return u"EStartFinishPoint";
    case 1: return u"EStartPoint";
    case 2: return u"EFinishPoint";
    case 3: return u"ESplitPoint";
    default: return u"";
  }
}

// Type 0 and unknown types share the start/finish name, unlike in LapTypeName, where an unknown
// type has no name.
uint32_t LapPointNameId(int32_t type) {
  switch (type) {
    case 1: return IDS_LAP_START;
    case 2: return IDS_LAP_FINISH;
    case 3: return IDS_LAP_SPLIT;
    default: return IDS_LAP_START_FINISH;
  }
}

std::unique_ptr<utJsonValue_C> Text(const QString& text) {
  return std::make_unique<utJsonValue_C>(utWString_C(text.toStdU16String().c_str()));
}

// The time counts units of 100 nanoseconds, so ten million make a second. Whole days drop out
// through the remainder by 24: 900,000,000,000 units are 90,000 seconds or 25 hours and give
// "01:00:00".
QString ClockText(int64_t fileTime) {
  const int64_t seconds = fileTime / 10000000;
  char text[32];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
  return QString::fromLatin1(text);
}

QString WithUnit(const utWString_C& number, const utWString_C& unit) { return Q(number) + u' ' + Q(unit); }

// Text that is no number reads as id 0, and the dynamic_cast turns an object of another kind into
// null, so callers have to check for null only.
CSportLapPoint* LapPointOfId(const QString& text) {
  return dynamic_cast<CSportLapPoint*>(CSportValueObj::FromPOI(text.toInt()));
}

bool ChinaMap() { return CRegistrySetting::g_GetUseChinaGoogleMap(); }

}  // namespace

// Each row ties a command name to its token count and handler. The handlers index the tokens
// without a check, so the count has to cover the highest index they read: OnMoveLapPoint reads
// tokens[4] and needs at least five. Arguments start at tokens[2]. The array size also stands in
// the class declaration, so a new row changes both places.
const MapPageCommandRow_S<CGoogleMapHtmlCtrl::Handler> CGoogleMapHtmlCtrl::kCommands[20] = {
    {u"mapMouseMove", {Tokens::kExactly, 4}, &CGoogleMapHtmlCtrl::OnMapMouseMove},
    {u"mapTypeChanged", {Tokens::kExactly, 3}, &CGoogleMapHtmlCtrl::OnMapTypeChanged},
    {u"onSelectPOI", {Tokens::kExactly, 4}, &CGoogleMapHtmlCtrl::OnIgnored},
    {u"wndZoomTo", {Tokens::kExactly, 5}, &CGoogleMapHtmlCtrl::OnWndZoomTo},
    {u"RefreshStatus", {Tokens::kExactly, 8}, &CGoogleMapHtmlCtrl::OnRefresh},
    {u"ReloadGoogleMapPage", {Tokens::kExactly, 2}, &CGoogleMapHtmlCtrl::OnRefresh},
    {u"POIProperyEdit", {Tokens::kExactly, 3}, &CGoogleMapHtmlCtrl::OnIgnored},
    {u"DestProperyEdit", {Tokens::kExactly, 3}, &CGoogleMapHtmlCtrl::OnIgnored},
    {u"UserAddPOI", {Tokens::kAny, 0}, &CGoogleMapHtmlCtrl::OnIgnored},
    {u"UserAddDest", {Tokens::kAny, 0}, &CGoogleMapHtmlCtrl::OnIgnored},
    {u"POISaveAsTarget", {Tokens::kExactly, 3}, &CGoogleMapHtmlCtrl::OnIgnored},
    {u"onInitLayout", {Tokens::kExactly, 2}, &CGoogleMapHtmlCtrl::OnIgnored},
    {u"onAfterInitGData", {Tokens::kExactly, 2}, &CGoogleMapHtmlCtrl::OnAfterInitGData},
    {u"MapEditor", {Tokens::kExactly, 2}, &CGoogleMapHtmlCtrl::OnMapEditor},
    // The lap point commands read their arguments; shorter ones are refused.
    {u"LapAnalysisAddStartFinishPnt", {Tokens::kAtLeast, 4}, &CGoogleMapHtmlCtrl::OnAddStartFinishPoint},
    {u"LapAnalysisAddSplitPnt", {Tokens::kAtLeast, 4}, &CGoogleMapHtmlCtrl::OnAddSplitPoint},
    {u"LapAnalysisMoveLapPnt", {Tokens::kAtLeast, 5}, &CGoogleMapHtmlCtrl::OnMoveLapPoint},
    {u"LapAnalysisRemoveLapPnt", {Tokens::kAtLeast, 3}, &CGoogleMapHtmlCtrl::OnRemoveLapPoint},
    {u"ShowOfflineMap", {Tokens::kAny, 0}, &CGoogleMapHtmlCtrl::OnShowOfflineMap},
    {u"GenerateData", {Tokens::kAny, 0}, &CGoogleMapHtmlCtrl::OnGenerateData},
};

// cancel becomes 1 as soon as the text splits as a page command, before the table is searched. An
// unknown command or a wrong token count is therefore cancelled too, although the result is false.
// Text that is no page command leaves cancel untouched.
bool CGoogleMapHtmlCtrl::OnPageCommand(const QString& text, int32_t* cancel) {
  const std::optional<QStringList> tokens = SplitMapPageCommand(text);
  if (!tokens) return false;
  if (cancel) *cancel = 1;
  const auto* row = FindMapPageCommand(std::span<const MapPageCommandRow_S<Handler>>(kCommands), *tokens);
  if (!row) return false;
  (this->*row->handler)(*tokens);
  return true;
}

// Commands routed here count as handled, so OnPageCommand returns true for them; without their
// rows it would return false.
void CGoogleMapHtmlCtrl::OnIgnored(const QStringList&) {}

void CGoogleMapHtmlCtrl::OnMapMouseMove(const QStringList& tokens) {
  // The page sends the latitude first, while the coordinate takes the longitude first, hence the
  // crossed indexes.
  duCoordinate_C point(Longitude(tokens[3]), Latitude(tokens[2]), 0.0);
  // With the China map on, the page's positions carry the offset, so it is taken off before the
  // position is shown as text.
  if (ChinaMap()) point = RemoveChinaOffset(point);
  const auto& setText = MapPageHosts::Get().setLocationText;
  if (!setText) return;
  const UnitSettings_S* units = GetUnitSettings();
  setText(MapLocationText(point.GetLat(), point.GetLon(), units ? units->latLongUnit : 0));
}

// Any map type other than "Earth" switches the earth view off.
void CGoogleMapHtmlCtrl::OnMapTypeChanged(const QStringList& tokens) {
  if (const auto& setEarthView = MapPageHosts::Get().setEarthView) setEarthView(tokens[2] == QLatin1String("Earth"));
}

void CGoogleMapHtmlCtrl::OnWndZoomTo(const QStringList& tokens) {
  if (!m_syncZoom) return;
  utHubMapView_S view;
  view.zoom = tokens[4].toInt();
  view.latitude = Latitude(tokens[2]);
  view.longitude = Longitude(tokens[3]);
  // The control names itself as the sender, so OnHubMessage skips this message here and the map
  // does not react to its own zoom.
  GetAppMsgHub().Broadcast(m_hubListenerId, kAppHubMapViewMoved, view);
}

// m_loaded is left as it is, so a loaded page only reloads its data, while a page that has not
// reported back yet is written anew.
void CGoogleMapHtmlCtrl::OnRefresh(const QStringList&) { ShowObject(m_currentTrack); }

void CGoogleMapHtmlCtrl::OnAfterInitGData(const QStringList&) {
  // Markers that the hub reported before the page was ready are still held in m_markers and go out
  // now.
  if (m_enableGraphMarker && m_markersValid) UpdateMarkers();
  const std::vector<CSportLapPoint*>& lapPoints = CSportDB::Instance().GetLapPoints();
  if (m_enableLapAnalysis)
    for (CSportLapPoint* lapPoint : lapPoints) AddLapPointToPage(lapPoint);
  if (m_enableSkiLapAnalysis)
    for (CSportLapPoint* lapPoint : lapPoints) AddLapPointToPage(lapPoint);
  // From here on ZoomToFromApp lets its calls through and WritePage reloads the data instead of
  // exporting a file.
  m_loaded = true;
}

void CGoogleMapHtmlCtrl::OnMapEditor(const QStringList&) {
  const auto& runMapEditor = MapPageHosts::Get().runMapEditor;
  if (!m_enableEditMap || !m_currentTrack || !runMapEditor) return;
  // No wait cursor: the editor's own map shows its edit cursors.
  runMapEditor(m_currentTrack, QApplication::activeWindow());
}

void CGoogleMapHtmlCtrl::OnAddStartFinishPoint(const QStringList& tokens) {
  const auto& choose = MapPageHosts::Get().chooseLapPoint;
  if (!choose) return;
  // The clicked position is only the chooser's starting value; type and position are taken from
  // its answer. Without an answer nothing is created.
  const std::optional<MapPageHosts::LapPointChoice> choice =
      choose(Latitude(tokens[2]), Longitude(tokens[3]), QApplication::activeWindow());
  if (!choice) return;
  CSportLapPoint* lapPoint = CSportDB::Instance().NewLapPoint(
      choice->type, LoadLangString(LapPointNameId(choice->type)), choice->latitude, choice->longitude);
  if (!lapPoint) return;
  AddLapPointToPage(lapPoint);
  MapPageHosts::Get().StoreConfirmed(QApplication::activeWindow());
}

void CGoogleMapHtmlCtrl::OnAddSplitPoint(const QStringList& tokens) {
  // Type 3 is the split point, as in LapTypeName. The type is fixed, so no chooser is asked and
  // the clicked position is used directly.
  CSportLapPoint* lapPoint = CSportDB::Instance().NewLapPoint(3, LoadLangString(IDS_LAP_SPLIT),
                                                              Latitude(tokens[2]), Longitude(tokens[3]));
  if (!lapPoint) return;
  AddLapPointToPage(lapPoint);
  MapPageHosts::Get().StoreConfirmed(QApplication::activeWindow());
}

void CGoogleMapHtmlCtrl::OnMoveLapPoint(const QStringList& tokens) {
  CSportLapPoint* lapPoint = LapPointOfId(tokens[2]);
  if (!lapPoint) return;
  const double latitude = Latitude(tokens[3]);
  const double longitude = Longitude(tokens[4]);
  // The object is moved first and then the page is told, with the id as a number and the
  // coordinates as text, the same form that AddLapPointToPage uses.
  lapPoint->SetLatLon(latitude, longitude);
  utJsonValue_C update(utJsonValue_C::TypeObject);
  update.ObjectSet(u"id", std::make_unique<utJsonValue_C>(static_cast<int>(lapPoint->GetID())));
  update.ObjectSet(u"lat", Text(Fixed8(latitude)));
  update.ObjectSet(u"lng", Text(Fixed8(longitude)));
  Call(u"appUpdateLapPoint", {Q(update.ToText())});
  MapPageHosts::Get().StoreConfirmed(QApplication::activeWindow());
}

void CGoogleMapHtmlCtrl::OnRemoveLapPoint(const QStringList& tokens) {
  CSportLapPoint* lapPoint = LapPointOfId(tokens[2]);
  if (!lapPoint) return;
  // A right-click on the page removes it for good, so the user is asked as the offline map asks.
  if (!AskToDelete(QApplication::activeWindow(), u"Velorit", IDS_DELETE_SELECTION_ASK, {lapPoint->GetName()}))
    return;
  // The question waits for the user, and the lap point may be gone by the time it is answered. The
  // pointer from before is therefore not used again; the id is looked up once more.
  lapPoint = LapPointOfId(tokens[2]);
  if (!lapPoint) return;
  // The id is read before the removal, because the object must not be touched after it.
  const int32_t id = lapPoint->GetID();
  CSportDB::Instance().RemoveLapPoint(lapPoint);
  Call(u"appRemoveLapPoint", {QString::number(id)});
  MapPageHosts::Get().StoreConfirmed(QApplication::activeWindow());
}

void CGoogleMapHtmlCtrl::OnShowOfflineMap(const QStringList&) {
  if (m_showOfflineBtn && m_currentTrack && m_offlineMapCallback) m_offlineMapCallback();
}

// Answers the page's request for data in a fixed order: lines, markers and icon in one call, then
// the edit switch, then the view that fits all lines. If a shown track has no line, the page gets
// no answer.
void CGoogleMapHtmlCtrl::OnGenerateData(const QStringList&) {
  std::vector<vrkLine_C*> lines;
  int32_t iconSportType = 8;
  if (!CollectLines(lines, iconSportType)) return;
  const bool china = ChinaMap();
  duGeoRect_C box;
  bool haveBox = false;
  // CollectLines adds exactly one line for each object and in the same order, so one index serves
  // lines, lineTexts and m_objects alike.
  std::vector<utWString_C> lineTexts(lines.size());
  std::vector<utWString_C> markerTexts;
  const utWString_C photoFolder(CPhotoManager::GetInstance().GetWorkFolder().c_str());
  for (size_t i = 0; i < lines.size(); ++i) {
    // Each piece of a merged activity is a line of its own: the way between them was not ridden.
    lines[i]->WriteJsLine(lineTexts[i], china, false, m_objects[i]->PieceStartFlags());
    duGeoRect_C lineBox;
    // The first box found replaces the default rectangle instead of being joined to it, so the
    // default's corners cannot widen the result. A line without a box is left out of the fit.
    if (vrkLine::GetBoundingBox(lines[i], lineBox)) {
      if (haveBox)
        box.Union(lineBox);
      else
        box = lineBox;
      haveBox = true;
    }
    utList_C<vrkPOI_C*> points;
    m_objects[i]->GetPlacemarks(points);
    // The loop has no step of its own: GetNext moves pos on, so it has to be called exactly once
    // in each pass.
    for (utListNode_S* pos = points.GetHeadPosition(); pos;) {
      markerTexts.emplace_back();
      utList_C<vrkPOI_C*>::GetNext(pos)->WriteJsMarker(markerTexts.back(), photoFolder.GetStr(), china, 0, nullptr);
    }
  }
  const QString icon = Q(TrackIconOption(iconSportType)->ToText());
  Call(u"appGenerateData", {ListText(lineTexts), ListText(markerTexts), icon});
  // An empty map has nothing to edit, so editing is switched on only with at least one line and
  // the option set.
  Call(u"appEnableEditMap", {!lines.empty() && m_enableEditMap ? QStringLiteral("true") : QStringLiteral("false")});
  if (!lines.empty()) {
    const QSize size = MapSize();
    const int32_t zoom = MapZoomModel::FitZoom(box.GetMin().GetLon(), box.GetMax().GetLon(), box.GetMin().GetLat(),
                                               box.GetMax().GetLat(), size.width(), size.height());
    // The view is centred on the middle of the box: latitudes 46 to 48 and longitudes 8 to 12 give
    // 47 and 10.
    ZoomToFromApp((box.GetMin().GetLat() + box.GetMax().GetLat()) / 2,
                  (box.GetMin().GetLon() + box.GetMax().GetLon()) / 2, zoom);
  } else {
    // Without a track there is no box to fit, so a fixed, wide view is shown.
    ZoomToFromApp(45.0, 10.0, 2);
  }
}

void CGoogleMapHtmlCtrl::ZoomToFromApp(double latitude, double longitude, int32_t zoom) {
  // All three values being zero counts as no view at all; 0, 0 with zoom 3 is still sent. Before
  // the page has reported back the zoom is dropped and not kept for later.
  if (!m_loaded || !HasEngine() || (latitude == 0.0 && longitude == 0.0 && zoom == 0)) return;
  Call(u"wndZoomToFromAP", {Fixed8(latitude), Fixed8(longitude), QString::number(zoom)});
}

// The id goes along so that the page can name the point in its move and remove commands, which
// LapPointOfId resolves.
void CGoogleMapHtmlCtrl::AddLapPointToPage(CSportLapPoint* lapPoint) {
  double latitude = 0.0;
  double longitude = 0.0;
  lapPoint->GetLatLon(latitude, longitude);
  utJsonValue_C text(utJsonValue_C::TypeObject);
  text.ObjectSet(u"id", std::make_unique<utJsonValue_C>(static_cast<int>(lapPoint->GetID())));
  text.ObjectSet(u"type", std::make_unique<utJsonValue_C>(LapTypeName(lapPoint->GetLapType())));
  text.ObjectSet(u"name", std::make_unique<utJsonValue_C>(lapPoint->GetName()));
  text.ObjectSet(u"lat", Text(Fixed8(latitude)));
  text.ObjectSet(u"lng", Text(Fixed8(longitude)));
  Call(u"appAddLapPoint", {Q(text.ToText())});
}

void CGoogleMapHtmlCtrl::UpdateMarkers() {
  if (!m_enableGraphMarker) return;
  duUnits_C& units = duUnits_C::Instance();
  // The distance system is set again on the shared instance at each update, so a changed setting
  // takes effect with the next markers.
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  utJsonValue_C text(utJsonValue_C::TypeObject);
  auto set = [&](const char16_t* key, const QString& value) { text.ObjectSet(key, Text(value)); };
  set(u"MarkerInfo", LangText(IDS_MARKER_INFO));
  set(u"Marker1", LangText(IDS_MARKER_1));
  set(u"Marker2", LangText(IDS_MARKER_2));
  set(u"Marker1Lat", Fixed8(m_markers.latitude1));
  set(u"Marker1Lng", Fixed8(m_markers.longitude1));
  set(u"Marker2Lat", Fixed8(m_markers.latitude2));
  set(u"Marker2Lng", Fixed8(m_markers.longitude2));
  set(u"Time", LangText(IDS_TIME_HMS));
  set(u"TimeData1", ClockText(m_markers.time1));
  set(u"TimeData2", ClockText(m_markers.time2));
  // Each Format call below refills these two, so their text has to be stored before the next call.
  utWString_C number;
  utWString_C unit;
  set(u"Distance", LangText(IDS_TAB_DISTANCE));
  units.FormatDistance(m_markers.distance1, number, unit, false);
  set(u"DistanceData1", WithUnit(number, unit));
  units.FormatDistance(m_markers.distance2, number, unit, false);
  set(u"DistanceData2", WithUnit(number, unit));
  set(u"Speed", LangText(IDS_TAB_SPEED));
  units.FormatSpeed(m_markers.speed1, number, unit, 2, false);
  set(u"SpeedData1", WithUnit(number, unit));
  units.FormatSpeed(m_markers.speed2, number, unit, 2, false);
  set(u"SpeedData2", WithUnit(number, unit));
  set(u"Elevation", LangText(IDS_TAB_ELEVATION));
  units.FormatAltitude(m_markers.altitude1, number, unit, false);
  set(u"ElevationData1", WithUnit(number, unit));
  units.FormatAltitude(m_markers.altitude2, number, unit, false);
  set(u"ElevationData2", WithUnit(number, unit));
  Call(u"onUpdateMarker", {Q(text.ToText())});
}

void CGoogleMapHtmlCtrl::SendLineEdit(vrkLine_C* line) {
  utWString_C text;
  CSportTrack* track = CSportTrack::FromLine(line);
  // The offset and the piece flags are passed as in OnGenerateData, so an edited line reaches the
  // page in the same form as a first one. A line that belongs to no track is sent without piece
  // flags.
  line->WriteJsLine(text, ChinaMap(), false, track ? track->PieceStartFlags() : std::vector<bool>());
  Call(u"onEditLine", {Q(text)});
}

// user is the pointer given at registration. Messages that this control sent itself are skipped,
// which keeps a synchronised zoom from coming back to its origin.
int32_t CGoogleMapHtmlCtrl::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  auto* self = static_cast<CGoogleMapHtmlCtrl*>(user);
  if (sender != self->m_hubListenerId) self->HubMessage(code, param);
  return 0;
}

void CGoogleMapHtmlCtrl::HubMessage(int32_t code, utHubParam_C param) {
  switch (code) {
    // Map object changes count only for a control that listens to track commands, while sport data
    // changes are handled in every control. From there both take the same path.
    case kAppHubMapObjectChanged:
      if (!m_listenTrackCommands) return;
      [[fallthrough]];
    case kAppHubSportDataChanged: {
      const auto* change = code == kAppHubMapObjectChanged ? param.Get(kAppHubMapObjectChanged)
                                                           : param.Get(kAppHubSportDataChanged);
      if (!change) return;
      // A change without an object makes the page reload as a whole; a changed line is sent alone,
      // and changed objects of other types are passed over. The two line kinds below need an
      // object and never cause a reload.
      if (change->kind == SportDataChange_S::kChanged) {
        if (!change->object)
          Call(u"appReload");
        else if (change->object->GetTypeCode() == kLineTypeCode)
          SendLineEdit(static_cast<vrkLine_C*>(change->object));
      } else if ((change->kind == SportDataChange_S::kLinePointsChanged ||
                  change->kind == SportDataChange_S::kLineChanged) &&
                 change->object && change->object->GetTypeCode() == kLineTypeCode) {
        SendLineEdit(static_cast<vrkLine_C*>(change->object));
      }
      return;
    }
    case kAppHubMapViewMoved:
      // The zoom is followed only while synchronising is on, the same option that lets OnWndZoomTo
      // report it to others.
      if (m_syncZoom && param) {
        const auto* view = param.Get(kAppHubMapViewMoved);
        ZoomToFromApp(view->latitude, view->longitude, view->zoom);
      }
      return;
    case kAppHubTrackPositionChanged: {
      if (!param) return;
      const auto* position = param.Get(kAppHubTrackPositionChanged);
      duCoordinate_C point(position->longitude, position->latitude, 0.0);
      // The reverse of OnMapMouseMove: a true position gets the offset before it goes to the China
      // map.
      if (ChinaMap()) point = ApplyChinaOffset(point);
      Call(u"onPosition", {Fixed8(point.GetLat()), Fixed8(point.GetLon())});
      return;
    }
    case kAppHubChartMarksChanged: {
      const auto& read = MapPageHosts::Get().readChartMarkers;
      // Without a reader, or when it returns false, the markers become invalid and no call is
      // made, so the page keeps what it last showed. Valid markers are remembered even while the
      // graph marker option is off, since UpdateMarkers checks that option itself.
      m_markersValid = read && read(param.Read(kAppHubChartMarksChanged), m_markers);
      if (m_markersValid) UpdateMarkers();
      return;
    }
    default:
      return;
  }
}
