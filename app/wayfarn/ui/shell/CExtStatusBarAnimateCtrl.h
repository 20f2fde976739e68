#pragma once

#include <QLabel>
#include <QTimer>

// The download animation of the status bar: a 16-pixel arrow that keeps dropping into a tray,
// drawn in the status bar's own background colour, while it plays.
class CExtStatusBarAnimateCtrl : public QLabel {
  Q_OBJECT

 public:
  static constexpr int kSize = 16;
  static constexpr int kFrames = 8;

  explicit CExtStatusBarAnimateCtrl(QWidget* parent = nullptr);

  void Play();
  void Stop();
  bool IsPlaying() const { return m_timer.isActive(); }
  int Frame() const { return m_frame; }

 private:
  void ShowFrame();

  QTimer m_timer;
  int m_frame = 0;
};
