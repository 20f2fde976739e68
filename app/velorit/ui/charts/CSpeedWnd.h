#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>

#include "utMsgHub.h"

// The round speed gauge of the track replay: a dial picture (0 to 65, or 0 to 130 for a track
// faster than 65 km/h), a red needle, the speed with two decimals and the speed unit. It shows
// the point that a view sends on the application hub (code 310); it polls nothing. Registered on
// the hub from construction to destruction. The dials are loaded at the first paint; a missing
// one is reported once in a "Fail to load" box and left out.
class CSpeedWnd : public QWidget {
 public:
  // The dial pictures' width and height, drawn at the window's centre.
  static constexpr int kDialSize = 240;

  explicit CSpeedWnd(QWidget* parent = nullptr);
  ~CSpeedWnd() override;

  double GetSpeed() const { return m_speed; }
  double GetScaleMaximum() const { return m_scaleMaximum; }
  // The texts the next paint draws: the number and the unit in the display unit system.
  QString SpeedText() const;
  QString UnitText() const;
  int32_t GetListenerId() const { return m_listenerId; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void LoadDials();

  int32_t m_listenerId = 0;
  QImage m_smallDial;
  QImage m_largeDial;
  bool m_dialsLoaded = false;
  double m_speed = 0.0;           // km/h
  double m_scaleMaximum = 65.0;  // display unit
};
