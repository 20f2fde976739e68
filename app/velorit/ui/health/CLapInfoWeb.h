#pragma once

#include "velorit/ui/health/CHtmlInfoPane.h"

// The lap table pane of the lap analysis work area.
class CLapInfoWeb : public CHtmlInfoPane {
  Q_OBJECT

 public:
  explicit CLapInfoWeb(QWidget* parent = nullptr);

  // The page counter and file names of this class: "LapInfoTempFile%d.htm".
  static PageFileRing& Files();
};
