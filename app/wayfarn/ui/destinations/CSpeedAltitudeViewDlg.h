#pragma once

#include <QWidget>

#include "utMsgHub.h"

class CMireloGraphWnd;
class QComboBox;
class QPushButton;
class QRadioButton;
class QScrollBar;

// The "Speed/Altitude View" page: the speed and altitude chart of one track with its track list,
// series list, zoom buttons, the choice of distance or time along the axis and the scroll bar,
// placed as the page's fixed geometry asks (the chart from 49 pixels below the top to the scroll
// bar's 18 pixels at the bottom). The chart gets its own mouse events.
class CSpeedAltitudeViewDlg : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kChartTop = 49;
  static constexpr int kScrollHeight = 18;

  explicit CSpeedAltitudeViewDlg(QWidget* parent = nullptr);
  ~CSpeedAltitudeViewDlg() override;

  void Relocalize();
  // The series list's choice: 0 speed and altitude, 1 speed, 2 altitude; other indexes do nothing.
  void ChooseSeries(int index);
  void OnDistanceClicked();
  void OnTimeClicked();
  void OnTrackChosen();

  CMireloGraphWnd* Chart() const { return m_chart; }
  QComboBox* TrackBox() const { return m_tracks; }
  QComboBox* SeriesBox() const { return m_series; }
  QPushButton* ZoomInButton() const { return m_zoomIn; }
  QPushButton* ZoomOutButton() const { return m_zoomOut; }
  QRadioButton* DistanceButton() const { return m_distance; }
  QRadioButton* TimeButton() const { return m_time; }
  QScrollBar* ScrollBar() const { return m_scroll; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void LayOut();

  int32_t m_listenerId = 0;
  CMireloGraphWnd* m_chart = nullptr;
  QScrollBar* m_scroll;
  QPushButton* m_zoomIn;
  QPushButton* m_zoomOut;
  QRadioButton* m_distance;
  QRadioButton* m_time;
  QComboBox* m_tracks;
  QComboBox* m_series;
};
