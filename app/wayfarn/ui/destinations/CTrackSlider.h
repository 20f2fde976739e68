#pragma once

#include <QSlider>
#include <cstdint>

#include "wayfarn/TrackTimeScale.h"
#include "utMsgHub.h"

class QLabel;
struct vrkLine_C;
struct vrkWayPoint_C;

// The time slider of the track list: positions 0 to 1000 over one track's time span. It tells the
// project hub the track point at its position (codes 10 and 14) and follows a point that another
// view makes current (code 10) without sending anything back. The elapsed time shows in the label
// handed to it. The replay timer of the dialog moves it with Step.
class CTrackSlider : public QSlider {
  Q_OBJECT

 public:
  explicit CTrackSlider(QWidget* parent = nullptr);
  ~CTrackSlider() override;

  void SetTrack(vrkLine_C* line) { m_scale.SetTrack(line); }
  vrkLine_C* GetTrack() const { return m_scale.GetTrack(); }
  const TrackTimeScale& Scale() const { return m_scale; }
  void SetTimeLabel(QLabel* label) { m_timeLabel = label; }

  int64_t GetElapsed() const { return m_scale.GetElapsed(value()); }
  int64_t TimeToPos(int64_t time) const { return m_scale.TimeToPos(time); }
  vrkWayPoint_C* FindWaypointAtPos() const { return m_scale.FindWaypointAtPos(value()); }
  // At the maximum: back to 0 and false; else forward by step (at most to the maximum) and true.
  bool Step(int32_t step);
  void MoveToWaypoint(const vrkWayPoint_C* point);
  void UpdateTimeLabel();
  void BroadcastPosition();
  int32_t GetListenerId() const { return m_listenerId; }

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);

  TrackTimeScale m_scale;
  QLabel* m_timeLabel = nullptr;
  int32_t m_listenerId = 0;
};
