/*
 * Keeps one unit record, built with zeros on the first call.
 */
#include "velorit/UnitSettings.h"

UnitSettings_S* GetUnitSettings() {
  static UnitSettings_S settings;
  return &settings;
}
