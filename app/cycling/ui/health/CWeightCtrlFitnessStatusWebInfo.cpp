#include "CWeightCtrlFitnessStatusWebInfo.h"

CWeightCtrlFitnessStatusWebInfo::CWeightCtrlFitnessStatusWebInfo(QWidget* parent) : CHtmlInfoPane(Files(), u"Status Tracking Info", parent) {}

PageFileRing& CWeightCtrlFitnessStatusWebInfo::Files() {
  static PageFileRing files(u"WeightCtrlFitnessStatusInfoTempFile");
  return files;
}
