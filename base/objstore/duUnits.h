#pragma once

#include <cstdint>

#include "utWString.h"

// Kilometres per foot.
double FeetToKm(double feet);

// The process-wide unit system. Values are kept in metric base units (km, km/h, m, m/min, kg, cm,
// spans in 100-ns units) and converted here for display only, by the distance system (0 metric,
// 1 imperial, 2 nautical), the weight unit (0 kg, 1 lb) and the height unit (0 cm, 1 ft and in).
// The fields are stored unchecked; a value outside its range makes the texts write nothing.
// Miles convert with the fixed factor of 0.621504 mi per km, in both directions.
class duUnits_C {
 public:
  duUnits_C() = default;
  static duUnits_C& Instance();

  void SetDistanceSystem(int32_t system) { m_distanceSystem = system; }
  int32_t GetDistanceSystem() const { return m_distanceSystem; }
  void SetWeightUnit(int32_t unit) { m_weightUnit = unit; }
  int32_t GetWeightUnit() const { return m_weightUnit; }
  void SetHeightUnit(int32_t unit) { m_heightUnit = unit; }
  int32_t GetHeightUnit() const { return m_heightUnit; }

  // decimals 0 prints no decimals; pad puts blanks in front of values below 100 and below 10.
  void FormatSpeed(double kmh, utWString_C& number, utWString_C& unit, int32_t decimals, bool pad) const;
  // "mm:ss" of the time per display unit; minutes are not capped.
  void FormatPace(int64_t spanPerKm, utWString_C& number, utWString_C& unit) const;
  // precise gives three decimals instead of one (not for nautical miles).
  void FormatDistance(double km, utWString_C& number, utWString_C& unit, bool precise) const;
  // Whole metres or feet; pad lines values of up to four digits up.
  void FormatAltitude(double meters, utWString_C& number, utWString_C& unit, bool pad) const;
  void FormatVerticalSpeed(double metersPerMinute, utWString_C& number, utWString_C& unit) const;
  void FormatWeight(double kg, utWString_C& number, utWString_C& unit) const;
  void FormatHeight(double cm, utWString_C& text) const;
  void GetDistanceUnitName(utWString_C& text) const;

  // 0.0 for a distance system outside 0 .. 2.
  double KmToDisplay(double km) const;
  // The input unchanged for a distance system outside 0 .. 2.
  double KmToDisplayOrSame(double km) const;
  static double MilesToKm(double miles);
  static double KmToMiles(double km);
  static double NauticalMilesToKm(double nauticalMiles);
  // Knots at 1.852 km/h each, as the loggers and NMEA sentences count them.
  static double KnotsToKmh(double knots);
  static double KmhToKnots(double kmh);
  double MetersToDisplayAltitude(double meters) const;
  double MetersToDisplayLength(double meters) const;
  static double FeetToMeters(double feet);
  static double MetersToFeet(double meters);
  // The span per display unit, cut toward zero.
  int64_t PaceToDisplay(int64_t spanPerKm) const;
  double KgToDisplayWeight(double kg) const;
  static double KgToLbs(double kg);
  static double LbsToKg(double lbs);
  static void FeetInchesToCm(int32_t feet, double inches, double& cm);
  static void CmToFeetInches(double cm, int32_t& feet, double& inches);
  static void CmToInches(double cm, double& inches);

 private:
  bool IsKnownSystem() const { return m_distanceSystem >= 0 && m_distanceSystem <= 2; }
  bool UsesFeet() const { return m_distanceSystem == 1 || m_distanceSystem == 2; }
  // Display units per km of a known distance system.
  double DistanceFactor() const;
  // A value per km (a pace) as the value per display unit; unchanged for other systems.
  double PerKmToPerUnit(double perKm) const;

  int32_t m_distanceSystem = 0;
  int32_t m_weightUnit = 0;
  int32_t m_heightUnit = 0;
};
