#pragma once

#include <QFont>
#include <QPicture>
#include <QTimer>
#include <array>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "AreaMapWnd_V.h"
#include "utProgramHubs.h"

class MapObjPopup_I;
class QLabel;
class QMenu;
class QToolButton;
struct vrkPOI_C;
struct vrkWayPoint_C;

// Wayfarn's own map of the open trip: its tracks and placemarks over the raster maps, the
// selected objects with markers and labels, the object under the pointer emphasised. The user
// selects by click, Ctrl-click (toggle), Shift-click (a run of track points) and area, drags
// placemarks and track points, deletes, splits and extends tracks; the pointer's coordinates go
// to the frame's status pane. Every object is drawn and hit-tested through its edit handle. Edits
// run as the track commands; the window follows and tells the other views through the project hub.
// The selection, the object under the pointer and the track point under the pointer are kept as
// object ids and looked up when used, so an object that is gone is never drawn or hit.
class CMainAreaMapWnd : public AreaMapWnd_V {
  Q_OBJECT

 public:
  // Add-point mode and its kinds.
  static constexpr int32_t kEditAddPoint = 3;
  enum ModeKind_E : int32_t { kModeNone = 0, kModePlacemark = 1, kModeRouteSketch = 2, kModeCalibration = 3 };
  // The hit box is the point grown by this many pixels each way.
  static constexpr int kHitHalf = 4;
  // Placemarks are found this far from a point (route sketch, drops).
  static constexpr int kPlacemarkReach = 8;
  static inline const QColor kLabelColor{0, 0, 128};
  static inline const QColor kHoverColor{128, 0, 0};

  // Commands of the window: the context menu, the frame's Map menu and the buttons.
  enum Command_E : int {
    kCmdAddCalibrationPoint = 32919,
    kCmdShowCalibrationPoints = 32923,
    kCmdShowExternalPlacemarks = 32927,
    kCmdInfoTip = 32943,
    kCmdAddRoute = 32955,
    kCmdDeleteSelected = 32956,
    kCmdAddRouteHere = 32958,
    kCmdExtendTrack = 32960,
    kCmdDeletePoint = 32961,
    kCmdSplitTrack = 33021,
    kCmdProperties = 32849,
  };
  // The buttons by id.
  enum Button_E : int {
    kZoomInButton = 144,
    kZoomOutButton = 133,
    kUndoButton = 333,
    kRedoButton = 332,
    kAreaSelectButton = 336,
    kRemoveButton = 334,
    kPropertyButton = 315,
  };
  static constexpr int kButtonTimerMs = 500;

  struct CommandState_S {
    bool enabled = false;
    bool checked = false;
  };
  // Opens the placemark property dialog for a placemark.
  using PlacemarkDialog = std::function<void(vrkPOI_C* poi, QWidget* parent)>;
  // The picture of a placemark icon name.
  using IconLookup = std::function<QPixmap(const QString& name)>;
  // Asks a yes-or-no question; true for yes.
  using Confirm = std::function<bool(const QString& text)>;

  explicit CMainAreaMapWnd(QWidget* parent = nullptr);
  ~CMainAreaMapWnd() override;

  // The process-wide display switches, off at start.
  static bool s_showCalibrationPoints;
  static bool s_showExternalPlacemarks;
  static bool s_infoTip;

  // Without a dialog the Properties commands stay disabled.
  static void SetPlacemarkDialog(PlacemarkDialog dialog);
  static bool HasPlacemarkDialog();
  static void SetPlacemarkIcons(IconLookup lookup, const QSize& size);
  // Loads the scanned maps of the user data folder, in place of those of an earlier start.
  static void LoadScannedMaps(const QString& dataFolder);
  // Whether scanned maps were left out that are still to be told (the maps are loaded first).
  static bool ScannedMapsRefused();
  // Tells, in a box over owner, the scanned maps left out since the last telling.
  static void TellRefusedScannedMaps(QWidget* owner);
  // Makes the balloon of each new window (its owner given); without one a plain tip window.
  using PopupFactory = std::function<std::unique_ptr<MapObjPopup_I>(QWidget* owner)>;
  static void SetPopupFactory(PopupFactory factory);
  // The balloon, made on first use.
  MapObjPopup_I& Popup();
  void SetConfirm(Confirm confirm) { m_confirm = std::move(confirm); }

  // Shows the open trip's global map fitted to the trip; without a trip the window shows no map.
  void ShowProjectMap();
  // Shows a map of the open trip; the window lets it go once that trip closes.
  void SetMap(vrkMap_C* map);

  // Model.
  bool IsGlobalMap() const;
  bool IsObjectVisible(vrkObj_C* object) const;
  bool SelectObject(vrkObj_C* object, MapKeyFlags_S keys, bool center);
  void CenterOnSelection();
  // The object under the point within the box, preferring placemarks and the selected track;
  // the track point under the pointer when the best is a track with a point there.
  vrkObj_C* HitTest(const QRect& box, const QPoint& point);
  // The box of a hit test at the point.
  static QRect HitBox(const QPoint& point, int half = kHitHalf);
  // The width of a box as the handles measure it (its right minus its left).
  static int BoxWidth(const QRect& box) { return box.width() - 1; }
  void SelectAt(const QPoint& point, MapKeyFlags_S keys);
  void RefreshPopup();
  void ShowPopup();
  void HidePopup();
  bool IsPopupVisible() const;
  // The coordinates of the point in the status pane; true when the pane's text changed.
  bool ShowStatusText(int x, int y);

  std::vector<vrkObj_C*> GetSelection() const;
  vrkObj_C* GetSelectionHead() const;
  vrkObj_C* GetHoverObject() const;
  vrkWayPoint_C* GetPointerWayPoint() const;
  int32_t GetModeKind() const { return m_modeKind; }
  bool IsBusy() const { return m_busy; }

  // Drawing services of the handles.
  // The text in the label font of the size index with a white halo, its top-left corner at the
  // position moved by the index; returns the text's rectangle grown by a pixel.
  QRect DrawHaloText(QPainter& painter, const QString& text, const QPoint& position, int sizeIndex,
                     const QColor& color) const;
  const QFont& LabelFont(int sizeIndex) const { return m_fonts[static_cast<size_t>(sizeIndex)]; }
  void DrawObject(QPainter& painter, vrkObj_C* object, bool withLabel, bool emphasised);
  static QSize IconSize();
  static QPixmap PlacemarkIcon(const QString& name);
  std::optional<QPoint> PointerPosition() const { return m_pointer; }

  // Commands.
  CommandState_S CommandState(int id);
  // Runs an enabled command; false otherwise.
  bool RunCommand(int id);
  // The frame's Map menu.
  static const std::vector<int>& MapMenuCommands();
  static QString CommandText(int id);
  // The context menu at the point (client pixels), its states set when it is about to show.
  std::unique_ptr<QMenu> MakeContextMenu(const QPoint& point);
  QToolButton* Button(int id) const;
  void UpdateButtonStates();

  // The project hub listener.
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  int32_t HubId() const { return m_hubId; }

  // Base hooks.
  void ResetView() override;
  void DrawPathObject(QPainter& painter, vrkPOI_C* poi, bool selected, bool highlighted) override;
  bool ShowSegmentMarkers() const override { return false; }
  void UpdateToolbarState() override;
  void CreateToolbar() override;
  void SelectInRect(const QRect& rect) override;
  void BeforeAction() override { HidePopup(); }
  void OnDeleteKey() override;
  void OnMapMouseMove(int x, int y) override;
  vrkObj_C* HitTest(int x, int y) override;
  void TrackEditMove(int x, int y) override;
  void OnMapClick(const QPoint& point, MapKeyFlags_S keys, int32_t, int32_t) override { SelectAt(point, keys); }
  bool OnPanStep(const QPoint&) override { return false; }
  void DrawMap(QPainter& painter, const QRect& rect) override;
  void DrawOverlay(QPainter& painter, const QRect& rect) override;
  void OnViewChanged() override {}
  void DrawBackground(QPainter& painter, const QRect& rect) override;
  bool OnEditClick(const QPoint* point) override;
  void OnDragDrop(const QPoint& point) override;
  void OnPathPointDrop(const QPoint* point) override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  // An object by type and id.
  struct ObjRef_S {
    uint8_t type = 0;
    int32_t id = 0;
    friend bool operator==(const ObjRef_S&, const ObjRef_S&) = default;
  };
  static ObjRef_S RefOf(const vrkObj_C* object);
  vrkObj_C* Resolve(const ObjRef_S& ref) const;

  void OnHub(int32_t code, utHubParam_C param);
  bool IsMapMessage(int32_t code, utHubParam_C param);
  void ForgetRemoved(uint8_t type, int32_t id);
  // Lets go of whatever the trip no longer holds (an undo may take objects away).
  void ForgetGone();
  void ForgetAll();
  // Lets go of the map of a trip that closed before this window heard of it (a close not told on
  // the hub, or a listener of the next trip's news asking first).
  void ForgetClosedTrip();
  void SelectFromHub(vrkObj_C* object);
  void AnnounceToPopup();
  // The balloon of an object that is no longer the selection's head closes and lets it go.
  void DropStalePopup();
  void ApplyView(const utHubMapView_S& view);
  void ShowPosition(const utHubPosition_S& position);

  // The objects of the kinds (type codes) in the area of the rectangle at the zoom level.
  std::vector<vrkObj_C*> Query(const QRect& rect, std::initializer_list<uint8_t> types) const;
  bool IsViaPlacemark(const vrkObj_C* object) const;
  bool PassesLabelFilter(vrkObj_C* object) const;
  bool PassesIconFilter(vrkObj_C* object) const;
  bool DrawsHead(vrkObj_C* head) const;
  void DrawHover(QPainter& painter);
  void DrawHoverLabel(QPainter& painter, vrkObj_C* object);
  // Paints the object under the pointer over the cached frame again, repainting only the
  // rectangles it covered and covers.
  void RefreshHover();
  // The head's position: its pixel and coordinate; none for kinds without one.
  bool HeadPosition(vrkObj_C* head, QPoint& pixel, duCoordinate_C& coordinate) const;
  // Makes the view centre the coordinate when the pixel lies outside the map rectangle.
  void CenterIfOutside(const QPoint& pixel, const duCoordinate_C& coordinate);

  void SetSelection(std::deque<ObjRef_S> selection);
  void SelectRange(vrkObj_C* object);
  void SelectToggle(vrkObj_C* object);
  void ClearSelection();

  // The delete question naming what goes, No the default; true on Yes.
  bool ConfirmDelete(const std::vector<vrkObj_C*>& selection);
  void OnDeleteSelected();
  void OnDeletePoint();
  void OnSplitTrack();
  void OnProperties();
  void ToggleAddCalibrationPoint();
  void ToggleRouteSketch(bool fromContextPoint);
  void ExtendTrack();
  void RunEdit(const std::function<void()>& edit);
  void UpdateCursor();
  void LayoutButtons();
  void MakeButton(int id, const char* themeIcon, int picture, uint32_t tip);

  bool m_layoutDirty = true;
  QCursor m_cursorAddPlacemark;
  QCursor m_cursorAddCalibration;
  QCursor m_cursorSketch;
  ObjRef_S m_hover;
  std::deque<ObjRef_S> m_selection;
  ObjRef_S m_pointerWayPoint;
  bool m_busy = false;
  int32_t m_modeKind = kModeNone;
  QPoint m_contextPoint;
  std::array<QFont, 4> m_fonts;
  // The labels drawn so far in the frame's drawing of the map's objects, which the later ones keep
  // clear of; none outside it.
  mutable std::optional<std::vector<QRect>> m_placedLabels;
  bool m_hoverDraw = false;
  // The balloon factory in force when the window was made, and the balloon once made.
  PopupFactory m_popupFactory;
  std::unique_ptr<MapObjPopup_I> m_popup;
  std::map<int, QToolButton*> m_buttons;
  QTimer m_buttonTimer;
  int32_t m_hubId = 0;
  uint64_t m_mapTrip = 0;  // the trip generation the map was taken under
  std::optional<QPoint> m_pointer;
  std::optional<QPoint> m_lastSketchPoint;
  bool m_pressed = false;
  bool m_addPointMode = false;
  QPicture m_hoverPicture;
  QRect m_hoverRect;
  // The hovered object the map's frame was painted without (the hover draws it on top).
  ObjRef_S m_paintedHover;
  Confirm m_confirm;
};
