#pragma once

#include "velorit/ui/health/CHtmlInfoPane.h"

// The lap table pane of the skiing lap analysis work area; it counts its own turn through the
// lap panes' five page files.
class CSkiLapInfoWeb : public CHtmlInfoPane {
  Q_OBJECT

 public:
  explicit CSkiLapInfoWeb(QWidget* parent = nullptr);

  // The page counter of this class over the file names "LapInfoTempFile%d.htm".
  static PageFileRing& Files();
};
