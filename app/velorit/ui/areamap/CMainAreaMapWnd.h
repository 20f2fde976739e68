#pragma once

#include <QFont>
#include <QPoint>
#include <QTimer>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "AreaMapWnd_V.h"
#include "utMsgHub.h"
#include "utWString.h"

class CSportLapPoint;
class CSportTrack;
class QToolButton;

// Velorit's vector map of one activity: the track's line and placemarks and, in lap mode, the
// lap points. The user selects, drags, removes and splits (each edit an undoable track command),
// adds lap points and follows the cursor's position in the status bar; zoom changes go to the
// other map windows through the application hub. User-interface thread only.
class CMainAreaMapWnd : public AreaMapWnd_V {
 public:
  enum Command_E : int {
    kCmdMapMode = 4,
    kCmdZoomIn = 144,
    kCmdZoomOut = 151,
    kCmdSplit = 160,
    kCmdProperty = 315,
    kCmdRedo = 332,
    kCmdUndo = 333,
    kCmdRemove = 334,
    kCmdAreaSelection = 336,
    kCmdAddStartFinishAlt = 583,
    kCmdAddSplit = 584,
    kCmdAddStartFinish = 591,
    kCmdDeletePoint = 32961,
    kCmdSplitTrack = 33021,
  };
  enum EditMode_E : int32_t { kModeNone = 0, kModeStartFinish = 4, kModeSplit = 5 };
  static constexpr int kTimerPeriodMs = 500;

  explicit CMainAreaMapWnd(bool lapMode, QWidget* parent = nullptr);
  ~CMainAreaMapWnd() override;

  void SetTrack(CSportTrack* track, bool fit);
  CSportTrack* GetTrack() const { return m_track; }
  // The lap point icons of the map and of its add button; the button is re-pointed at its command.
  void SetAlternateLapIcons(bool on);
  void SetLapPageCallback(std::function<void()> callback) { m_lapPageCallback = std::move(callback); }

  // Runs a command of the buttons and the context menu.
  void RunCommand(int command);
  // The timer's update of the buttons' states.
  void UpdateButtons();
  QToolButton* Button(int command) const;
  bool IsButtonShown(int command) const;
  int32_t EditMode() const { return m_editMode; }
  const std::vector<vrkObj_C*>& Selection() const { return m_selection; }
  vrkObj_C* Hovered() const { return m_hovered; }
  vrkWayPoint_C* TrackPoint() const { return m_trackPoint; }
  int32_t ListenerId() const { return m_listener; }
  // What Remove asks before removing more than a track point, given the names of what goes; a test
  // answers it.
  void SetConfirm(std::function<bool(const std::vector<utWString_C>&)> confirm) { m_confirm = std::move(confirm); }

  // The object under the point (its track point when a line is hit), or none.
  vrkObj_C* HitAt(const QPoint& point);
  // Selects what is at the point; false when nothing is there.
  bool SelectAtPoint(const QPoint& point, MapKeyFlags_S keys);

  void ResetView() override;

 protected:
  void DrawPathObject(QPainter& painter, vrkPOI_C* poi, bool selected, bool highlighted) override;
  bool ShowSegmentMarkers() const override { return false; }
  void UpdateToolbarState() override;
  void CreateToolbar() override;
  void SelectInRect(const QRect& rect) override;
  void BeforeAction() override {}
  void OnDeleteKey() override;
  void OnMapMouseMove(int x, int y) override;
  vrkObj_C* HitTest(int x, int y) override { return HitAt(QPoint(x, y)); }
  void TrackEditMove(int x, int y) override;
  void OnMapClick(const QPoint& point, MapKeyFlags_S keys, int32_t, int32_t) override { SelectAtPoint(point, keys); }
  bool OnPanStep(const QPoint&) override { return false; }
  void DrawMap(QPainter& painter, const QRect& rect) override;
  void DrawOverlay(QPainter& painter, const QRect& rect) override;
  void OnViewChanged() override;
  void DrawBackground(QPainter&, const QRect&) override {}
  bool OnEditClick(const QPoint* point) override;
  void OnDragDrop(const QPoint& point) override;
  void OnPathPointDrop(const QPoint* point) override;

  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void HubMessage(int32_t code, utHubParam_C param);

  vrkObj_C* Current() const { return m_selection.empty() ? nullptr : m_selection.front(); }
  // The names of the selected placemarks and lines, as the delete question shows them.
  std::vector<utWString_C> SelectionNames() const;
  bool PassesTypeFilter(vrkObj_C* object) const;
  bool IsLapPointPoi(vrkObj_C* object) const;
  CSportLapPoint* LapPointAt(const QPoint& point) const;
  void DrawLapPoints(QPainter& painter) const;
  void UpdateStatusText(const QPoint& point);
  void UpdateCursor();
  void LayoutButtons();
  void SetTexts();
  void ToggleMode(int32_t mode);
  void RemoveSelection(bool ask);
  // Runs an edit of the project with painting held, then repaints.
  void Edit(const std::function<void()>& edit);
  QPoint DragOffset() const;

  bool m_lapMode;
  bool m_alternateIcons = false;
  std::function<void()> m_lapPageCallback;
  CSportTrack* m_track = nullptr;
  std::vector<vrkObj_C*> m_selection;
  vrkObj_C* m_hovered = nullptr;
  vrkWayPoint_C* m_trackPoint = nullptr;
  bool m_hoverDrawing = false;
  int32_t m_editMode = kModeNone;
  bool m_paintingSuspended = false;
  bool m_settingTrack = false;
  QPoint m_contextPoint;
  std::array<QFont, 4> m_fonts;
  std::map<int, QToolButton*> m_buttons;
  std::map<int, bool> m_shown;
  QTimer m_timer;
  QString m_statusText;
  std::function<bool(const std::vector<utWString_C>&)> m_confirm;
  int32_t m_listener = 0;
};
