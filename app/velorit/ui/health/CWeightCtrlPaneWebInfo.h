#pragma once

#include "velorit/ui/health/CHtmlInfoPane.h"

// The goal information pane of the weight control page.
class CWeightCtrlPaneWebInfo : public CHtmlInfoPane {
  Q_OBJECT

 public:
  explicit CWeightCtrlPaneWebInfo(QWidget* parent = nullptr);

  // The page counter and file names of this class: "WeightCtrlPaneInfoTempFile%d.htm".
  static PageFileRing& Files();

  // Builds and shows the goal information page of the active user; without an active user nothing
  // is written and the pane keeps its page.
  void ShowPaneInfo();
};
