/*
 * Supplies the caption and the static ring the base refers to.
 */
#include "velorit/ui/health/CSkiLapInfoWeb.h"

CSkiLapInfoWeb::CSkiLapInfoWeb(QWidget* parent) : CHtmlInfoPane(Files(), u"Lap Info", parent) {}

PageFileRing& CSkiLapInfoWeb::Files() {
  static PageFileRing files(u"LapInfoTempFile");
  return files;
}
