#pragma once

#include <QWidget>

#include <cstdint>
#include <memory>

#include "utMsgHub.h"

class CGMapView;

// The map tab's page: holds the map view's engine window, replaces it when the engine option
// changes and shows the current plan again when the plan list or the current plan changes.
class CGoogleMapDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CGoogleMapDlg(QWidget* parent = nullptr);
  ~CGoogleMapDlg() override;

  // Makes the view's window for the engine (0 for any value but 0 and 1) and writes the page.
  void CreateMapView(int32_t engine);
  CGMapView& View() { return *m_view; }

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* user);
  void ShowCurrentPlan();

  std::unique_ptr<CGMapView> m_view;
  int32_t m_listener = 0;
};
