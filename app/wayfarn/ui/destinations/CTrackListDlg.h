#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "wayfarn/TrackReplay.h"
#include "utMsgHub.h"

class CTrackObjGridListWnd;
class CTrackPropGridWnd;
class CTrackSlider;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
struct vrkLine_C;

// The "Track List" page: the trip's tracks in a grid with their drift state, colour and width,
// the remove button, the replay controls over the focused track (Play/Stop, speed, time slider,
// elapsed time, photo slide show) and the focused track's properties. It follows the project hub
// (trip, selection, object, unit and time-zone changes) and, while its page is not in front, only
// notes that it has to be rebuilt when it gets the focus again.
class CTrackListDlg : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 200;

  explicit CTrackListDlg(QWidget* parent = nullptr);
  ~CTrackListDlg() override;

  // The tab container and the page index the dialog is shown under; a refresh left pending runs
  // when that page becomes the current one.
  void SetTabContainer(QTabWidget* container, int index);
  // Asks before tracks are removed; true for Yes. By default a message box.
  void SetConfirm(std::function<bool(const QString& text)> confirm) { m_confirm = std::move(confirm); }

  void Relocalize();
  void SelectTrack(vrkLine_C* line);
  void Refresh(bool force);
  void UpdatePlayControls();
  void UpdateRemoveButton();
  void SetGlobeMode(bool on);
  void OnPlay();
  void OnRemove();
  // One tick of the replay timer.
  void OnTick();
  bool IsPlaying() const;
  bool IsRefreshPending() const { return m_refreshPending; }
  int32_t GetListenerId() const { return m_listenerId; }

  CTrackObjGridListWnd* Grid() const { return m_grid; }
  CTrackPropGridWnd* Properties() const { return m_properties; }
  CTrackSlider* Slider() const { return m_slider; }
  QPushButton* PlayButton() const { return m_play; }
  QPushButton* RemoveButton() const { return m_remove; }
  QComboBox* SpeedBox() const { return m_speed; }
  QLabel* TimeLabel() const { return m_time; }
  QCheckBox* SlideShowBox() const { return m_slideShow; }
  const TrackReplay& Replay() const { return m_replay; }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void OnHubMessage(int32_t code, utHubParam_C param);
  void FillSpeeds();
  void Stop();

  CTrackObjGridListWnd* m_grid;
  CTrackPropGridWnd* m_properties;
  CTrackSlider* m_slider;
  QPushButton* m_remove;
  QPushButton* m_play;
  QComboBox* m_speed;
  QLabel* m_caption;
  QLabel* m_time;
  QCheckBox* m_slideShow;
  QTimer* m_timer;
  QTabWidget* m_container = nullptr;
  int m_index = -1;
  bool m_refreshPending = true;
  bool m_globeMode = false;
  TrackReplay m_replay;
  std::function<bool(const QString& text)> m_confirm;
  int32_t m_listenerId = 0;
};
