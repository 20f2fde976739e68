// The map window's interaction: mouse, context menu, commands, buttons and cursors.
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include "wayfarn/ui/maps/CMainAreaMapWnd.h"
#include "DeleteQuestion.h"
#include "LangText.h"
#include "wayfarn/ui/maps/MapArtwork.h"
#include "wayfarn/ui/maps/MapObjPopup_I.h"
#include "UndoStacks.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "wayfarn/commands/trackCmdObj.h"
#include "utList.h"
#include "vrkLineOps.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

namespace {

bool ProjectOpen() { return TripMgr::Instance().GetActiveProject() != nullptr; }
bool IsKind(const vrkObj_C* object, uint8_t type) { return vrkProject_C::IsOfType(object, type); }
// Copies the text into the QString, so the temporary string that LoadLangString returns may go at
// the end of the statement.
QString Lang(uint32_t id) { return QString::fromUtf16(LoadLangString(id).GetStr()); }
void MarkModified() { TripMgr::Instance().SetDocumentModified(true); }

// Pairs a command id with its menu text; the ampersand in a text marks the letter Qt uses as the
// keyboard shortcut in the menu.
struct MenuText_S {
  int id;
  const char* text;
};
// Texts of the context menu; the Map menu shows the commands' prompts.
constexpr MenuText_S kMenuTexts[] = {
    {CMainAreaMapWnd::kCmdSplitTrack, "&Split Track"},
    {CMainAreaMapWnd::kCmdDeletePoint, "Delete this p&oint"},
    {CMainAreaMapWnd::kCmdDeleteSelected, "&Delete Selected Object"},
    {CMainAreaMapWnd::kCmdProperties, "&Properties"},
    {CMainAreaMapWnd::kCmdAddRouteHere, "Add a new route &here"},
    {CMainAreaMapWnd::kCmdExtendTrack, "&Extend the track here"},
};

}  // namespace

// ---- Commands

const std::vector<int>& CMainAreaMapWnd::MapMenuCommands() {
  // Built once, on the first call, and shared by later callers through the reference. The 0 is not
  // a command id; the list in MakeContextMenu uses the same mark for a separator.
  static const std::vector<int> commands{kCmdAddCalibrationPoint, kCmdShowCalibrationPoints, kCmdShowExternalPlacemarks,
                                         kCmdInfoTip, 0, kCmdAddRoute, kCmdAddRouteHere, kCmdExtendTrack};
  return commands;
}

// Looks the id up in kMenuTexts first. An id without a row there is itself used as the string id,
// so kCmdInfoTip loads language string 32943.
QString CMainAreaMapWnd::CommandText(int id) {
  for (const MenuText_S& row : kMenuTexts) {
    if (row.id == id) return QString::fromLatin1(row.text);
  }
  return Lang(static_cast<uint32_t>(id));
}

// Works out the state afresh from the trip, the map, the selection and the modes on each call.
// RunCommand, the context menu and the buttons all ask here, so a rule changed here holds for each
// of them.
CMainAreaMapWnd::CommandState_S CMainAreaMapWnd::CommandState(int id) {
  // Must come first: the map and selection read below could otherwise still belong to a trip that
  // has closed.
  ForgetClosedTrip();
  const bool open = ProjectOpen();
  const bool ready = GetCanvas() != nullptr;
  const std::vector<vrkObj_C*> selection = GetSelection();
  vrkObj_C* head = selection.empty() ? nullptr : selection.front();
  // The size test also keeps a null head away from IsKind. With two track points selected this is
  // false, so splitting and deleting a point are both disabled.
  const bool onePoint = selection.size() == 1 && IsKind(head, kVrkWP);
  // Calibration needs a map of the trip other than the global one. Showing the points needs no
  // more than this, while adding one also needs a canvas.
  const bool calibratable = open && GetMap() && !IsGlobalMap();
  switch (id) {
    case kCmdSplitTrack:
    case kCmdDeletePoint:
      return {onePoint, false};
    case kCmdDeleteSelected:
    case kRemoveButton:
      return {open && !selection.empty(), false};
    case kCmdProperties:
    case kPropertyButton:
      return {open && IsKind(head, kVrkPOI) && HasPlacemarkDialog(), false};
    case kCmdAddCalibrationPoint:
      return {calibratable && ready, m_addPointMode && m_modeKind == kModeCalibration};
    case kCmdShowCalibrationPoints:
      return {calibratable, s_showCalibrationPoints};
    case kCmdShowExternalPlacemarks:
      return {true, s_showExternalPlacemarks};
    case kCmdInfoTip:
      return {true, s_infoTip};
    case kCmdAddRoute:
    case kCmdAddRouteHere:
      return {open && GetMap() && ready, IsPathPlacementMode() && m_modeKind == kModeRouteSketch};
    case kCmdExtendTrack: {
      // The hit test is run for its side effect: it settles which track point lies at the context
      // point, for GetPointerWayPoint to return. Asking for this state therefore changes the
      // window's pointer track point.
      HitTest(HitBox(m_contextPoint), m_contextPoint);
      vrkWayPoint_C* point = GetPointerWayPoint();
      auto* track = IsKind(head, kVrkLine) ? static_cast<vrkLine_C*>(head) : nullptr;
      // Only an end of a track can be extended. Comparing with both ends of the selected track
      // also rules out a point that belongs to another track.
      return {track && point && (point == vrkLine::GetFirstWayPoint(track) || point == vrkLine::GetLastWayPoint(track)),
              false};
    }
    case kZoomInButton:
    case kZoomOutButton:
      return {ready, false};
    case kUndoButton:
      return {CanUndo(), false};
    case kRedoButton:
      return {CanRedo(), false};
    case kAreaSelectButton:
      return {open, IsSelectBoxMode()};
    default:
      // An unknown id, the separator mark 0 included, counts as disabled, so RunCommand refuses
      // it.
      return {};
  }
}

// Asks for the state again before acting, since it may have changed after the menu or button was
// last updated. The handlers rely on this check: OnSplitTrack and ExtendTrack cast the selection
// head without testing it themselves.
bool CMainAreaMapWnd::RunCommand(int id) {
  if (!CommandState(id).enabled) return false;
  switch (id) {
    case kCmdSplitTrack:
      OnSplitTrack();
      break;
    case kCmdDeletePoint:
      OnDeletePoint();
      break;
    case kCmdDeleteSelected:
    case kRemoveButton:
      OnDeleteSelected();
      break;
    case kCmdProperties:
    case kPropertyButton:
      OnProperties();
      break;
    case kCmdAddCalibrationPoint:
      ToggleAddCalibrationPoint();
      break;
    case kCmdShowCalibrationPoints:
      s_showCalibrationPoints = !s_showCalibrationPoints;
      RepaintView();
      break;
    case kCmdShowExternalPlacemarks:
      s_showExternalPlacemarks = !s_showExternalPlacemarks;
      RepaintView();
      break;
    case kCmdInfoTip:
      s_infoTip = !s_infoTip;
      // Switching the tips off also closes a balloon that is already open.
      if (!s_infoTip) HidePopup();
      break;
    case kCmdAddRoute:
    case kCmdAddRouteHere:
      // Both route commands toggle the same mode and differ only in whether the context point
      // becomes the first point of the route.
      ToggleRouteSketch(id == kCmdAddRouteHere);
      break;
    case kCmdExtendTrack:
      ExtendTrack();
      break;
    case kZoomInButton:
      ZoomIn();
      break;
    case kZoomOutButton:
      ZoomOut();
      break;
    case kUndoButton:
      RunEdit([] { UndoCmd(); });
      RepaintView();
      break;
    case kRedoButton:
      RunEdit([] { RedoCmd(); });
      RepaintView();
      break;
    case kAreaSelectButton:
      ToggleSelectBox();
      break;
    default:
      return false;
  }
  // A command may change the selection, the modes or the undo state, so buttons and cursor are
  // brought up to date at once, without waiting for the timer or the next mouse move.
  UpdateButtonStates();
  UpdateCursor();
  return true;
}

// Runs the edit synchronously with IsBusy() returning true throughout. The flag is not a counter:
// an edit that called RunEdit itself would clear it before the outer edit had ended.
void CMainAreaMapWnd::RunEdit(const std::function<void()>& edit) {
  m_busy = true;
  edit();
  m_busy = false;
}

// Collects one name per placemark, track or track point, in selection order. An object of another
// kind adds no name, and a null name becomes an empty one.
bool CMainAreaMapWnd::ConfirmDelete(const std::vector<vrkObj_C*>& selection) {
  std::vector<utWString_C> names;
  for (const vrkObj_C* object : selection) {
    const auto named = [](const char16_t* name) { return utWString_C(name ? name : u""); };
    if (IsKind(object, kVrkPOI)) names.push_back(named(vrkPOI::GetName(static_cast<const vrkPOI_C*>(object))));
    if (IsKind(object, kVrkLine)) names.push_back(named(vrkLine::GetName(static_cast<const vrkLine_C*>(object))));
    if (IsKind(object, kVrkWP)) {
      // A track point is listed through its track's name, set into the text of IDS_POINT_OF_TRACK;
      // a point without a track gets an empty name there.
      const vrkLine_C* line = vrkWayPoint::GetLine(static_cast<const vrkWayPoint_C*>(object));
      names.push_back(FormatLangString(LoadLangString(IDS_POINT_OF_TRACK).GetStr(),
                                       {named(line ? vrkLine::GetName(line) : nullptr)}));
    }
  }
  return m_confirm(LangQString(DeleteQuestionText(IDS_DELETE_SELECTION, names)));
}

void CMainAreaMapWnd::OnDeleteSelected() {
  const std::vector<vrkObj_C*> selection = GetSelection();
  if (selection.empty() || !ConfirmDelete(selection)) return;
  utList_C<vrkObj_C*> objects;
  // The objects are copied to a list of their own, so the command does not depend on the window's
  // selection, which may change while they are removed.
  for (vrkObj_C* object : selection) objects.AddTail(object);
  RunEdit([&] { trackCmdObj_C::Instance().RemoveObjects(objects); });
  RepaintView();
  MarkModified();
}

// RunCommand lets this run only when the selection is a single track point, so the selection
// removed here is that one point.
void CMainAreaMapWnd::OnDeletePoint() {
  HitTest(HitBox(m_contextPoint), m_contextPoint);
  const std::vector<vrkObj_C*> selection = GetSelection();
  if (selection.empty() || !ConfirmDelete(selection)) return;
  utList_C<vrkObj_C*> objects;
  for (vrkObj_C* object : selection) objects.AddTail(object);
  RunEdit([&] { trackCmdObj_C::Instance().RemoveObjects(objects); });
  // The removed point must not stay behind as the point under the pointer.
  m_pointerWayPoint = {};
  RepaintView();
  MarkModified();
}

// The cast rests on CommandState, which enables the command only when the one selected object is a
// track point.
void CMainAreaMapWnd::OnSplitTrack() {
  vrkObj_C* head = GetSelectionHead();
  RunEdit([&] { trackCmdObj_C::Instance().SplitTrack(static_cast<vrkWayPoint_C*>(head)); });
  RepaintView();
}

void CMainAreaMapWnd::ToggleAddCalibrationPoint() {
  // Calibration points are switched on for display whether the mode starts or ends here.
  s_showCalibrationPoints = true;
  // Ends the mode only if it is already the calibration mode. Add-point mode of another kind is
  // changed to calibration instead of being switched off.
  m_addPointMode = !(m_addPointMode && m_modeKind == kModeCalibration);
  m_modeKind = m_addPointMode ? kModeCalibration : kModeNone;
  SetEditClickPending(m_addPointMode);
  SetEditState(m_addPointMode ? kEditAddPoint : kEditNone);
}

// Switches the sketch on, or off if it is running, whichever route command started it. Either way
// the path, the selection and the hovered object are cleared, so a new sketch starts empty.
void CMainAreaMapWnd::ToggleRouteSketch(bool fromContextPoint) {
  const bool on = !(IsPathPlacementMode() && m_modeKind == kModeRouteSketch);
  SetPathPlacementMode(on);
  m_modeKind = on ? kModeRouteSketch : kModeNone;
  SetEditState(on ? kEditTrack : kEditNone);
  GetPath().Reset();
  SetSelection({});
  m_hover = {};
  // Has to follow the Reset above, which would otherwise drop this first point. The null says that
  // the point is not tied to a placemark.
  if (on && fromContextPoint) GetPath().AddPoint({m_contextPoint.x(), m_contextPoint.y()}, nullptr);
  RepaintView();
}

void CMainAreaMapWnd::ExtendTrack() {
  // Finds the track point at the context point again, as the pointer may have moved since
  // CommandState looked.
  HitTest(HitBox(m_contextPoint), m_contextPoint);
  auto* track = static_cast<vrkLine_C*>(GetSelectionHead());
  vrkWayPoint_C* point = GetPointerWayPoint();
  SetPathPlacementMode(true);
  m_modeKind = kModeRouteSketch;
  SetEditState(kEditTrack);
  // CommandState has made sure that the point is one of the two ends, so not being the first means
  // being the last. On a track with a single point both are the same, and the start wins.
  const bool atStart = point == vrkLine::GetFirstWayPoint(track);
  GetPath().Build(track, point, atStart ? MapWayPointPath::kAddAtStart : MapWayPointPath::kAddAtEnd);
  RepaintView();
}

std::unique_ptr<QMenu> CMainAreaMapWnd::MakeContextMenu(const QPoint& point) {
  // Kept for the commands chosen later, when the pointer is already over the menu.
  m_contextPoint = point;
  // Selects before the menu is built, as a plain click would, so the commands act on what lies
  // under the pointer.
  SelectAt(point, {});
  auto menu = std::make_unique<QMenu>(this);
  for (int id : {int(kCmdSplitTrack), int(kCmdDeletePoint), 0, int(kCmdDeleteSelected), 0, int(kCmdProperties)}) {
    if (id == 0) {
      menu->addSeparator();
      continue;
    }
    QAction* action = menu->addAction(CommandText(id));
    action->setData(id);
    connect(action, &QAction::triggered, this, [this, id] { RunCommand(id); });
  }
  QMenu* raw = menu.get();
  // The states are set when the menu is about to show, not when it is made, so they fit the
  // selection of that moment. Capturing the raw pointer is enough, because the connection ends
  // with the menu.
  connect(raw, &QMenu::aboutToShow, this, [this, raw] {
    for (QAction* action : raw->actions()) {
      if (!action->isSeparator()) action->setEnabled(CommandState(action->data().toInt()).enabled);
    }
  });
  return menu;
}

void CMainAreaMapWnd::contextMenuEvent(QContextMenuEvent* event) {
  std::unique_ptr<QMenu> menu = MakeContextMenu(event->pos());
  // Blocks until the menu closes; a chosen command runs inside this call, while the menu still
  // exists.
  menu->exec(event->globalPos());
}

// ---- Buttons

void CMainAreaMapWnd::MakeButton(int id, const char* themeIcon, int picture, uint32_t tip) {
  auto* button = new QToolButton(this);
  button->setAutoRaise(true);
  button->setFixedSize(20, 20);
  button->setIconSize(QSize(16, 16));
  button->setIcon(MapArtwork::ThemeIcon(themeIcon, static_cast<MapArtwork::Picture>(picture)));
  button->setToolTip(Lang(tip));
  button->setCursor(Qt::PointingHandCursor);
  // Without focus of its own, a clicked button leaves the keyboard, and with it the Delete key, to
  // the map.
  button->setFocusPolicy(Qt::NoFocus);
  connect(button, &QToolButton::clicked, this, [this, id] { RunCommand(id); });
  button->show();
  m_buttons[id] = button;
}

void CMainAreaMapWnd::CreateToolbar() {
  using MapArtwork::Picture;
  MakeButton(kZoomInButton, "zoom-in", int(Picture::kZoomIn), IDS_TIP_ZOOM_IN);
  MakeButton(kZoomOutButton, "zoom-out", int(Picture::kZoomOut), IDS_TIP_ZOOM_OUT);
  MakeButton(kUndoButton, "edit-undo", int(Picture::kUndo), IDS_TIP_UNDO);
  MakeButton(kRedoButton, "edit-redo", int(Picture::kRedo), IDS_TIP_REDO);
  MakeButton(kAreaSelectButton, "edit-select-all", int(Picture::kSelectArea), IDS_TIP_AREA_SELECTION);
  MakeButton(kRemoveButton, "edit-delete", int(Picture::kRemove), IDS_TIP_REMOVE);
  MakeButton(kPropertyButton, "document-properties", int(Picture::kProperty), IDS_TIP_PROPERTY);
  // All seven buttons must exist by now, as LayoutButtons uses each of them without a null check.
  LayoutButtons();
  connect(&m_buttonTimer, &QTimer::timeout, this, &CMainAreaMapWnd::UpdateButtonStates);
  // Asks for the states again every 500 ms, so changes made outside RunCommand, such as a new undo
  // step, also reach the buttons.
  m_buttonTimer.start(kButtonTimerMs);
  UpdateButtonStates();
}

QToolButton* CMainAreaMapWnd::Button(int id) const {
  const auto found = m_buttons.find(id);
  return found == m_buttons.end() ? nullptr : found->second;
}

// Sets the zoom buttons only; UpdateButtonStates calls it and then sets the rest. A button not
// made yet is skipped.
void CMainAreaMapWnd::UpdateToolbarState() {
  for (int id : {int(kZoomInButton), int(kZoomOutButton)}) {
    if (QToolButton* button = Button(id)) button->setEnabled(CommandState(id).enabled);
  }
}

void CMainAreaMapWnd::UpdateButtonStates() {
  UpdateToolbarState();
  for (int id : {int(kUndoButton), int(kRedoButton), int(kAreaSelectButton), int(kRemoveButton), int(kPropertyButton)}) {
    if (QToolButton* button = Button(id)) button->setEnabled(CommandState(id).enabled);
  }
  if (QToolButton* area = Button(kAreaSelectButton)) {
    const bool on = IsSelectBoxMode();
    // The property remembers which icon is shown, so the timer does not load it again on every
    // tick. The null test catches the first call, when an unset property would read as false and
    // pass for the off state.
    if (area->property("selectOn").toBool() != on || area->property("selectOn").isNull()) {
      area->setProperty("selectOn", on);
      area->setIcon(MapArtwork::ThemeIcon(on ? "edit-select-none" : "edit-select-all",
                                          on ? MapArtwork::Picture::kSelectAreaOn : MapArtwork::Picture::kSelectArea));
    }
  }
}

void CMainAreaMapWnd::LayoutButtons() {
  // A resize can arrive before CreateToolbar has made the buttons.
  if (m_buttons.empty()) return;
  constexpr int kSize = 20;
  Button(kZoomInButton)->move(20, 20);
  Button(kZoomOutButton)->move(20, 45);
  // Places the row from the right edge leftwards in steps of 21 pixels. In a window 800 wide,
  // Property goes to 775, Remove to 754, area selection to 733, Redo to 712 and Undo to 691.
  int x = width() - 5 - kSize;
  for (int id : {int(kPropertyButton), int(kRemoveButton), int(kAreaSelectButton), int(kRedoButton), int(kUndoButton)}) {
    Button(id)->move(x, 5);
    x -= kSize + 1;
  }
}

void CMainAreaMapWnd::resizeEvent(QResizeEvent* event) {
  AreaMapWnd_V::resizeEvent(event);
  m_layoutDirty = true;
  LayoutButtons();
  if (IsPopupVisible()) RefreshPopup();
}

// ---- Mouse

void CMainAreaMapWnd::UpdateCursor() {
  if (!GetCanvas()) {
    unsetCursor();
    return;
  }
  switch (GetEditState()) {
    case kEditPan:
    case kEditObjectDrag:
      setCursor(Qt::ClosedHandCursor);
      break;
    case kEditZoomBox:
    case kEditSelectBox:
      setCursor(Qt::CrossCursor);
      break;
    case kEditAddPoint:
      setCursor(m_modeKind == kModePlacemark      ? m_cursorAddPlacemark
                : m_modeKind == kModeCalibration ? m_cursorAddCalibration
                                                 : QCursor(Qt::CrossCursor));
      break;
    case kEditTrack:
      if (m_modeKind == kModeRouteSketch) setCursor(m_cursorSketch);
      break;
    case kEditObjectSelected:
      setCursor(Qt::PointingHandCursor);
      break;
    case kEditNone:
      setCursor(Qt::ArrowCursor);
      break;
    default:
      break;
  }
}

void CMainAreaMapWnd::mousePressEvent(QMouseEvent* event) {
  AreaMapWnd_V::mousePressEvent(event);
  if (event->button() != Qt::LeftButton) return;
  m_pressed = true;
  const Qt::KeyboardModifiers keys = event->modifiers();
  // In these modes a press belongs to the mode, so it neither selects nor starts dragging an
  // object. Ctrl and Shift are left out below for the same reason: they extend the selection.
  const bool modes = m_addPointMode || IsPathPlacementMode() || IsZoomBoxMode() || IsSelectBoxMode();
  if (GetCanvas() && !modes && GetHoverObject() && !keys.testFlag(Qt::ControlModifier) &&
      !keys.testFlag(Qt::ShiftModifier)) {
    const QPoint point = event->position().toPoint();
    SelectAt(point, {});
    vrkObj_C* head = GetSelectionHead();
    // A selected track point is dragged through the path, built here from its track, so the lines
    // beside it can follow. Anything else is dragged as a whole object and dropped in OnDragDrop.
    if (GetPointerWayPoint() && head == GetPointerWayPoint()) {
      SetEditState(kEditTrackMove);
      SetPathPointDragPending(true);
      auto* w = static_cast<vrkWayPoint_C*>(head);
      GetPath().Build(vrkWayPoint::GetLine(w), w, MapWayPointPath::kMoveWayPoint);
      RepaintView();
    } else {
      SetEditState(kEditObjectDrag);
    }
  }
  UpdateCursor();
}

void CMainAreaMapWnd::mouseMoveEvent(QMouseEvent* event) {
  AreaMapWnd_V::mouseMoveEvent(event);
  // Comes after the base handler, whose hooks may have changed the edit state through the hit
  // test.
  UpdateCursor();
}

void CMainAreaMapWnd::mouseReleaseEvent(QMouseEvent* event) {
  const bool left = event->button() == Qt::LeftButton;
  AreaMapWnd_V::mouseReleaseEvent(event);
  if (!left) return;
  // Still set while the base handles the release, so a move reported from there counts as busy in
  // OnMapMouseMove.
  m_pressed = false;
  // A drag in add-point mode panned the map and keeps the mode.
  if (m_addPointMode) SetEditState(kEditAddPoint);
  UpdateCursor();
}

void CMainAreaMapWnd::mouseDoubleClickEvent(QMouseEvent* event) {
  AreaMapWnd_V::mouseDoubleClickEvent(event);
  // If the base has left path placement on this double click, the sketch is over, and the mode
  // kind and edit state kept here are brought into line.
  if (!IsPathPlacementMode() && m_modeKind == kModeRouteSketch) {
    m_modeKind = kModeNone;
    SetEditState(kEditNone);
  }
  UpdateCursor();
}

void CMainAreaMapWnd::focusInEvent(QFocusEvent* event) {
  AreaMapWnd_V::focusInEvent(event);
  update();
}

void CMainAreaMapWnd::hideEvent(QHideEvent* event) {
  AreaMapWnd_V::hideEvent(event);
  // The balloon is a separate window and would otherwise stay on screen without the map.
  HidePopup();
}

void CMainAreaMapWnd::leaveEvent(QEvent* event) {
  AreaMapWnd_V::leaveEvent(event);
  // PointerPosition() returns nothing while the pointer is outside the window.
  m_pointer.reset();
}

// Looks for the hovered object only while nothing else is going on. A started drag, add-point mode
// and path placement stop that search but still update the coordinates; a zoom or selection box
// stops both.
void CMainAreaMapWnd::OnMapMouseMove(int x, int y) {
  m_pointer = QPoint(x, y);
  const bool editing = m_addPointMode || IsPathPlacementMode() || IsDragStarted();
  const bool busy = m_pressed || IsZoomBoxMode() || IsSelectBoxMode() || editing;
  if (ProjectOpen() && !busy) {
    const QPoint point(x, y);
    const ObjRef_S before = m_hover;
    vrkObj_C* hit = HitTest(HitBox(point), point);
    m_hover = RefOf(hit);
    if (hit) {
      m_hoverDraw = true;
      // Another object needs a redraw once. A track is redrawn on every move over it, since the
      // hit test may have settled on another of its points.
      if (!(m_hover == before) || IsKind(hit, kVrkLine)) RefreshHover();
      SetEditState(kEditObjectSelected);
    } else {
      SetEditState(kEditNone);
      // Type 0 means no object. Only the move that leaves an object has something to erase;
      // further moves over empty map repaint nothing.
      if (before.type != 0) {
        m_hoverDraw = false;
        RefreshHover();
      }
    }
  }
  if ((ProjectOpen() && !busy) || editing) ShowStatusText(x, y);
}

void CMainAreaMapWnd::TrackEditMove(int x, int y) {
  const QPoint point(x, y);
  // A repeated report of the same pixel would only draw the same rubber band again.
  if (m_lastSketchPoint == point) return;
  const ObjRef_S before = m_hover;
  m_hover = RefOf(HitTest(x, y));
  if (!(m_hover == before)) {
    m_hoverDraw = m_hover.type != 0;
    RefreshHover();
  }
  ShowRubberBand(point);
  m_lastSketchPoint = point;
}

bool CMainAreaMapWnd::OnEditClick(const QPoint*) {
  // A click in add-point mode adds nothing and ends the mode.
  m_addPointMode = false;
  m_modeKind = kModeNone;
  return false;
}

void CMainAreaMapWnd::OnDragDrop(const QPoint& point) {
  vrkObj_C* head = GetSelectionHead();
  if (!head) return;
  // The drop point becomes the object's new position; the distance from the object to where it was
  // grabbed is not taken into account.
  const duCoordinate_C target = PixelToCoordinate(point);
  RunEdit([&] { trackCmdObj_C::Instance().MoveObject(head, target); });
  RepaintView();
}

// With a point, moves the track point under the pointer there; with null, commits the path as
// built. If there is no track point or no line, it returns before the trip is marked as modified.
void CMainAreaMapWnd::OnPathPointDrop(const QPoint* point) {
  WaitCursor wait;
  if (point) {
    vrkWayPoint_C* w = GetPointerWayPoint();
    if (!w) return;
    // A placemark near the drop point attracts the track point, which then takes the placemark's
    // exact coordinate instead of the pixel's. The cast below holds only as long as this overload
    // of HitTest returns nothing but placemarks.
    vrkObj_C* placemark = HitTest(point->x(), point->y());
    const duCoordinate_C target =
        placemark ? vrkPOI::GetCoordinate(static_cast<vrkPOI_C*>(placemark)) : PixelToCoordinate(*point);
    RunEdit([&] { trackCmdObj_C::Instance().MoveObject(w, target); });
  } else {
    if (!GetPath().GetLine()) return;
    GetPath().Commit();
  }
  RepaintView();
  RefreshPopup();
  MarkModified();
}

void CMainAreaMapWnd::OnDeleteKey() {
  if (m_pointerWayPoint.type != 0) {
    m_pointerWayPoint = {};
    return;
  }
  OnDeleteSelected();
}
