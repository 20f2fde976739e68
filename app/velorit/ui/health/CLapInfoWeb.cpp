/*
 * Gives the base its caption and a static page ring that outlives the panes.
 */
#include "velorit/ui/health/CLapInfoWeb.h"

CLapInfoWeb::CLapInfoWeb(QWidget* parent) : CHtmlInfoPane(Files(), u"Lap Info", parent) {}

PageFileRing& CLapInfoWeb::Files() {
  static PageFileRing files(u"LapInfoTempFile");
  return files;
}
