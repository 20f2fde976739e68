#include "CWeightCtrlPaneWebInfo.h"

CWeightCtrlPaneWebInfo::CWeightCtrlPaneWebInfo(QWidget* parent) : CHtmlInfoPane(Files(), u"Pane Info", parent) {}

PageFileRing& CWeightCtrlPaneWebInfo::Files() {
  static PageFileRing files(u"WeightCtrlPaneInfoTempFile");
  return files;
}
