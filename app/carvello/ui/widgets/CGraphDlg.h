#pragma once

#include <QWidget>
#include <cstdint>

#include "utMsgHub.h"

class CPlannerGraphWnd;
class QPushButton;
class QScrollBar;

// The "Elevation" page: Zoom In and Zoom Out over the elevation chart, the chart's scroll bar
// below it. The chart drives the buttons and the bar.
class CGraphDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CGraphDlg(QWidget* parent = nullptr);
  ~CGraphDlg() override;

  CPlannerGraphWnd* Chart() const { return m_chart; }
  QPushButton* ZoomInButton() const { return m_zoomIn; }
  QPushButton* ZoomOutButton() const { return m_zoomOut; }
  QScrollBar* ScrollBar() const { return m_scrollBar; }

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void SetTexts();

  CPlannerGraphWnd* m_chart;
  QScrollBar* m_scrollBar;
  QPushButton* m_zoomIn;
  QPushButton* m_zoomOut;
  int32_t m_listenerId = 0;
};
