/*
 * Shows one track on an area map and lets the user select, drag, split and remove its points, or,
 * in lap mode, place and move lap points. Mouse handlers keep the hovered object, the selection
 * and the edit state up to date; painting reads that state, and toolbar, menu and key commands
 * meet in RunCommand. Changes to the track go through trackCmdObj_C inside Edit, which holds back
 * painting until they are done. SetTrack must supply a track before there is anything to draw or
 * hit. Hub messages keep the view, the selection and the texts in step with other windows.
 */
#include "velorit/ui/areamap/CMainAreaMapWnd.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>

#include <algorithm>
#include <optional>
#include <vector>

#include "velorit/CSportDB.h"
#include "velorit/CSportLapPoint.h"
#include "velorit/CSportTrack.h"
#include "LangText.h"
#include "velorit/ui/areamap/LapPointIcons.h"
#include "velorit/MapLabelPlacement.h"
#include "velorit/ui/mappage/MapLocationText.h"
#include "velorit/ui/mappage/MapPageHosts.h"
#include "velorit/MapPageStrings.h"
#include "MapPathPainter.h"
#include "UndoStacks.h"
#include "velorit/UnitSettings.h"
#include "velorit/VeloritHubCodes.h"
#include "DeleteQuestion.h"
#include "velorit/ui/commands/trackCmdObj.h"
#include "utProgramHubs.h"
#include "velorit/ui/areamap/vrkLineHdl_C.h"
#include "vrkLineOps.h"
#include "vrkPOIOps.h"
#include "velorit/ui/areamap/vrkObjHdl_V.h"
#include "velorit/ui/areamap/vrkPOIHdl_C.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

// Navy is for the labels of placemarks and of the current object, maroon for the label of the
// hovered one.
const QColor kNavy(0, 0, 128);
const QColor kMaroon(128, 0, 0);
// Half the side of the square, in pixels, that HitAt lays around the mouse; it is also the
// greatest distance at which the line counts as hit.
constexpr int kHitHalf = 4;

struct ButtonRow {
  int command;
  uint32_t tip;
  const char16_t* symbol;
};

// Listed from right to left: LayoutButtons starts at the right edge and moves left for each shown
// row, so changing the order here changes the order on screen.
constexpr ButtonRow kTopRow[] = {
    {CMainAreaMapWnd::kCmdRemove, IDS_REMOVE, u"\u2715"},
    {CMainAreaMapWnd::kCmdSplit, IDS_SPLIT_TRACK, u"\u2702"},
    {CMainAreaMapWnd::kCmdAreaSelection, IDS_AREA_SELECTION, u"\u25a2"},
    {CMainAreaMapWnd::kCmdRedo, IDS_REDO, u"\u21b7"},
    {CMainAreaMapWnd::kCmdUndo, IDS_UNDO, u"\u21b6"},
    {CMainAreaMapWnd::kCmdProperty, IDS_PROPERTY, u"i"},
};

// Shift from the pixel of a lap point to the top left corner of its icon. The foot of the icon
// marks the place, so a type 0 point at (100, 100) has its icon drawn from (85, 72).
QPoint LapIconOffset(int32_t lapType) { return lapType == 0 ? QPoint(-15, -28) : QPoint(-8, -28); }

duCoordinate_C LapPosition(const CSportLapPoint* lap) {
  double latitude = 0.0;
  double longitude = 0.0;
  lap->GetLatLon(latitude, longitude);
  return duCoordinate_C(longitude, latitude, 0.0);
}

// The hot spot is the negated icon offset, for example (15, 28) for type 0. The foot of the cursor
// image thus points at the place where the new icon's foot will stand.
QCursor LapCursor(int32_t lapType, bool alternate) {
  const QPoint foot = -LapIconOffset(lapType);
  return QCursor(LapPointIcon(lapType, alternate), foot.x(), foot.y());
}

}  // namespace

CMainAreaMapWnd::CMainAreaMapWnd(bool lapMode, QWidget* parent) : AreaMapWnd_V(parent), m_lapMode(lapMode) {
  m_fonts[0] = QApplication::font();
  static constexpr QFont::Weight kWeights[4] = {QFont::Normal, QFont::Light, QFont::Medium, QFont::Black};
  for (size_t i = 1; i < m_fonts.size(); ++i) {
    m_fonts[i] = m_fonts[i - 1];
    // Each font grows from the one before it by 6/5, 7/6 and 8/7, which adds up to even steps: a
    // base of 10 points gives 12, 14 and 16.
    const double scale = static_cast<double>(i + 5) / static_cast<double>(i + 4);
    m_fonts[i].setPointSizeF(m_fonts[i - 1].pointSizeF() * scale);
    m_fonts[i].setWeight(kWeights[i]);
  }
  // RemoveSelection calls this with the names of the selected objects and gives up the removal
  // when it returns false.
  m_confirm = [this](const std::vector<utWString_C>& names) {
    return AskToDelete(this, u"Velorit", IDS_DELETE_SELECTION_ASK, names);
  };
  setMouseTracking(true);
  m_listener = GetAppMsgHub().Register(&CMainAreaMapWnd::OnHubMessage, this);
  // Button states are polled instead of being pushed by every change of selection, undo stack or
  // mode. Stopping the timer during the update makes the next period count from its end; start()
  // without an argument reuses the interval given in CreateToolbar.
  connect(&m_timer, &QTimer::timeout, this, [this] {
    m_timer.stop();
    UpdateButtons();
    m_timer.start();
  });
  // The toolbar must exist before ResetView, which decides which buttons are shown and then lays
  // them out. Until then m_shown is empty and the top row counts as hidden.
  CreateToolbar();
  ResetView();
}

// The hub holds a raw pointer to this window as user data, so the registration has to end with it.
CMainAreaMapWnd::~CMainAreaMapWnd() { GetAppMsgHub().Unregister(m_listener); }

// Null for a command that has no button, which includes whichever of the two start/finish commands
// is not in use.
QToolButton* CMainAreaMapWnd::Button(int command) const {
  const auto it = m_buttons.find(command);
  return it == m_buttons.end() ? nullptr : it->second;
}

bool CMainAreaMapWnd::IsButtonShown(int command) const {
  const auto it = m_shown.find(command);
  return it != m_shown.end() && it->second;
}

// Builds the buttons once; a second call returns at once. SetTexts and UpdateButtons look buttons
// up by command and use the result unchecked, so they may run only after the whole set has been
// made.
void CMainAreaMapWnd::CreateToolbar() {
  if (!m_buttons.empty()) return;
  auto make = [this](int command, const QSize& size) {
    auto* button = new QToolButton(this);
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [this, command] { RunCommand(command); });
    m_buttons[command] = button;
    return button;
  };
  make(kCmdZoomIn, {20, 20})->setIcon(QIcon(MapToolIcon(QStringLiteral("+"))));
  make(kCmdZoomOut, {20, 20})->setIcon(QIcon(MapToolIcon(QStringLiteral("\u2212"))));
  make(kCmdMapMode, {130, 30})->setToolButtonStyle(Qt::ToolButtonTextOnly);
  // One button serves two command numbers: the icon set in use decides under which of them it is
  // stored, and lookups elsewhere make the same choice.
  make(m_alternateIcons ? kCmdAddStartFinishAlt : kCmdAddStartFinish, {32, 32})
      ->setIcon(QIcon(LapPointIcon(0, m_alternateIcons)));
  make(kCmdAddSplit, {32, 32})->setIcon(QIcon(LapPointIcon(3, m_alternateIcons)));
  for (const ButtonRow& row : kTopRow)
    make(row.command, {20, 20})->setIcon(QIcon(MapToolIcon(QString::fromUtf16(row.symbol))));
  for (auto& [command, button] : m_buttons) button->setIconSize(button->size());
  SetTexts();
  UpdateButtons();
  m_timer.start(kTimerPeriodMs);
}

// Swaps the icon set by moving the existing start/finish button to the other command number
// instead of making a new one.
void CMainAreaMapWnd::SetAlternateLapIcons(bool on) {
  if (on == m_alternateIcons) return;
  const int before = on ? kCmdAddStartFinish : kCmdAddStartFinishAlt;
  const int after = on ? kCmdAddStartFinishAlt : kCmdAddStartFinish;
  m_alternateIcons = on;
  QToolButton* button = Button(before);
  if (!button) return;
  m_buttons.erase(before);
  m_buttons[after] = button;
  // Without this the old handler would stay connected next to the new one. Both commands toggle
  // the same mode, so one click would switch it on and off again.
  button->disconnect(this);
  connect(button, &QToolButton::clicked, this, [this, after] { RunCommand(after); });
  button->setIcon(QIcon(LapPointIcon(0, on)));
  Button(kCmdAddSplit)->setIcon(QIcon(LapPointIcon(3, on)));
  SetTexts();
  LayoutButtons();
  update();
}

// Runs when the toolbar is built, when the icon set changes and when the language changes, so each
// text is looked up afresh.
void CMainAreaMapWnd::SetTexts() {
  Button(kCmdZoomIn)->setToolTip(LangText(IDS_ZOOM_IN));
  Button(kCmdZoomOut)->setToolTip(LangText(IDS_ZOOM_OUT));
  Button(kCmdMapMode)->setText(LangText(IDS_MAP_MODE));
  Button(m_alternateIcons ? kCmdAddStartFinishAlt : kCmdAddStartFinish)->setToolTip(LangText(IDS_ADD_START_FINISH));
  Button(kCmdAddSplit)->setToolTip(LangText(IDS_ADD_SPLIT));
  for (const ButtonRow& row : kTopRow) Button(row.command)->setToolTip(LangText(row.tip));
}

// Places the buttons by the current width and sets their visibility. It can be called before the
// toolbar exists, in which case it does nothing.
void CMainAreaMapWnd::LayoutButtons() {
  if (m_buttons.empty()) return;
  Button(kCmdZoomIn)->move(20, 20);
  Button(kCmdZoomOut)->move(20, 45);
  Button(kCmdMapMode)->move(50, 10);
  const int right = width() - 5;
  Button(m_alternateIcons ? kCmdAddStartFinishAlt : kCmdAddStartFinish)->move(right - 32, 50);
  Button(kCmdAddSplit)->move(right - 32, 87);
  // The top row: a free slot at the right edge, then every shown button 21 pixels further left.
  int x = right - 20;
  // Hidden buttons take no slot. With a width of 400, right is 395 and x starts at 375, so the
  // first shown button lands at 354 and the next at 333.
  for (const ButtonRow& row : kTopRow) {
    QToolButton* button = Button(row.command);
    button->setVisible(IsButtonShown(row.command));
    if (!IsButtonShown(row.command)) continue;
    x -= 21;
    button->move(x, 5);
  }
  for (int command : {int(kCmdMapMode), int(kCmdAddSplit), int(m_alternateIcons ? kCmdAddStartFinishAlt : kCmdAddStartFinish)})
    Button(command)->setVisible(m_lapMode);
}

void CMainAreaMapWnd::resizeEvent(QResizeEvent* event) {
  AreaMapWnd_V::resizeEvent(event);
  LayoutButtons();
}

// Forgets all that points into the old track's objects before another track is set, and returns to
// plain selection mode.
void CMainAreaMapWnd::ResetView() {
  AreaMapWnd_V::ResetView();
  m_selection.clear();
  m_hovered = nullptr;
  m_trackPoint = nullptr;
  m_hoverDrawing = false;
  m_editMode = kModeNone;
  // Lap mode has no undo, redo, area selection or split, while the remove button is shown in both
  // modes.
  for (int command : {kCmdUndo, kCmdRedo, kCmdAreaSelection, kCmdSplit}) m_shown[command] = !m_lapMode;
  m_shown[kCmdRemove] = true;
  m_shown[kCmdProperty] = false;
  LayoutButtons();
}

// Replaces the shown track; null, or a track without a line, leaves the map empty. With fit, the
// view is set to the middle of the line's bounding box at the zoom level computed for the window's
// map area: longitudes 10 to 12 give a centre of 11. Without fit, the line's map is set and the
// view is not moved here.
void CMainAreaMapWnd::SetTrack(CSportTrack* track, bool fit) {
  ResetView();
  m_track = track;
  vrkLine_C* line = track ? track->GetLine() : nullptr;
  // A new track is no move of the view for the other windows.
  m_settingTrack = true;
  if (line) {
    SetProject(track->GetTrackProject(false));
    SetMap(vrkLine::GetMap(line));
    UpdateMapRect(nullptr);
    CreateCanvas();
    duGeoRect_C box;
    if (fit && vrkLine::GetBoundingBox(line, box)) {
      const QRect& area = GetMapRect();
      const int32_t level = MapZoomModel::FitZoom(box.GetMin().GetLon(), box.GetMax().GetLon(), box.GetMin().GetLat(),
                                                  box.GetMax().GetLat(), area.width(), area.height());
      GetZoomModel().SetView((box.GetMin().GetLon() + box.GetMax().GetLon()) / 2,
                             (box.GetMin().GetLat() + box.GetMax().GetLat()) / 2, level, area.width(), area.height());
    }
  } else {
    SetMap(nullptr);
  }
  // Lifted before the repaint, so that later moves of the view are broadcast again by
  // OnViewChanged.
  m_settingTrack = false;
  UpdateToolbarState();
  RepaintView();
}

// Zooming needs a track with a line and a canvas to draw on; when one of them is absent, both zoom
// buttons are disabled.
void CMainAreaMapWnd::UpdateToolbarState() {
  const bool content = m_track && m_track->GetLine() && GetCanvas();
  if (QToolButton* in = Button(kCmdZoomIn)) in->setEnabled(content);
  if (QToolButton* out = Button(kCmdZoomOut)) out->setEnabled(content);
}

// True just for a POI that belongs to a lap point, and in lap mode alone. The type filter, removal
// and dragging rely on it to tell lap points from the track's ordinary placemarks.
bool CMainAreaMapWnd::IsLapPointPoi(vrkObj_C* object) const {
  return m_lapMode && object && object->GetTypeCode() == kVrkPOI &&
         CSportLapPoint::FromPOI(static_cast<vrkPOI_C*>(object)) != nullptr;
}

void CMainAreaMapWnd::UpdateButtons() {
  UpdateToolbarState();
  vrkObj_C* current = Current();
  // Splitting needs exactly one selected way point, since the track is cut at that point.
  const bool oneWayPoint = m_selection.size() == 1 && current && current->GetTypeCode() == kVrkWP && !m_lapMode;
  Button(kCmdUndo)->setEnabled(CanUndo());
  Button(kCmdRedo)->setEnabled(CanRedo());
  Button(kCmdAreaSelection)->setEnabled(m_track != nullptr);
  Button(kCmdAreaSelection)->setDown(IsSelectBoxMode());
  Button(kCmdSplit)->setEnabled(oneWayPoint && m_track);
  Button(kCmdRemove)->setEnabled(m_lapMode ? IsLapPointPoi(current) : m_track && !m_selection.empty());
  Button(kCmdProperty)->setEnabled(m_track && current && current->GetTypeCode() == kVrkPOI);
  LayoutButtons();
}

// Runs a change with painting held back: DrawMap and DrawOverlay return at once while the flag is
// set, so a paint in the middle of the change does not walk objects that are being altered. One
// repaint afterwards shows the result.
void CMainAreaMapWnd::Edit(const std::function<void()>& edit) {
  m_paintingSuspended = true;
  edit();
  m_paintingSuspended = false;
  RepaintView();
}

// Choosing the active mode again leaves it, while choosing the other one switches straight over.
// Edit state 3 is the placement state, for which UpdateCursor shows the icon of the point to be
// placed.
void CMainAreaMapWnd::ToggleMode(int32_t mode) {
  if (m_editMode == mode) {
    m_editMode = kModeNone;
    SetEditClickPending(false);
    SetEditState(kEditNone);
  } else {
    m_editMode = mode;
    SetEditClickPending(true);
    SetEditState(3);
  }
  UpdateCursor();
}

// Toolbar buttons, the context menu and the delete key end here. The cases check their own
// conditions again, because the enabled state of a button is refreshed by a timer and can lag
// behind the selection.
void CMainAreaMapWnd::RunCommand(int command) {
  switch (command) {
    case kCmdZoomIn: ZoomIn(); break;
    case kCmdZoomOut: ZoomOut(); break;
    case kCmdMapMode:
      if (m_lapMode && m_lapPageCallback) m_lapPageCallback();
      break;
    case kCmdUndo: Edit([] { UndoCmd(); }); break;
    case kCmdRedo: Edit([] { RedoCmd(); }); break;
    case kCmdAreaSelection:
      if (m_track) ToggleSelectBox();
      break;
    case kCmdSplit:
    case kCmdSplitTrack:
      // The size test comes first, so Current() is used only when there is a selected object.
      if (m_track && !m_lapMode && m_selection.size() == 1 && Current()->GetTypeCode() == kVrkWP) {
        vrkWayPoint_C* point = static_cast<vrkWayPoint_C*>(Current());
        Edit([point] { trackCmdObj_C::Instance().SplitTrack(point); });
      }
      break;
    case kCmdRemove: RemoveSelection(true); break;
    case kCmdDeletePoint:
      // Repeats the hit test at the place where the menu was opened, since the mouse has moved on
      // to the menu. The object to remove is the one contextMenuEvent selected, and no question is
      // asked.
      m_hovered = HitAt(m_contextPoint);
      RemoveSelection(false);
      m_trackPoint = nullptr;
      RepaintView();
      break;
    case kCmdAddStartFinish:
    case kCmdAddStartFinishAlt:
      if (m_lapMode) ToggleMode(kModeStartFinish);
      break;
    case kCmdAddSplit:
      if (m_lapMode) ToggleMode(kModeSplit);
      break;
    default: break;
  }
}

// Removes the selected objects through the command object. Way points go without a question even
// when ask is set; other objects need a Yes from m_confirm. In lap mode nothing but a lap point
// can be removed.
void CMainAreaMapWnd::RemoveSelection(bool ask) {
  if (!m_track || m_selection.empty()) return;
  if (m_lapMode && !IsLapPointPoi(Current())) return;
  // True when a question is due. Past the next line it also means that the question was answered
  // Yes.
  const bool confirmed = ask && Current()->GetTypeCode() != kVrkWP;
  if (confirmed && !m_confirm(SelectionNames())) return;
  utList_C<vrkObj_C*> objects;
  // The command gets its own list, and the selection and hovered pointer are dropped before it
  // runs, so neither refers to a removed object when the window next paints.
  for (vrkObj_C* object : m_selection) objects.AddTail(object);
  m_selection.clear();
  m_hovered = nullptr;
  Edit([&] { trackCmdObj_C::Instance().RemoveObject(GetZoomModel(), objects, m_track->GetTrackProject(false)); });
  // The lap page has no OK of its own: a removal answered Yes there is final.
  if (m_lapMode && confirmed) MapPageHosts::Get().StoreConfirmed(this);
}

// Collects names for the delete question from POIs and lines alone. Objects without a name are
// left out, so the list can be shorter than the selection or empty.
std::vector<utWString_C> CMainAreaMapWnd::SelectionNames() const {
  std::vector<utWString_C> names;
  for (vrkObj_C* object : m_selection) {
    const char16_t* name = nullptr;
    if (object->GetTypeCode() == kVrkPOI) name = vrkPOI::GetName(static_cast<vrkPOI_C*>(object));
    if (object->GetTypeCode() == kVrkLine) name = vrkLine::GetName(static_cast<vrkLine_C*>(object));
    if (name && *name) names.emplace_back(name);
  }
  return names;
}

void CMainAreaMapWnd::OnDeleteKey() {
  if (m_trackPoint)
    m_trackPoint = nullptr;
  else
    RunCommand(kCmdRemove);
}

// Says which objects may be selected or shown as hovered: lap points in lap mode, the line of the
// current track but no other line, and the remaining types, way points among them, except kVrkVP.
bool CMainAreaMapWnd::PassesTypeFilter(vrkObj_C* object) const {
  if (!object) return false;
  switch (object->GetTypeCode()) {
    case kVrkPOI: return IsLapPointPoi(object);
    case kVrkLine: return m_track && object == m_track->GetLine();
    case kVrkVP: return false;
    default: return true;
  }
}

// Returns the nearest lap point whose icon area holds the mouse, or null. A negative distance
// means no hit, and on a tie the first point found stays.
CSportLapPoint* CMainAreaMapWnd::LapPointAt(const QPoint& point) const {
  CSportLapPoint* best = nullptr;
  double bestDistance = -1.0;
  for (CSportLapPoint* lap : CSportDB::Instance().GetLapPoints()) {
    if (!lap->GetRecord()) continue;
    // The icon stands above its point, so the search box is moved down from the mouse to where the
    // foot would be. For type 0 and a mouse at (100, 100), the 32 pixel box starts at (84, 99).
    const QPoint shift = lap->GetLapType() == 0 ? QPoint(0, 15) : QPoint(-8, 15);
    const QRect box(point + shift - QPoint(16, 16), QSize(32, 32));
    const double distance = vrkPOIHdl_C(lap->GetRecord()).HitDistance(*this, box, point);
    if (distance >= 0.0 && (bestDistance < 0.0 || distance < bestDistance)) {
      bestDistance = distance;
      best = lap;
    }
  }
  return best;
}

// Finds the object under a pixel: in lap mode a lap point first, then a way point of the line,
// then the line itself. As a side effect it sets m_trackPoint to the way point found, or to null,
// and mousePressEvent chooses the kind of drag from that.
vrkObj_C* CMainAreaMapWnd::HitAt(const QPoint& point) {
  m_trackPoint = nullptr;
  if (!GetMap() || !m_track) return nullptr;
  if (m_lapMode)
    if (CSportLapPoint* lap = LapPointAt(point)) return lap->GetRecord();
  vrkLine_C* line = m_track->GetLine();
  if (!line) return nullptr;
  const QRect box(point - QPoint(kHitHalf, kHitHalf), QSize(2 * kHitHalf, 2 * kHitHalf));
  vrkLineHdl_C handle(line);
  const double distance = handle.HitDistance(*this, box, point);
  // The box is 8 pixels wide, so a line more than 4 pixels away is a miss.
  if (distance < 0.0 || distance > box.width() / 2.0) return nullptr;
  m_trackPoint = handle.NearestTrackPoint(*this, box, point);
  return m_trackPoint ? static_cast<vrkObj_C*>(m_trackPoint) : line;
}

// Selects what lies under the pixel and returns whether there was something selectable; a miss
// clears the selection. Shift extends a selection along one line, Ctrl adds or takes away an
// object, and a plain click replaces the selection. Keys that do not fit the pair of objects act
// like a plain click.
bool CMainAreaMapWnd::SelectAtPoint(const QPoint& point, MapKeyFlags_S keys) {
  vrkObj_C* hit = HitAt(point);
  if (!hit || !PassesTypeFilter(hit)) {
    m_selection.clear();
    SetEditState(kEditNone);
    RepaintView();
    return false;
  }
  vrkObj_C* current = Current();
  const bool bothPoints = current && current->GetTypeCode() == kVrkWP && hit->GetTypeCode() == kVrkWP;
  const bool sameLine = bothPoints && vrkWayPoint::GetLine(static_cast<vrkWayPoint_C*>(current)) ==
                                          vrkWayPoint::GetLine(static_cast<vrkWayPoint_C*>(hit));
  if (keys.shift && sameLine) {
    // Every point shown from the earlier to the later of the two, the clicked one at the head.
    const int32_t level = GetZoomModel().GetZoomLevel();
    // For points A to E with D current and B clicked, the walk collects B, C, D. With B current
    // and D clicked it collects the same three, and moving the clicked one to the front gives D,
    // B, C. Stepping by zoom level passes over points that are not shown at that level.
    std::vector<vrkObj_C*> range;
    bool inside = false;
    for (vrkWayPoint_C* w = vrkLine::GetFirstWayPoint(vrkWayPoint::GetLine(static_cast<vrkWayPoint_C*>(hit))); w;
         w = vrkWayPoint::GetNext(w, level)) {
      const bool end = w == hit || w == current;
      if (end && !inside) {
        inside = true;
        range.push_back(w);
        if (hit == current) break;
        continue;
      }
      if (inside) range.push_back(w);
      if (end && inside) break;
    }
    range.erase(std::remove(range.begin(), range.end(), hit), range.end());
    range.insert(range.begin(), hit);
    m_selection = range;
  } else if (keys.ctrl && (sameLine || (current && !bothPoints && current->GetTypeCode() != kVrkWP &&
                                        hit->GetTypeCode() != kVrkWP))) {
    // Reached for two way points of the same line or for two objects that are not way points; the
    // two kinds are not mixed in one selection.
    const auto found = std::find(m_selection.begin(), m_selection.end(), hit);
    if (found != m_selection.end())
      m_selection.erase(found);
    else
      m_selection.insert(m_selection.begin(), hit);
  } else {
    m_selection = {hit};
  }
  SetEditState(kEditObjectSelected);
  RepaintView();
  return true;
}

void CMainAreaMapWnd::SelectInRect(const QRect& rect) {
  m_selection.clear();
  if (m_track && m_track->GetLine()) {
    std::vector<vrkWayPoint_C*> points;
    // Pixels fills points in parallel with its result, so one index serves both and the selection
    // follows the order of the line.
    const std::vector<QPoint> pixels = vrkLineHdl_C(m_track->GetLine()).Pixels(*this, &points);
    for (size_t i = 0; i < pixels.size(); ++i)
      if (rect.contains(pixels[i])) m_selection.push_back(points[i]);
  }
  RepaintView();
}

// Tracks the hovered object, which mousePressEvent needs before it will start a drag. While a
// point is being placed or an object dragged, the hover stays frozen and the location text alone
// follows the mouse.
void CMainAreaMapWnd::OnMapMouseMove(int x, int y) {
  const QPoint point(x, y);
  const int32_t state = GetEditState();
  if (m_editMode != kModeNone || state == kEditObjectDrag) {
    UpdateStatusText(point);
    return;
  }
  if (state == kEditPan || state == kEditZoomBox || state == kEditSelectBox || state == kEditTrackMove) {
    // Panning and drawing a box need nothing from here, while dragging a track point still updates
    // the cursor and the location text.
    if (state != kEditTrackMove) return;
  } else {
    vrkObj_C* before = m_hovered;
    m_hovered = HitAt(point);
    if (m_hovered) {
      m_hoverDrawing = true;
      SetEditState(kEditObjectSelected);
      RepaintView();
    } else {
      m_hoverDrawing = false;
      SetEditState(kEditNone);
      if (before) RepaintView();
    }
  }
  UpdateCursor();
  UpdateStatusText(point);
}

// Derives the cursor from the edit state and, while placing, from the mode. A state without a case
// keeps the cursor it had.
void CMainAreaMapWnd::UpdateCursor() {
  switch (GetEditState()) {
    case kEditNone: setCursor(Qt::ArrowCursor); break;
    case kEditPan:
    case kEditObjectDrag: setCursor(Qt::ClosedHandCursor); break;
    case kEditZoomBox:
    case kEditSelectBox: setCursor(Qt::CrossCursor); break;
    case 3:
      if (m_editMode == kModeStartFinish)
        setCursor(LapCursor(0, m_alternateIcons));
      else if (m_editMode == kModeSplit)
        setCursor(LapCursor(3, m_alternateIcons));
      else
        setCursor(Qt::CrossCursor);
      break;
    case kEditObjectSelected: setCursor(Qt::PointingHandCursor); break;
    default: break;
  }
}

void CMainAreaMapWnd::UpdateStatusText(const QPoint& point) {
  if (!m_track || !GetCanvas()) return;
  const duCoordinate_C at = PixelToCoordinate(point);
  const UnitSettings_S* units = GetUnitSettings();
  const QString text = MapLocationText(at.GetLat(), at.GetLon(), units ? units->latLongUnit : 0);
  // When the mouse is over the current object, its position goes to the other windows. This comes
  // before the text comparison, so it is sent even when the formatted text has not changed.
  if (m_hovered && m_hovered == Current()) {
    utHubLatLon_S position{at.GetLat(), at.GetLon()};
    GetAppMsgHub().Broadcast(m_listener, kAppHubTrackPositionChanged, position);
  }
  if (text == m_statusText) return;
  m_statusText = text;
  if (const auto& setText = MapPageHosts::Get().setLocationText) setText(text);
}

// The base class handles the press first, and the edit state is set after it. A press on the
// hovered object without Ctrl or Shift, outside the placement and box modes, selects it and
// prepares a drag.
void CMainAreaMapWnd::mousePressEvent(QMouseEvent* event) {
  AreaMapWnd_V::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  const QPoint point = event->position().toPoint();
  const bool keys = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier);
  if (m_hovered && !keys && m_editMode == kModeNone && !IsZoomBoxMode() && !IsSelectBoxMode()) {
    SelectAtPoint(point, {});
    // SelectAtPoint has just renewed m_trackPoint through HitAt. A way point outside lap mode is
    // dragged with a preview path built from its line; everything else is dragged as a whole
    // object.
    if (!m_trackPoint || m_lapMode) {
      SetEditState(kEditObjectDrag);
    } else {
      SetEditState(kEditTrackMove);
      GetPath().Build(vrkWayPoint::GetLine(m_trackPoint), m_trackPoint, MapWayPointPath::kMoveWayPoint);
      SetPathPointDragPending(true);
      RepaintView();
    }
  }
  UpdateCursor();
}

void CMainAreaMapWnd::mouseReleaseEvent(QMouseEvent* event) {
  AreaMapWnd_V::mouseReleaseEvent(event);
  // Arms the next click again, so several lap points can be placed in a row until the mode is
  // switched off.
  if (m_editMode != kModeNone) {
    SetEditClickPending(true);
    SetEditState(3);
  }
  UpdateCursor();
}

void CMainAreaMapWnd::TrackEditMove(int x, int y) {
  if (GetEditState() != kEditTrackMove) return;
  ShowRubberBand(QPoint(x, y));
}

// Zero until the drag has really started, so a mere press does not shift the drawn object.
QPoint CMainAreaMapWnd::DragOffset() const { return IsDragStarted() ? GetPanOffset() : QPoint(); }

void CMainAreaMapWnd::OnDragDrop(const QPoint& point) {
  vrkObj_C* current = Current();
  if (!current || !m_track) return;
  QPoint drop = point;
  const bool lapPoint = IsLapPointPoi(current);
  if (lapPoint) {
    const CSportLapPoint* lap = CSportLapPoint::FromPOI(static_cast<vrkPOI_C*>(current));
    // The icon is seldom gripped exactly at its foot, so the target is the old place plus the drag
    // distance, not the mouse position. A point at (200, 150) gripped at (205, 135) and released
    // at (215, 140) lands at (210, 155).
    drop = CoordinateToPixel(LapPosition(lap)) + GetPanOffset();
  }
  const duCoordinate_C target = PixelToCoordinate(drop);
  Edit([&] { trackCmdObj_C::Instance().MoveObject(GetZoomModel(), current, target, m_track->GetTrackProject(false)); });
  // A lap point lives in the sport database, not in the edited track: its move is final at once.
  if (lapPoint && m_lapMode) MapPageHosts::Get().StoreConfirmed(this);
}

// A null point means there is no drop, and the way point stays where it was.
void CMainAreaMapWnd::OnPathPointDrop(const QPoint* point) {
  if (!point || !m_trackPoint || !m_track) return;
  const duCoordinate_C target = PixelToCoordinate(*point);
  vrkWayPoint_C* moved = m_trackPoint;
  Edit([&] { trackCmdObj_C::Instance().MoveObject(GetZoomModel(), moved, target, m_track->GetTrackProject(false)); });
}

// Returns true when the click has been used up, which includes a cancelled choice and a lap point
// that could not be made. False means that no placement mode was active or no point was given.
bool CMainAreaMapWnd::OnEditClick(const QPoint* point) {
  if (!point || !m_lapMode || m_editMode == kModeNone) return false;
  const duCoordinate_C at = PixelToCoordinate(*point);
  int32_t type = 3;
  double latitude = at.GetLat();
  double longitude = at.GetLon();
  // A start or finish point is confirmed in its dialog; a split point is placed by the click.
  if (m_editMode == kModeStartFinish) {
    const auto& choose = MapPageHosts::Get().chooseLapPoint;
    const std::optional<MapPageHosts::LapPointChoice> choice =
        choose ? choose(latitude, longitude, this) : std::nullopt;
    if (!choice) return true;
    type = choice->type;
    latitude = choice->latitude;
    longitude = choice->longitude;
  }
  // Indexed by lap type. The clamp keeps the index inside the table, so a type of 5 would take the
  // split name; the type itself is passed on unchanged.
  static constexpr uint32_t kNames[4] = {IDS_LAP_START_FINISH, IDS_LAP_START, IDS_LAP_FINISH, IDS_LAP_SPLIT};
  CSportLapPoint* lap =
      CSportDB::Instance().NewLapPoint(type, LoadLangString(kNames[std::clamp(type, 0, 3)]), latitude, longitude);
  RepaintView();
  if (!lap) return true;
  SportDataChange_S change;
  change.kind = SportDataChange_S::kPointAdded;
  change.object = lap->GetRecord();
  // OnHubMessage drops messages this window sent itself, which is why the repaint above is done
  // directly.
  GetAppMsgHub().Broadcast(m_listener, kAppHubSportDataChanged, change);
  MapPageHosts::Get().StoreConfirmed(this);
  return true;
}

void CMainAreaMapWnd::DrawPathObject(QPainter& painter, vrkPOI_C* poi, bool selected, bool highlighted) {
  vrkPOIHdl_C(poi).Draw(*this, painter, QPoint(), selected, highlighted);
}

void CMainAreaMapWnd::DrawLapPoints(QPainter& painter) const {
  for (CSportLapPoint* lap : CSportDB::Instance().GetLapPoints()) {
    if (!lap->GetRecord()) continue;
    QPoint at = CoordinateToPixel(LapPosition(lap)) + LapIconOffset(lap->GetLapType());
    // The dragged lap point follows the mouse while its stored position stays unchanged until the
    // drop.
    if (lap->GetRecord() == Current()) at += DragOffset();
    painter.drawPixmap(at, LapPointIcon(lap->GetLapType(), m_alternateIcons));
  }
}

// Paints from bottom to top: the line, placemark labels and icons, lap points, the other selected
// objects, the current object and last the hovered one. An object due for a later layer is left
// out of an earlier one where possible, so its highlighted form is not painted over.
void CMainAreaMapWnd::DrawMap(QPainter& painter, const QRect&) {
  if (m_paintingSuspended || !GetMap() || !m_track) return;
  // The track's file was opened when it was set; a paint opens none.
  vrkLine_C* line = m_track->GetLineIfOpen();
  vrkObj_C* current = Current();
  const bool hoverShown = m_hoverDrawing && m_hovered && PassesTypeFilter(m_hovered);
  if (line && line != current && !(hoverShown && m_hovered == line)) vrkLineHdl_C(line).Draw(*this, painter, {}, false, false);
  // The track's own placemarks (its stops) are drawn although the type filter, which the hit test
  // and the selection keep, passes no POI but a lap point: without them the Map Editor would not
  // show the stops its drift removal has just made.
  utList_C<vrkPOI_C*> placemarks;
  m_track->GetPlacemarks(placemarks);
  // The labels first, each beside its icon, clear of the other icons and labels and inside the map,
  // then the icons.
  std::vector<vrkPOI_C*> labelled;
  std::vector<QRect> usualBoxes;
  std::vector<MapLabel_S> labels;
  for (utListNode_S* pos = placemarks.GetHeadPosition(); pos;) {
    vrkPOI_C* poi = utList_C<vrkPOI_C*>::GetNext(pos);
    // A placemark without a label box gets an icon but no label. The three vectors grow together,
    // so one index means the same placemark in all of them and in the placed boxes.
    if (const std::optional<QRect> box = vrkPOIHdl_C(poi).LabelBox(*this, m_fonts[2], 2)) {
      labelled.push_back(poi);
      usualBoxes.push_back(*box);
      labels.push_back({CoordinateToPixel(vrkPOI::GetCoordinate(poi)), box->size()});
    }
  }
  const std::vector<QRect> placed = PlaceMapLabels(labels, 2 * vrkPOIHdl_C::kIconHalf, rect());
  // DrawLabel takes a shift from the usual position, not an absolute one: a usual corner at (50,
  // 60) and a placed one at (50, 84) give (0, 24).
  for (size_t i = 0; i < labelled.size(); ++i)
    vrkPOIHdl_C(labelled[i]).DrawLabel(*this, painter, placed[i].topLeft() - usualBoxes[i].topLeft(), m_fonts[2], 2,
                                       kNavy);
  for (utListNode_S* pos = placemarks.GetHeadPosition(); pos;)
    vrkPOIHdl_C(utList_C<vrkPOI_C*>::GetNext(pos)).Draw(*this, painter, {}, false, false);
  if (m_lapMode) DrawLapPoints(painter);
  for (size_t i = 1; i < m_selection.size(); ++i)
    if (auto handle = vrkObjHdl_V::Create(m_selection[i])) handle->Draw(*this, painter, {}, true, false);
  // The current object is not highlighted when the type filter rejects it, when it is the line
  // while one of its points is being dragged, or when it is a lap point and something is hovered.
  // DrawLapPoints has already drawn the icon in that last case.
  const bool skipCurrent = !PassesTypeFilter(current) ||
                           (current && current->GetTypeCode() == kVrkLine && GetEditState() == kEditTrackMove) ||
                           (IsLapPointPoi(current) && m_hovered);
  if (current && !skipCurrent) {
    if (auto handle = vrkObjHdl_V::Create(current)) {
      handle->Draw(*this, painter, DragOffset(), true, true);
      if (current->GetTypeCode() != kVrkLine && current->GetTypeCode() != kVrkWP)
        handle->DrawLabel(*this, painter, DragOffset(), m_fonts[3], 3, kNavy);
    }
  }
  if (hoverShown) {
    if (auto handle = vrkObjHdl_V::Create(m_hovered)) {
      // The current object was drawn just above, so hovering over it adds the label alone; a way
      // point is drawn again in its hovered form.
      if (m_hovered != current || m_hovered->GetTypeCode() == kVrkWP) handle->Draw(*this, painter, {}, false, false);
      handle->DrawLabel(*this, painter, {}, m_fonts[3], 3, kMaroon);
    }
  }
}

// Draws the preview path that mousePressEvent built for a dragged way point; with an empty path
// there is nothing to do.
void CMainAreaMapWnd::DrawOverlay(QPainter& painter, const QRect&) {
  if (m_paintingSuspended || !GetMap() || GetPath().IsEmpty()) return;
  MapPathPainter canvas(painter, *this);
  GetPath().Draw(canvas, false);
}

// Tells the other windows about a new centre or zoom level, but not during a pan or while SetTrack
// fits the view.
void CMainAreaMapWnd::OnViewChanged() {
  if (m_settingTrack || GetEditState() == kEditPan) return;
  const MapZoomModel& zoom = GetZoomModel();
  utHubMapView_S view{zoom.GetZoomLevel(), zoom.GetCenterLat(), zoom.GetCenterLon()};
  GetAppMsgHub().Broadcast(m_listener, kAppHubMapViewMoved, view);
}

// Selects what is under the mouse before the menu opens, so both entries act on that point. They
// are enabled for a single way point outside lap mode, and closing the menu without a choice runs
// no command.
void CMainAreaMapWnd::contextMenuEvent(QContextMenuEvent* event) {
  m_contextPoint = event->pos();
  SelectAtPoint(m_contextPoint, {});
  QMenu menu(this);
  const bool oneWayPoint = !m_lapMode && m_selection.size() == 1 && Current()->GetTypeCode() == kVrkWP;
  QAction* split = menu.addAction(QStringLiteral("&Split Track"));
  QAction* remove = menu.addAction(QStringLiteral("Delete this p&oint"));
  split->setEnabled(oneWayPoint);
  remove->setEnabled(oneWayPoint);
  QAction* chosen = menu.exec(event->globalPos());
  if (chosen == split) RunCommand(kCmdSplitTrack);
  if (chosen == remove) RunCommand(kCmdDeletePoint);
}

int32_t CMainAreaMapWnd::OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user) {
  auto* self = static_cast<CMainAreaMapWnd*>(user);
  // The hub passes the sender's listener number, and the window's own broadcasts are ignored by
  // comparing it.
  if (sender != self->m_listener) self->HubMessage(code, param);
  return 0;
}

// Reacts to changes made elsewhere. A message about data or view that carries no parameter is
// ignored, while a change of language needs none.
void CMainAreaMapWnd::HubMessage(int32_t code, utHubParam_C param) {
  if ((code == kAppHubSportDataChanged || code == kAppHubMapObjectChanged) && param) {
    const auto* change = code == kAppHubMapObjectChanged ? param.Get(kAppHubMapObjectChanged)
                                                         : param.Get(kAppHubSportDataChanged);
    // A change that names no object gives no hint which selected objects are still valid, so the
    // whole selection is dropped. A removed activity empties the window through SetTrack, and
    // other changes just need a repaint.
    if (change->kind == SportDataChange_S::kChanged && !change->object) {
      m_selection.clear();
      RepaintView();
    } else if (change->kind == SportDataChange_S::kActivityRemoved) {
      SetTrack(nullptr, false);
    } else {
      RepaintView();
    }
  } else if (code == kAppHubLanguageChanged) {
    SetTexts();
  } else if (code == kAppHubMapViewMoved && param) {
    const auto* view = param.Get(kAppHubMapViewMoved);
    const QRect& area = GetMapRect();
    // Takes over centre and zoom level but keeps this window's own size, so windows of different
    // sizes share a centre and show different extents.
    GetZoomModel().SetView(view->longitude, view->latitude, view->zoom, area.width(), area.height());
    RepaintView();
  }
}
