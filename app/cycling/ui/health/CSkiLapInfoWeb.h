#pragma once

#include "CHtmlInfoPane.h"

// The lap table pane of the skiing lap analysis work area; its page files are its own.
class CSkiLapInfoWeb : public CHtmlInfoPane {
  Q_OBJECT

 public:
  explicit CSkiLapInfoWeb(QWidget* parent = nullptr);

  // The page counter and file names of this class: "SkiLapInfoTempFile%d.htm".
  static PageFileRing& Files();
};
