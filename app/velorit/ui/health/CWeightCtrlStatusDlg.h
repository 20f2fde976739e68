#pragma once

#include <QWidget>

#include <array>
#include <cstdint>

#include "utMsgHub.h"

class CBMIBarWnd;
class CTabPageWnds;
class CWeightCtrlFitnessStatusWebInfo;
class CWeightWnd;
class QGroupBox;
class QRadioButton;
class QTabWidget;

// The fitness status work area: the active user's body-mass bars, the status page and the weight
// and health curves with the choice of the second curve. A refresh while another tab of the host
// is shown only marks the work area stale; it rebuilds when it next gets the focus.
class CWeightCtrlStatusDlg : public QWidget {
 public:
  explicit CWeightCtrlStatusDlg(QWidget* parent = nullptr);
  ~CWeightCtrlStatusDlg() override;

  void SetHostTabWindow(QTabWidget* host) { m_host = host; }
  void SetOwnTabIndex(int index) { m_ownIndex = index; }
  void Refresh(bool forced);
  void ReloadTexts();
  void SetCurveType(int32_t type);

  bool IsStale() const { return m_stale; }
  int32_t GetCurveType() const { return m_curveType; }
  CBMIBarWnd* Bars() const { return m_bars; }
  CWeightWnd* Curves() const { return m_curves; }
  CWeightCtrlFitnessStatusWebInfo* StatusPane() const { return m_pane; }
  QRadioButton* CurveButton(int32_t type) const { return m_radios[type - 1]; }

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void UpdateRadios();

  CBMIBarWnd* m_bars;
  CTabPageWnds* m_tabs;
  CWeightCtrlFitnessStatusWebInfo* m_pane;
  QGroupBox* m_options;
  std::array<QRadioButton*, 7> m_radios{};
  CWeightWnd* m_curves;
  int32_t m_curveType = 1;
  QTabWidget* m_host = nullptr;
  int m_ownIndex = -1;
  bool m_stale = true;
  int32_t m_listenerId = 0;
};
