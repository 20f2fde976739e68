#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

#include "utMsgHub.h"

class CGMapView;
class QTabWidget;

// The map tab's page: a tab container whose single page "Google Map" is the map view's engine
// window, replaced when the engine option changes; shows the current plan again when the plan list
// or the current plan changes.
class CGoogleMapDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CGoogleMapDlg(QWidget* parent = nullptr);
  ~CGoogleMapDlg() override;

  // Makes the view's window for the engine (0 for any value but 0 and 1) and writes the page.
  void CreateMapView(int32_t engine);
  CGMapView& View() { return *m_view; }
  QTabWidget* Tabs() const { return m_tabs; }

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void ShowCurrentPlan();

  QTabWidget* m_tabs;
  std::unique_ptr<CGMapView> m_view;
  int32_t m_listener = 0;
};
