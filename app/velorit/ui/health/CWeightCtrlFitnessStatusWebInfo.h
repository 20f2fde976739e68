#pragma once

#include "velorit/ui/health/CHtmlInfoPane.h"

// The fitness status pane of the status tracking work area.
class CWeightCtrlFitnessStatusWebInfo : public CHtmlInfoPane {
  Q_OBJECT

 public:
  explicit CWeightCtrlFitnessStatusWebInfo(QWidget* parent = nullptr);

  // The page counter and file names of this class: "WeightCtrlFitnessStatusInfoTempFile%d.htm".
  static PageFileRing& Files();

  // Builds and shows the fitness status page of the active user on today's date; without an active
  // user nothing is written and the pane keeps its page.
  void ShowStatusInfo();
};
