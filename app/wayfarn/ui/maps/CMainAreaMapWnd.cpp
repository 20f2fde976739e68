/*
 * Draws one trip map and keeps its selection, hover, information balloon and status text in step
 * with the project and with other windows. Objects are held as type-and-id references and looked
 * up in the active project at each use, so a deleted object turns into null instead of a dangling
 * pointer. The front of the selection is the head: it is drawn last among the map's objects, owns
 * the balloon, and a selected track there takes priority in hit tests. Messages from the project
 * hub pass through IsMapMessage before OnHub acts on them, and the window skips the ones it sent
 * itself. Hover drawing is recorded apart from the map, so a moving mouse seldom needs the map
 * redrawn.
 */
#include "wayfarn/ui/maps/CMainAreaMapWnd.h"

#include <QApplication>
#include <algorithm>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QStatusBar>
#include <QToolButton>

#include "wayfarn/commands/AppMainFrame.h"
#include "wayfarn/ui/maps/CMapInfoTip.h"
#include "CPhoto.h"
#include "CPhotoManager.h"
#include "wayfarn/ui/maps/CRMapView.h"
#include "wayfarn/CRegistrySetting.h"
#include "DeleteQuestion.h"
#include "wayfarn/ui/maps/MapArtwork.h"
#include "wayfarn/ui/maps/MapDrawList.h"
#include "wayfarn/ui/maps/MapHandleGeometry.h"
#include "wayfarn/ui/maps/MapObjPopup_I.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "duGeoAngle.h"
#include "utList.h"
#include "wayfarn/ui/maps/vrkLineHdl_C.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"
#include "wayfarn/ui/maps/vrkObjHdl_V.h"
#include "vrkObjOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"
#include "wayfarn/TravelStartup.h"

bool CMainAreaMapWnd::s_showCalibrationPoints = false;
bool CMainAreaMapWnd::s_showExternalPlacemarks = false;
// While set, selecting an object opens its balloon at once through ShowPopupInfo; otherwise the
// balloon is only handed the object through SetPopupObject.
bool CMainAreaMapWnd::s_infoTip = false;

namespace {

constexpr int kPlacemarkIconSize = 16;

// The lookup starts empty, which makes PlacemarkIcon use its drawn fallback; SetPlacemarkIcons
// replaces lookup and size together.
struct PlacemarkIcons_S {
  CMainAreaMapWnd::IconLookup lookup;
  QSize size{kPlacemarkIconSize, kPlacemarkIconSize};
};
// A function-local static is built at the first call, so a setter may run before any window exists
// and whatever the order in which other globals are initialised. The two hooks below work the same
// way.
PlacemarkIcons_S& PlacemarkIcons() {
  static PlacemarkIcons_S icons;
  return icons;
}
CMainAreaMapWnd::PlacemarkDialog& PlacemarkDialogHook() {
  static CMainAreaMapWnd::PlacemarkDialog dialog;
  return dialog;
}
// Each window copies this factory in its constructor, so a later SetPopupFactory reaches only
// windows made afterwards. The dialog hook, by contrast, is read at the moment of use.
CMainAreaMapWnd::PopupFactory& PopupFactoryHook() {
  static CMainAreaMapWnd::PopupFactory factory;
  return factory;
}

vrkProject_C* ActiveProject() { return TripMgr::Instance().GetActiveProject(); }

// Callers pass pointers that may be null, such as the selection head when nothing is selected, so
// the test behind this has to accept null.
bool IsKind(const vrkObj_C* object, uint8_t type) { return vrkProject_C::IsOfType(object, type); }

QString Lang(uint32_t id) { return QString::fromUtf16(LoadLangString(id).GetStr()); }

// The status pane of the main frame, or null.
QLabel* StatusPane() {
  QWidget* frame = GetAppMainFrame();
  // The lookup goes by Qt object name. If the label's name and this string differ, the result is
  // null and ShowStatusText does nothing.
  return frame ? frame->findChild<QLabel*>(QStringLiteral("statusPane32810")) : nullptr;
}

// A non-zero unit setting selects the decimal pattern; zero gives degrees, minutes, seconds and
// hemisphere.
QString AngleText(double value, int32_t kind) {
  const bool decimal = CRegistrySetting::g_GetLatLongUnit() != 0;
  const utAString_C pattern(decimal ? "%c\xb0" : "%D\xb0%M'%S\"%H");
  duGeoAngle_C angle(value, kind, pattern);
  // The patterns hold the degree sign as the single byte 0xB0, which is Latin-1. Read as UTF-8
  // that lone byte would be invalid and the sign would be lost.
  return QString::fromLatin1(angle.GetText().GetStr());
}

// GetNext hands out the element and also moves the position on, which is why the loop has no step
// of its own. The position has already moved when fn runs.
template <typename T, typename Fn>
void ForEach(utList_C<T>& list, Fn fn) {
  for (utListNode_S* position = list.GetHeadPosition(); position;) fn(utList_C<T>::GetNext(position));
}

}  // namespace

CMainAreaMapWnd::CMainAreaMapWnd(QWidget* parent)
    : AreaMapWnd_V(parent),
      m_cursorAddPlacemark(MapArtwork::MakeCursor(MapArtwork::Cursor::kAddPlacemark)),
      m_cursorAddCalibration(MapArtwork::MakeCursor(MapArtwork::Cursor::kAddCalibrationPoint)),
      m_cursorSketch(MapArtwork::MakeCursor(MapArtwork::Cursor::kSketchRoute)),
      m_popupFactory(PopupFactoryHook()),
      m_confirm([this](const QString& text) {
        return AskDefaultNo(this, kWayfarnAppName, utWString_C(text.toStdU16String().c_str()));
      }) {
  // Without tracking, Qt delivers mouse moves only while a button is held, and hovering needs them
  // without one.
  setMouseTracking(true);
  m_fonts[0] = QApplication::font();
  static constexpr QFont::Weight kWeights[] = {QFont::Normal, QFont::Light, QFont::Medium, QFont::Black};
  // Each font grows from the one before by 6/5, 7/6 and 8/7, so the sizes rise in equal steps: a
  // 10 point base gives 12, 14 and 16. The index is also the sizeIndex that DrawHaloText takes.
  for (size_t i = 1; i < m_fonts.size(); ++i) {
    m_fonts[i] = m_fonts[i - 1];
    const double scale = (i + 5.0) / (i + 4.0);
    // Qt reports a point size of -1 for a font that was set in pixels, so such a font is scaled by
    // pixel size. The result is cut to whole pixels at each step: 16 gives 19, then 22, then 25.
    if (m_fonts[i].pointSizeF() > 0) {
      m_fonts[i].setPointSizeF(m_fonts[i - 1].pointSizeF() * scale);
    } else {
      m_fonts[i].setPixelSize(static_cast<int>(m_fonts[i - 1].pixelSize() * scale));
    }
    m_fonts[i].setStretch(100);
    m_fonts[i].setWeight(kWeights[i]);
  }
  // The returned id serves twice: the destructor unregisters with it, and OnHubMessage compares it
  // with the sender to skip the window's own messages.
  m_hubId = GetPrjMsgHub().Register(&CMainAreaMapWnd::OnHubMessage, this);
}

// The hub was given a raw pointer to this window, so the registration must end before the window
// does.
CMainAreaMapWnd::~CMainAreaMapWnd() { GetPrjMsgHub().Unregister(m_hubId); }

void CMainAreaMapWnd::SetPlacemarkDialog(PlacemarkDialog dialog) { PlacemarkDialogHook() = std::move(dialog); }
bool CMainAreaMapWnd::HasPlacemarkDialog() { return static_cast<bool>(PlacemarkDialogHook()); }

void CMainAreaMapWnd::OnProperties() {
  if (vrkObj_C* head = GetSelectionHead()) PlacemarkDialogHook()(static_cast<vrkPOI_C*>(head), this);
}

void CMainAreaMapWnd::SetPlacemarkIcons(IconLookup lookup, const QSize& size) {
  PlacemarkIcons() = {std::move(lookup), size};
}

void CMainAreaMapWnd::SetPopupFactory(PopupFactory factory) { PopupFactoryHook() = std::move(factory); }

QSize CMainAreaMapWnd::IconSize() { return PlacemarkIcons().size; }

QPixmap CMainAreaMapWnd::PlacemarkIcon(const QString& name) {
  const PlacemarkIcons_S& icons = PlacemarkIcons();
  if (icons.lookup) return icons.lookup(name);
  // Drawn at the first call, not at program start, because a QPixmap needs a running
  // QGuiApplication. The same picture then serves whatever name is asked for.
  static const QPixmap fallback = MapArtwork::Draw(MapArtwork::Picture::kPlacemark, kPlacemarkIconSize);
  return fallback;
}

// ResetView comes first so that no reference from the former trip is resolved against the new
// project, where the same type and id could belong to another object. Without an active project
// the window ends up with no project set and is only repainted.
void CMainAreaMapWnd::ShowProjectMap() {
  vrkProject_C* project = ActiveProject();
  ResetView();
  SetProject(project);
  if (project) {
    UpdateMapRect(nullptr);
    SetMap(project->GetGlobalMap());
    if (!GetCanvas()) FitToMap();
    CreateCanvas();
    UpdateToolbarState();
  }
  RepaintView();
}

// ---- Object references

CMainAreaMapWnd::ObjRef_S CMainAreaMapWnd::RefOf(const vrkObj_C* object) {
  // Null becomes the default reference, which Resolve treats as empty because its type is 0.
  return object ? ObjRef_S{object->GetTypeCode(), object->GetID()} : ObjRef_S{};
}

// Searches the project that is active now, not the one active when the reference was taken. Use
// the returned pointer at once and don't store it; keep the reference instead.
vrkObj_C* CMainAreaMapWnd::Resolve(const ObjRef_S& ref) const {
  vrkProject_C* project = ActiveProject();
  if (!project || ref.type == 0) return nullptr;
  vrkObj_C* object = project->FindObject(ref.type, ref.id);
  return vrkProject_C::IsOfType(object, ref.type) ? object : nullptr;
}

// References that no longer resolve are skipped and the order of the others is kept, so the result
// can be shorter than m_selection.
std::vector<vrkObj_C*> CMainAreaMapWnd::GetSelection() const {
  std::vector<vrkObj_C*> objects;
  for (const ObjRef_S& ref : m_selection) {
    if (vrkObj_C* object = Resolve(ref)) objects.push_back(object);
  }
  return objects;
}

vrkObj_C* CMainAreaMapWnd::GetSelectionHead() const { return m_selection.empty() ? nullptr : Resolve(m_selection.front()); }
vrkObj_C* CMainAreaMapWnd::GetHoverObject() const { return Resolve(m_hover); }
vrkWayPoint_C* CMainAreaMapWnd::GetPointerWayPoint() const {
  return static_cast<vrkWayPoint_C*>(Resolve(m_pointerWayPoint));
}

void CMainAreaMapWnd::ResetView() {
  AreaMapWnd_V::ResetView();
  ForgetAll();
  m_modeKind = kModeNone;
  m_addPointMode = false;
}

// Records which opened trip the map came from. ForgetClosedTrip compares this number alone and so
// need not touch a map whose trip has been closed.
void CMainAreaMapWnd::SetMap(vrkMap_C* map) {
  AreaMapWnd_V::SetMap(map);
  m_mapTrip = TripMgr::Instance().GetOpenSerial();
}

// Runs at the start of each paint that isn't skipped and before each hub message is judged, so
// neither works with the map of a trip that is no longer open.
void CMainAreaMapWnd::ForgetClosedTrip() {
  if (!GetMap() || m_mapTrip == TripMgr::Instance().GetOpenSerial()) return;
  ResetView();
  SetProject(nullptr);
}

// The balloon is hidden and detached but kept for reuse. Nothing is repainted here; that is left
// to the callers.
void CMainAreaMapWnd::ForgetAll() {
  m_selection.clear();
  m_hover = {};
  m_pointerWayPoint = {};
  m_hoverDraw = false;
  m_hoverPicture = QPicture();
  m_hoverRect = QRect();
  if (m_popup) {
    m_popup->Hide();
    m_popup->SetObject(nullptr);
  }
}

// Creates the balloon on demand, so code that should act only on an existing one, such as
// HidePopup and DropStalePopup, tests m_popup directly instead of calling this.
MapObjPopup_I& CMainAreaMapWnd::Popup() {
  // The balloon (a page view) is made when first needed, not with the window.
  if (!m_popup) m_popup = m_popupFactory ? m_popupFactory(this) : std::make_unique<CMapInfoTip>(this);
  return *m_popup;
}

void CMainAreaMapWnd::ForgetRemoved(uint8_t type, int32_t id) {
  // The removed object leaves the selection and the hover, and so does whatever is gone with it
  // (the points of a removed track): their lookups fail from now on.
  const ObjRef_S removed{type, id};
  // Compares type and id instead of looking the object up, so the outcome doesn't depend on
  // whether the project still finds it when the message arrives.
  std::erase(m_selection, removed);
  if (m_hover == removed) m_hover = {};
  ForgetGone();
}

void CMainAreaMapWnd::ForgetGone() {
  std::erase_if(m_selection, [this](const ObjRef_S& ref) { return !Resolve(ref); });
  if (!Resolve(m_hover)) {
    m_hover = {};
    // The label drawn for a hovered object that is gone goes with it.
    if (m_hoverDraw) {
      m_hoverDraw = false;
      // m_hover is already empty here, so the new recording holds nothing and the old label's area
      // gets repainted.
      RefreshHover();
    }
  }
  if (!Resolve(m_pointerWayPoint)) m_pointerWayPoint = {};
  // Has to follow the clean-up of the selection, because it compares the balloon's object with the
  // head that remains.
  DropStalePopup();
}

// ---- Visibility and filters

bool CMainAreaMapWnd::IsGlobalMap() const { return vrkMap::IsGlobal(GetMap()); }

// Calibration points need their switch and must belong to the shown map. A placemark shows on its
// own map, or on any map while external ones are switched on. The kVrkVP kind is never shown, and
// other objects are visible as long as they aren't null.
bool CMainAreaMapWnd::IsObjectVisible(vrkObj_C* object) const {
  if (IsKind(object, kVrkCP)) {
    return s_showCalibrationPoints && GetMap() && static_cast<vrkCalPoint_C*>(object)->mapId == GetMap()->GetID();
  }
  if (IsKind(object, kVrkPOI)) return s_showExternalPlacemarks || vrkPOI::GetMap(static_cast<vrkPOI_C*>(object)) == GetMap();
  if (IsKind(object, kVrkVP)) return false;
  return object != nullptr;
}

// A single VP with a non-zero lineId is enough. PassesIconFilter leaves such placemarks out of the
// general icon and label passes, though they can still be hit, selected and hovered.
bool CMainAreaMapWnd::IsViaPlacemark(const vrkObj_C* object) const {
  if (!IsKind(object, kVrkPOI)) return false;
  utList_C<vrkVP_C*> vps;
  vrkPOI::GetVPs(static_cast<const vrkPOI_C*>(object), vps);
  bool onTrack = false;
  ForEach(vps, [&](vrkVP_C* vp) { onTrack = onTrack || vp->lineId != 0; });
  return onTrack;
}

// The head and the hovered object are left out because they are drawn separately, the head at the
// end of DrawMap and the hovered one in the hover picture. Letting them through would draw them
// twice.
bool CMainAreaMapWnd::PassesIconFilter(vrkObj_C* object) const {
  if (!object || object == GetSelectionHead() || (m_hoverDraw && object == GetHoverObject())) return false;
  return IsObjectVisible(object) && !IsViaPlacemark(object);
}

bool CMainAreaMapWnd::PassesLabelFilter(vrkObj_C* object) const {
  return PassesIconFilter(object) && !IsKind(object, kVrkCP) && !IsKind(object, kVrkLine);
}

// While a selected track is being moved its stored shape is held back; DrawOverlay draws the line
// of the path being edited.
bool CMainAreaMapWnd::DrawsHead(vrkObj_C* head) const {
  return head && !(IsKind(head, kVrkLine) && GetEditState() == kEditTrackMove);
}

// ---- Drawing

QRect CMainAreaMapWnd::DrawHaloText(QPainter& painter, const QString& text, const QPoint& position, int sizeIndex,
                                    const QColor& color) const {
  // Any size outside 0 to 3 is pulled to the nearest end, so it can't index past the fonts.
  const int index = std::clamp(sizeIndex, 0, 3);
  painter.save();
  painter.setFont(m_fonts[static_cast<size_t>(index)]);
  constexpr int kFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
  QPoint at = position + QPoint(index, index);
  // The list exists only while DrawMap runs. Text drawn at other times, such as hover labels,
  // stays exactly where it was asked for.
  if (m_placedLabels) {
    // Below the icon and to its right as wanted (moved inside the map), else above that, else
    // ending left of it.
    const QRect map = rect().adjusted(0, ToolBarHeight(), 0, 0);
    const QRect wanted = MapHandleGeometry::ShiftInside(
        QRect(at, painter.fontMetrics().size(kFlags, text)).adjusted(-1, -1, 1, 1), map);
    // Lifting by icon height plus label height clears the icon. With a 16 pixel icon and a wanted
    // box 20 high at y 100, the lift is 36 and the raised box covers 64 to 84, leaving the 16 rows
    // above 100 free.
    const int lift = IconSize().height() + wanted.height();
    const int back = wanted.width();
    const QRect placed = MapHandleGeometry::PlaceLabel(
        {wanted, wanted.translated(0, -lift), wanted.translated(-back, 0), wanted.translated(-back, -lift)},
        *m_placedLabels, map);
    // Later labels in the same frame have to avoid this one, so the drawing order decides which
    // label gets its preferred place.
    m_placedLabels->push_back(placed);
    // Takes back the one pixel margin that was added around the text for the halo.
    at = placed.topLeft() + QPoint(1, 1);
  }
  // Only the top left corner matters, as the text is aligned there; the generous size merely
  // leaves room for long labels.
  const QRect box(at, QSize(4000, 400));
  painter.setPen(Qt::white);
  // Eight white copies, each one pixel off, form the outline. The coloured text must come after
  // them or they would cover it.
  for (int dx = -1; dx <= 1; ++dx) {
    for (int dy = -1; dy <= 1; ++dy) {
      if (dx != 0 || dy != 0) painter.drawText(box.translated(dx, dy), kFlags, text);
    }
  }
  painter.setPen(color);
  QRect drawn;
  painter.drawText(box, kFlags, text, &drawn);
  painter.restore();
  // Grown by one pixel on each side so that the returned area includes the halo.
  return drawn.adjusted(-1, -1, 1, 1);
}

// The emphasised form puts the largest label over the icon and ignores withLabel. In the normal
// form the optional, smaller label is drawn first, so the icon lies on top of it.
void CMainAreaMapWnd::DrawObject(QPainter& painter, vrkObj_C* object, bool withLabel, bool emphasised) {
  std::unique_ptr<vrkObjHdl_V> handle = vrkObjHdl_V::Create(object);
  if (!handle) return;
  if (emphasised) {
    handle->Draw(*this, painter, QPoint(), false, false);
    handle->DrawLabel(*this, painter, QPoint(), 3, kLabelColor);
    return;
  }
  if (withLabel) handle->DrawLabel(*this, painter, QPoint(), 2, kLabelColor);
  handle->Draw(*this, painter, QPoint(), false, false);
}

void CMainAreaMapWnd::DrawPathObject(QPainter& painter, vrkPOI_C* poi, bool selected, bool highlighted) {
  DrawObject(painter, poi, selected, highlighted);
}

// Gives an empty list when there is no project or map. The filter is cleared before the wanted
// types are added, and the current zoom level goes into the query. Visibility isn't checked, so
// callers have to test it.
std::vector<vrkObj_C*> CMainAreaMapWnd::Query(const QRect& rect, std::initializer_list<uint8_t> types) const {
  std::vector<vrkObj_C*> objects;
  vrkProject_C* project = ActiveProject();
  if (!project || !GetMap()) return objects;
  vrkTypeFilter_S filter;
  filter.Fill(0);
  for (uint8_t type : types) filter.Add(type);
  utList_C<vrkObj_C*> found;
  project->QueryObjects(found, nullptr, PixelRectToArea(rect), filter, nullptr, GetZoomModel().GetZoomLevel());
  ForEach(found, [&](vrkObj_C* object) { objects.push_back(object); });
  return objects;
}

void CMainAreaMapWnd::DrawMap(QPainter& painter, const QRect& rect) {
  // Noted before the early return, so it always tells which hovered object the latest frame left
  // out. RefreshHover compares against it.
  m_paintedHover = m_hoverDraw ? m_hover : ObjRef_S{};
  if (!GetMap() || !ActiveProject()) return;
  painter.save();
  painter.setBackgroundMode(Qt::TransparentMode);
  // Starts a fresh list of taken label places for this frame; until the reset below, DrawHaloText
  // moves labels apart.
  m_placedLabels.emplace();
  for (vrkObj_C* track : Query(rect, {kVrkLine})) {
    if (!PassesIconFilter(track)) continue;
    if (auto handle = vrkObjHdl_V::Create(track)) handle->Draw(*this, painter, QPoint(), false, false);
  }
  std::vector<vrkObj_C*> marks = s_showCalibrationPoints ? Query(rect, {kVrkPOI, kVrkCP}) : Query(rect, {kVrkPOI});
  // Labels and icons take two separate passes over the same marks. In a single pass, the label of
  // one mark could cover the icon of an earlier one.
  for (vrkObj_C* object : marks) {
    if (!PassesLabelFilter(object)) continue;
    if (auto handle = vrkObjHdl_V::Create(object)) handle->DrawLabel(*this, painter, QPoint(), 2, kLabelColor);
  }
  for (vrkObj_C* object : marks) {
    if (!PassesIconFilter(object)) continue;
    if (auto handle = vrkObjHdl_V::Create(object)) handle->Draw(*this, painter, QPoint(), false, false);
  }
  const std::vector<vrkObj_C*> selection = GetSelection();
  // Starts at 1 because index 0, the head, is drawn afterwards so that it lies on top of the
  // others.
  for (size_t i = 1; i < selection.size(); ++i) {
    if (auto handle = vrkObjHdl_V::Create(selection[i])) handle->Draw(*this, painter, QPoint(), true, false);
  }
  vrkObj_C* head = selection.empty() ? nullptr : selection.front();
  if (DrawsHead(head)) {
    if (auto handle = vrkObjHdl_V::Create(head)) {
      // During a drag the head is drawn shifted by the pan offset, so it follows the mouse while
      // its stored position is still the old one.
      const QPoint offset = IsDragStarted() ? GetPanOffset() : QPoint();
      handle->Draw(*this, painter, offset, true, true);
      if (!IsKind(head, kVrkLine) && !IsKind(head, kVrkWP)) handle->DrawLabel(*this, painter, offset, 3, kLabelColor);
    }
  }
  m_placedLabels.reset();
  painter.restore();
}

// An object that isn't the head, or a way point, gets icon and label. A track that is the head
// gets only the label, since DrawMap already drew its line. Another kind of head gets nothing,
// because DrawMap has drawn it with its large label.
void CMainAreaMapWnd::DrawHover(QPainter& painter) {
  vrkObj_C* hover = GetHoverObject();
  if (!m_hoverDraw || !hover || !IsObjectVisible(hover)) return;
  std::unique_ptr<vrkObjHdl_V> handle = vrkObjHdl_V::Create(hover);
  if (!handle) return;
  const bool isHead = hover == GetSelectionHead();
  if (!isHead || IsKind(hover, kVrkWP)) {
    handle->Draw(*this, painter, QPoint(), false, false);
    handle->DrawLabel(*this, painter, QPoint(), 3, kHoverColor);
  } else if (IsKind(hover, kVrkLine)) {
    handle->DrawLabel(*this, painter, QPoint(), 3, kHoverColor);
  }
}

void CMainAreaMapWnd::DrawHoverLabel(QPainter& painter, vrkObj_C* object) {
  if (std::unique_ptr<vrkObjHdl_V> handle = vrkObjHdl_V::Create(object)) {
    handle->Draw(*this, painter, QPoint(), false, false);
    handle->DrawLabel(*this, painter, QPoint(), 3, kHoverColor);
  }
}

// Records the hover into a picture that paintEvent replays over the finished map, so a change of
// hover can often be shown without drawing the map again.
void CMainAreaMapWnd::RefreshHover() {
  const QRect before = m_hoverRect;
  m_hoverPicture = QPicture();
  {
    // The inner block ends the painter, and with it the recording, before the picture's bounds are
    // read below.
    QPainter painter(&m_hoverPicture);
    vrkObj_C* hover = GetHoverObject();
    const bool sketching = GetEditState() == kEditTrack || GetEditState() == kEditTrackMove;
    // While a route is being sketched, a placemark under the mouse is labelled directly, without
    // DrawHover's tests of m_hoverDraw, visibility and head.
    if (sketching && IsKind(hover, kVrkPOI)) {
      DrawHoverLabel(painter, hover);
    } else {
      DrawHover(painter);
    }
  }
  m_hoverRect = m_hoverPicture.isNull() ? QRect() : m_hoverPicture.boundingRect().adjusted(-2, -2, 2, 2);
  // The frame leaves out the hovered object, which the hover draws larger: a frame painted for
  // another hover would show its label a second time beneath.
  if (!(m_paintedHover == (m_hoverDraw ? m_hover : ObjRef_S{}))) {
    RepaintView();
    return;
  }
  // The old area is included so that the former label is erased, and the new one so that the next
  // label appears.
  update(before.united(m_hoverRect));
}

void CMainAreaMapWnd::DrawOverlay(QPainter& painter, const QRect&) {
  MapWayPointPath& path = GetPath();
  if (!GetMap() || path.IsEmpty() || !path.GetLine()) return;
  if (auto handle = vrkObjHdl_V::Create(path.GetLine())) handle->Draw(*this, painter, QPoint(), false, false);
}

void CMainAreaMapWnd::DrawBackground(QPainter& painter, const QRect&) {
  const MapZoomModel& zoom = GetZoomModel();
  MapDrawList& layers = MapDrawList::Instance();
  // The layer list is shared, so this window's centre and zoom have to be set before each draw;
  // otherwise it could draw for the view of another window.
  layers.SetView(this, duCoordinate_C(zoom.GetCenterLon(), zoom.GetCenterLat(), kUnsetCoordinate), zoom.GetZoomLevel());
  layers.Draw(painter);
  // The scanned maps left out are told once, after the paint that loaded the layer.
  if (ScannedMapsRefused()) QTimer::singleShot(0, this, [this] { TellRefusedScannedMaps(this); });
}

void CMainAreaMapWnd::LoadScannedMaps(const QString& dataFolder) {
  CRMapView::Instance().Load(CRMapView::Folder(dataFolder));
}

bool CMainAreaMapWnd::ScannedMapsRefused() { return CRMapView::Instance().HasRefusals(); }

// Several paints may each schedule this call before the first one runs. A call that finds the list
// empty shows no box.
void CMainAreaMapWnd::TellRefusedScannedMaps(QWidget* owner) {
  const QStringList refused = CRMapView::Instance().TakeRefusals();
  if (!refused.isEmpty())
    XMessageBox(owner, refused.join(u'\n').toStdU16String().c_str(), kWayfarnAppName,
                XMB::kOk | XMB::kIconExclamation);
}

void CMainAreaMapWnd::paintEvent(QPaintEvent* event) {
  if (m_busy) return;
  ForgetClosedTrip();
  if (m_layoutDirty) UpdateMapRect(nullptr);
  if (GetCanvas()) {
    AreaMapWnd_V::paintEvent(event);
    if (!m_hoverPicture.isNull()) {
      QPainter painter(this);
      m_hoverPicture.play(&painter);
    }
    // The new view is announced only once panning has ended, so followers aren't sent every step
    // of a drag.
    if (IsViewChanged() && GetEditState() != kEditPan) {
      const MapZoomModel& zoom = GetZoomModel();
      utHubMapView_S view{zoom.GetZoomLevel(), zoom.GetCenterLat(), zoom.GetCenterLon()};
      // Cleared before sending, so a repaint caused by a receiver doesn't announce the same view
      // again.
      SetViewChanged(false);
      MapViewChangedMsg::Send(m_hubId, view);
    }
  } else {
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
  }
  m_layoutDirty = false;
}

// ---- Hit testing and selection

QRect CMainAreaMapWnd::HitBox(const QPoint& point, int half) {
  // Both corners belong to a QRect built this way: half 5 around x 100 covers 95 to 105, which is
  // 11 pixels.
  return QRect(point - QPoint(half, half), point + QPoint(half, half));
}

// Finds what the user points at: a placemark within reach beats a track, and a hit on a track is
// narrowed to one of its way points if one is close. In that case the way point is returned
// instead of the track and is also kept as m_pointerWayPoint.
vrkObj_C* CMainAreaMapWnd::HitTest(const QRect& box, const QPoint& point) {
  m_pointerWayPoint = {};
  if (!GetMap()) return nullptr;
  const std::vector<vrkObj_C*> candidates =
      s_showCalibrationPoints ? Query(box, {kVrkPOI, kVrkLine, kVrkCP}) : Query(box, {kVrkPOI, kVrkLine});
  const double reach = BoxWidth(box) / 2.0;
  vrkObj_C* head = GetSelectionHead();
  // A negative distance means no hit here, so -1 stands both for no selected track and for a
  // selected track that was missed.
  double headDistance = -1.0;
  if (IsKind(head, kVrkLine)) headDistance = vrkLineHdl_C(static_cast<vrkLine_C*>(head)).HitDistance(*this, box, point);
  vrkObj_C* best = nullptr;
  double bestDistance = 0.0;
  for (vrkObj_C* candidate : candidates) {
    if (!IsObjectVisible(candidate)) continue;
    std::unique_ptr<vrkObjHdl_V> handle = vrkObjHdl_V::Create(candidate);
    if (!handle) continue;
    const double d = handle->HitDistance(*this, box, point);
    if (d < 0.0 || d > reach) continue;
    const bool placemark = IsKind(candidate, kVrkPOI);
    // The selected track keeps priority over what lies on it.
    if (placemark && headDistance >= 0.0 && headDistance < kHitHalf) continue;
    const bool bestIsTrack = best && IsKind(best, kVrkLine);
    // A placemark replaces a track whatever the distances: one 4 pixels away beats a track at 1,
    // and a track found later doesn't take the place back. Between two tracks or two placemarks
    // the nearer wins, and on a tie the first found stays.
    if (!best || (placemark && bestIsTrack) || (placemark == !bestIsTrack && d < bestDistance)) {
      best = candidate;
      bestDistance = d;
    }
  }
  if (IsKind(best, kVrkLine)) {
    if (vrkWayPoint_C* point_ = vrkLineHdl_C(static_cast<vrkLine_C*>(best)).HitWayPoint(*this, box, point)) {
      m_pointerWayPoint = RefOf(point_);
      return point_;
    }
  }
  return best;
}

// Unlike the overload that takes a box, this considers placemarks alone, gives a selected track no
// priority and leaves m_pointerWayPoint as it is.
vrkObj_C* CMainAreaMapWnd::HitTest(int x, int y) {
  // The nearest visible placemark within reach of the point.
  const QPoint point(x, y);
  const QRect box = HitBox(point, kPlacemarkReach);
  vrkObj_C* best = nullptr;
  double bestDistance = 0.0;
  for (vrkObj_C* candidate : Query(box, {kVrkPOI})) {
    if (!IsObjectVisible(candidate)) continue;
    std::unique_ptr<vrkObjHdl_V> handle = vrkObjHdl_V::Create(candidate);
    const double d = handle ? handle->HitDistance(*this, box, point) : -1.0;
    if (d >= 0.0 && d <= kPlacemarkReach && (!best || d < bestDistance)) {
      best = candidate;
      bestDistance = d;
    }
  }
  return best;
}

// The first entry becomes the head, and a balloon that belongs to another object is dropped. Edit
// state and repainting are left to the caller.
void CMainAreaMapWnd::SetSelection(std::deque<ObjRef_S> selection) {
  m_selection = std::move(selection);
  DropStalePopup();
}

void CMainAreaMapWnd::ClearSelection() {
  SetSelection({});
  SetEditState(kEditNone);
  RepaintView();
}

// Null clears the selection and counts as success. An object that isn't visible returns false and
// leaves the selection untouched, which SelectFromHub relies on. With both keys held, shift wins
// over ctrl.
bool CMainAreaMapWnd::SelectObject(vrkObj_C* object, MapKeyFlags_S keys, bool center) {
  if (!object) {
    ClearSelection();
    return true;
  }
  if (!IsObjectVisible(object)) return false;
  if (keys.shift) {
    SelectRange(object);
  } else if (keys.ctrl) {
    SelectToggle(object);
  } else {
    SetSelection({RefOf(object)});
  }
  SetEditState(kEditObjectSelected);
  if (center) {
    CenterOnSelection();
  } else {
    RepaintView();
  }
  return true;
}

// Extends from the head to the clicked way point along one track. If either isn't a way point, or
// their tracks differ, the clicked object simply becomes the whole selection.
void CMainAreaMapWnd::SelectRange(vrkObj_C* object) {
  vrkObj_C* head = GetSelectionHead();
  if (!IsKind(head, kVrkWP) || !IsKind(object, kVrkWP) ||
      vrkWayPoint::GetLine(static_cast<vrkWayPoint_C*>(head)) != vrkWayPoint::GetLine(static_cast<vrkWayPoint_C*>(object))) {
    SetSelection({RefOf(object)});
    return;
  }
  auto* first = static_cast<vrkWayPoint_C*>(head);
  auto* last = static_cast<vrkWayPoint_C*>(object);
  uint32_t h1 = 0, l1 = 0, h2 = 0, l2 = 0;
  double speed = 0.0;
  vrkWayPoint::GetLogTimeSpeed(first, h1, l1, speed);
  vrkWayPoint::GetLogTimeSpeed(last, h2, l2, speed);
  // GetNext walks only forward, so the earlier point must come first. With the head logged at
  // 10:20 and a click on the point of 10:05, the walk starts at the clicked one.
  if (CompareTimes(h1, l1, h2, l2) > 0) std::swap(first, last);
  const int32_t level = GetZoomModel().GetZoomLevel();
  std::deque<ObjRef_S> range;
  for (vrkWayPoint_C* w = first; w && w != last; w = vrkWayPoint::GetNext(w, level)) range.push_back(RefOf(w));
  // Added outside the loop, which stops before last, so that last is included even if the walk at
  // this zoom level never arrives at it.
  range.push_back(RefOf(last));
  // The clicked point is the head.
  std::erase(range, RefOf(object));
  range.push_front(RefOf(object));
  SetSelection(std::move(range));
}

void CMainAreaMapWnd::SelectToggle(vrkObj_C* object) {
  vrkObj_C* head = GetSelectionHead();
  const bool headPoint = IsKind(head, kVrkWP), objectPoint = IsKind(object, kVrkWP);
  const bool otherTrack = headPoint && objectPoint &&
                          vrkWayPoint::GetLine(static_cast<vrkWayPoint_C*>(head)) !=
                              vrkWayPoint::GetLine(static_cast<vrkWayPoint_C*>(object));
  // A selection doesn't mix way points with other kinds, nor way points of different tracks; in
  // these cases the clicked object starts a new selection.
  if (!head || headPoint != objectPoint || otherTrack) {
    SetSelection({RefOf(object)});
    return;
  }
  const ObjRef_S ref = RefOf(object);
  std::deque<ObjRef_S> selection = m_selection;
  // Erase reports how many entries went, and zero means the object wasn't selected. With A and B
  // selected, a click on C gives C, A, B with C as head; a second click gives A, B again.
  if (std::erase(selection, ref) == 0) selection.push_front(ref);
  SetSelection(std::move(selection));
}

void CMainAreaMapWnd::SelectAt(const QPoint& point, MapKeyFlags_S keys) {
  vrkObj_C* hit = HitTest(HitBox(point), point);
  if (!hit) {
    ClearSelection();
    return;
  }
  SelectObject(hit, keys, false);
  // Only placemarks and tracks are announced to other windows and to the balloon; a way point or
  // calibration point is selected in this window alone.
  if (IsKind(hit, kVrkPOI) || IsKind(hit, kVrkLine)) {
    const utHubSelection_S selection{hit, 0};
    if (IsKind(hit, kVrkPOI))
      PlaceMarkSelectedMsg::Send(m_hubId, selection);
    else
      TrackSelectedMsg::Send(m_hubId, selection);
    AnnounceToPopup();
  }
}

void CMainAreaMapWnd::SelectInRect(const QRect& rect) {
  // Only what can be seen is taken, so a delete never removes hidden placemarks.
  std::deque<ObjRef_S> selection;
  // Each match goes to the front, so the last visible object of the query ends up as head.
  for (vrkObj_C* object : Query(rect, {kVrkPOI, kVrkWP})) {
    if (IsObjectVisible(object)) selection.push_front(RefOf(object));
  }
  SetSelection(std::move(selection));
  RepaintView();
}

// Gives the head's place as pixel and coordinate, or returns false if it has none here, as for a
// way point or a track with fewer than two points at this zoom level.
bool CMainAreaMapWnd::HeadPosition(vrkObj_C* head, QPoint& pixel, duCoordinate_C& coordinate) const {
  const vrkMap_C* owner = nullptr;
  if (IsKind(head, kVrkPOI) || IsKind(head, kVrkCP)) {
    if (IsKind(head, kVrkPOI)) {
      auto* poi = static_cast<vrkPOI_C*>(head);
      const duPoint_C pos = vrkPOI::GetPos(poi);
      pixel = QPoint(pos.GetX(), pos.GetY());
      coordinate = vrkPOI::GetCoordinate(poi);
      owner = vrkPOI::GetMap(poi);
    } else {
      auto* point = static_cast<vrkCalPoint_C*>(head);
      pixel = QPoint(point->x, point->y);
      coordinate = duCoordinate_C(point->lon, point->lat, kUnsetCoordinate);
      owner = GetMap();
    }
  } else if (IsKind(head, kVrkLine)) {
    const int32_t level = GetZoomModel().GetZoomLevel();
    vrkWayPoint_C* first = vrkLine::GetFirstWayPoint(static_cast<vrkLine_C*>(head));
    vrkWayPoint_C* second = first ? vrkWayPoint::GetNext(first, level) : nullptr;
    if (!second) return false;
    const duCoordinate_C a = vrkWayPoint::GetCoordinate(first), b = vrkWayPoint::GetCoordinate(second);
    // A track is represented by the middle between its first two points: latitudes 10.0 and 10.2
    // give 10.1.
    coordinate = duCoordinate_C((a.GetLon() + b.GetLon()) / 2, (a.GetLat() + b.GetLat()) / 2, kUnsetCoordinate);
    pixel = CoordinateToPixel(coordinate);
    return true;
  } else {
    return false;
  }
  // The stored pixel refers to the object's own map. On the global map, or when the object belongs
  // to another map, the pixel is worked out from the coordinate instead, provided the shown map
  // can convert.
  if (vrkMap::IsGlobalOrCalibrated(GetMap()) && (owner != GetMap() || IsGlobalMap())) pixel = CoordinateToPixel(coordinate);
  return true;
}

void CMainAreaMapWnd::CenterIfOutside(const QPoint& pixel, const duCoordinate_C& coordinate) {
  if (!GetMapRect().contains(pixel)) {
    GetZoomModel().SetView(coordinate.GetLon(), coordinate.GetLat(), GetZoomModel().GetZoomLevel(),
                           GetMapRect().width(), GetMapRect().height());
    // Marks the view as changed so that the next paint announces it to the other windows.
    SetViewChanged(true);
  }
  RepaintView();
}

void CMainAreaMapWnd::CenterOnSelection() {
  QPoint pixel;
  duCoordinate_C coordinate;
  if (HeadPosition(GetSelectionHead(), pixel, coordinate)) {
    CenterIfOutside(pixel, coordinate);
  } else {
    RepaintView();
  }
}

// ---- Information balloon

bool CMainAreaMapWnd::IsPopupVisible() const { return m_popup && m_popup->IsShowing(); }

void CMainAreaMapWnd::HidePopup() {
  if (m_popup) m_popup->Hide();
}

void CMainAreaMapWnd::DropStalePopup() {
  // The balloon's object pointer is only compared, never followed, since the object may already be
  // deleted. With no head left, any object the balloon still holds counts as stale.
  if (!m_popup || !m_popup->GetObject() || m_popup->GetObject() == GetSelectionHead()) return;
  m_popup->Hide();
  m_popup->SetObject(nullptr);
}

// Works as a switch: asked again for the same head while the balloon is showing, it hides it.
void CMainAreaMapWnd::ShowPopup() {
  vrkObj_C* head = GetSelectionHead();
  std::unique_ptr<vrkObjHdl_V> handle = vrkObjHdl_V::Create(head);
  if (!handle) return;
  if (IsPopupVisible() && m_popup->GetObject() == head) {
    m_popup->Hide();
  } else if (s_infoTip) {
    handle->ShowPopupInfo(*this, Popup());
  } else {
    handle->SetPopupObject(Popup());
  }
}

// Makes the same choice as ShowPopup but never toggles, so selecting an object again doesn't close
// its balloon.
void CMainAreaMapWnd::AnnounceToPopup() {
  std::unique_ptr<vrkObjHdl_V> handle = vrkObjHdl_V::Create(GetSelectionHead());
  if (!handle) return;
  if (s_infoTip) {
    handle->ShowPopupInfo(*this, Popup());
  } else {
    handle->SetPopupObject(Popup());
  }
}

// A visible balloon is closed and opened again for the current head, a hidden one only refreshes
// its contents, and one that was never made isn't created for this.
void CMainAreaMapWnd::RefreshPopup() {
  std::unique_ptr<vrkObjHdl_V> handle = vrkObjHdl_V::Create(GetSelectionHead());
  if (!handle) return;
  if (IsPopupVisible()) {
    m_popup->Hide();
    handle->ShowPopupInfo(*this, *m_popup);
  } else if (m_popup) {
    m_popup->RefreshInfo(false);
  }
}

// ---- Status text

bool CMainAreaMapWnd::ShowStatusText(int x, int y) {
  QLabel* pane = StatusPane();
  if (!pane) return false;
  QString text;
  duCoordinate_C coordinate;
  // Without a canvas there is no coordinate to show, so the text stays empty and the pane is
  // cleared.
  if (GetCanvas()) {
    coordinate = PixelToCoordinate(QPoint(x, y));
    text = QStringLiteral("%1 %2 \t %3 %4            ")
               .arg(Lang(IDS_LATITUDE_LABEL), AngleText(coordinate.GetLat(), duGeoAngle_C::kLatitude), Lang(IDS_LONGITUDE_LABEL),
                    AngleText(coordinate.GetLon(), duGeoAngle_C::kLongitude));
  }
  vrkObj_C* hover = GetHoverObject();
  // Sent before the text comparison below, so other windows hear of the position even when the
  // pane's text stays the same.
  if (hover && hover == GetSelectionHead()) {
    utHubPosition_S position{nullptr, coordinate.GetLon(), coordinate.GetLat()};
    PositionChangedMsg::Send(m_hubId, position);
  }
  // Skipping equal text avoids needless repaints; the return value tells whether the pane changed.
  if (pane->text() == text) return false;
  pane->setText(text);
  pane->repaint();
  return true;
}

// ---- Project hub

int32_t CMainAreaMapWnd::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  // The user pointer is the window passed to Register in the constructor. Messages that carry its
  // own id are dropped, so the window doesn't react to what it has just announced.
  auto* window = static_cast<CMainAreaMapWnd*>(user);
  if (sender != window->m_hubId) window->OnHub(code, param);
  return 0;
}

// Does more than test: it also handles the trip's opening and closing itself. False means there is
// nothing left for OnHub to do, and true guarantees a map and an active project.
bool CMainAreaMapWnd::IsMapMessage(int32_t code, utHubParam_C) {
  ForgetClosedTrip();
  // The trip's coming and going concern the window also while it shows no map.
  if (code == kPrjHubProjectClosed || (code == kHubTripChanged && !ActiveProject())) {
    ResetView();
    SetProject(nullptr);
    RepaintView();
    return false;
  }
  if (code == kHubTripChanged && ActiveProject() && (!GetMap() || GetMap() != ActiveProject()->GetGlobalMap())) {
    ShowProjectMap();
    return false;
  }
  return GetMap() != nullptr && ActiveProject() != nullptr;
}

// Sends no selection message of its own, unlike SelectAt, so windows that select the same object
// don't keep answering each other.
void CMainAreaMapWnd::SelectFromHub(vrkObj_C* object) {
  if (!object) return;
  // An object this map does not show leaves nothing of the former selection here.
  if (!SelectObject(object, {}, true)) {
    ClearSelection();
    return;
  }
  AnnounceToPopup();
}

void CMainAreaMapWnd::OnHub(int32_t code, utHubParam_C param) {
  if (!IsMapMessage(code, param)) return;
  switch (code) {
    case kHubTripChanged:
    case kHubContentChanged:
    case kHubDistanceUnitChanged:
    case kHubDestinationsImported:
      // Removed objects must leave the selection first, because RefreshPopup builds its contents
      // from the head.
      ForgetGone();
      RefreshPopup();
      RepaintView();
      break;
    case kHubPhotosChanged:
      // The photos this window's own edit removed (with their placemark) leave the selection
      // empty: selecting the next photo's placemark would make it the target of the next Delete.
      if (m_busy) break;
      if (CPhoto* photo = CPhotoManager::GetInstance().GetCurrentPhoto()) SelectFromHub(photo->GetBoundObject());
      break;
    case kHubPhotoPicked:
      if (CPhoto* photo = PhotoPickedMsg::Read(param)) SelectFromHub(photo->GetBoundObject());
      break;
    case kHubPlaceMarkSelected:
      SelectFromHub(PlaceMarkSelectedMsg::Read(param).object);
      break;
    case kHubTrackSelected:
      SelectFromHub(TrackSelectedMsg::Read(param).object);
      break;
    case kPrjHubObjectChanged: {
      const utHubObjectChange_S change = ObjectChangedMsg::Read(param);
      if (change.kind == kTripLineRemoved || change.kind == kTripPlaceMarkRemoved) {
        ForgetRemoved(change.kind == kTripLineRemoved ? kVrkLine : kVrkPOI, change.id);
        RepaintView();
        break;
      }
      // An edit message without an object can't tell which one to keep, so the selection is
      // emptied before the balloon is refreshed.
      if (change.kind == kTripObjectEdited && !change.object) SetSelection({});
      RefreshPopup();
      RepaintView();
      break;
    }
    case kHubPositionChanged:
      if (param) ShowPosition(PositionChangedMsg::Read(param));
      break;
    case kHubMapViewChanged:
      if (param) ApplyView(MapViewChangedMsg::Read(param));
      break;
    default:
      break;
  }
}

void CMainAreaMapWnd::ShowPosition(const utHubPosition_S& position) {
  const duCoordinate_C coordinate(position.longitude, position.latitude, kUnsetCoordinate);
  // As for a selection: a place outside the map re-centres, a visible one only repaints.
  CenterIfOutside(CoordinateToPixel(coordinate), coordinate);
  // With a way point given, its track becomes the hovered object and shows its label. A message
  // without one, as ShowStatusText sends, affects only the view.
  if (position.point) {
    m_pointerWayPoint = RefOf(position.point);
    m_hover = RefOf(vrkWayPoint::GetLine(position.point));
    m_hoverDraw = true;
    RefreshHover();
    SetEditState(kEditObjectSelected);
  }
}

void CMainAreaMapWnd::ApplyView(const utHubMapView_S& view) {
  const MapZoomModel& zoom = GetZoomModel();
  // A negative zoom or one above the maximum is taken as the maximum level, so -1 selects
  // kMaxLevel rather than level 0.
  const int32_t level = view.zoom < 0 || view.zoom > MapZoomModel::kMaxLevel ? MapZoomModel::kMaxLevel : view.zoom;
  // The view shown already (the same level, the centre within a pixel) is neither applied nor
  // passed on, so two windows that follow each other come to rest.
  if (level == zoom.GetZoomLevel() && std::abs(view.longitude - zoom.GetCenterLon()) < zoom.GetLonPerPixel(level) &&
      std::abs(view.latitude - zoom.GetCenterLat()) < zoom.GetLatPerPixel(level))
    return;
  GetZoomModel().SetView(view.longitude, view.latitude, level, GetMapRect().width(), GetMapRect().height());
  SetViewChanged(true);
  RepaintView();
}
