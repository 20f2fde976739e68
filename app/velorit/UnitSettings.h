#pragma once

#include <cstdint>

// The four unit settings as the program keeps them from start-up to exit (DistanceUnit,
// WeightUnit, HeightUnit, LatLongUnit). The unit setters of CRegistrySetting write through it, so
// that the cache and the settings store never differ.
struct UnitSettings_S {
  int32_t distanceUnit = 0;
  int32_t weightUnit = 0;
  int32_t heightUnit = 0;
  int32_t latLongUnit = 0;
};

// The program's one unit cache; the application object hands out this address.
UnitSettings_S* GetUnitSettings();
