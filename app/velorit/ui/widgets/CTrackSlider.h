#pragma once

#include <QSlider>

#include <cstdint>

class CSportTrack;
struct vrkLine_C;

// The playback slider of the track replay: its position (0 to 1000) is the played share of the
// shown track in thousandths. It sends the point at the position on the application hub. The line
// and the track belong to the sport database.
class CTrackSlider : public QSlider {
 public:
  static constexpr int kRangeMax = 1000;

  explicit CTrackSlider(QWidget* parent = nullptr);
  ~CTrackSlider() override;

  // Stores the line and the track made from it; a null line clears both.
  void SetLine(vrkLine_C* line);
  void SetTrack(vrkLine_C* line) { SetLine(line); }
  // At the maximum: back to 0 and false. Else the position grows by delta, capped, and true.
  bool Step(int delta);
  // Sends the point at the position (code 310) and its latitude and longitude (code 311).
  void NotifyPosition();
  void BroadcastPosition() { NotifyPosition(); }

  // The point index a position plays in a track of pointCount points.
  static int32_t PointIndexAt(int32_t position, int32_t pointCount);
  int32_t ListenerId() const { return m_listenerId; }

 private:
  CSportTrack* m_track = nullptr;
  vrkLine_C* m_line = nullptr;
  int32_t m_listenerId = 0;
};
