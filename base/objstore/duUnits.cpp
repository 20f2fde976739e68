#include "duUnits.h"

#include <cmath>

#include "duTruncate.h"

namespace {

constexpr double kMilesPerKm = 0.621504;
constexpr double kNauticalMilesPerKm = 0.5399568;
constexpr double kFeetPerMeter = 3.2808399;
constexpr double kKmPerFoot = 0.0003048;
constexpr double kKmhPerKnot = 1.852;
constexpr double kLbsPerKg = 2.20462262185;
constexpr double kCmPerInch = 2.54;

constexpr int64_t kUnitsPerMinute = 600000000;
constexpr int64_t kUnitsPerSecond = 10000000;

// Unit words by distance system.
constexpr const char16_t* kSpeedWords[] = {u"km/h", u"mph", u"knot"};
constexpr const char16_t* kDistanceWords[] = {u"km", u"mi", u"NM"};
constexpr const char16_t* kPaceWords[] = {u"m:s/km", u"m:s/mi", u"m:s/knot"};

}  // namespace

double FeetToKm(double feet) { return feet * kKmPerFoot; }

duUnits_C& duUnits_C::Instance() {
  static duUnits_C units;
  return units;
}

double duUnits_C::PerKmToPerUnit(double perKm) const {
  switch (m_distanceSystem) {
    case 1:
      return perKm / kMilesPerKm;
    case 2:
      return perKm / kNauticalMilesPerKm;
    default:
      return perKm;
  }
}

double duUnits_C::DistanceFactor() const {
  switch (m_distanceSystem) {
    case 1:
      return kMilesPerKm;
    case 2:
      return kNauticalMilesPerKm;
    default:
      return 1.0;
  }
}

void duUnits_C::FormatSpeed(double kmh, utWString_C& number, utWString_C& unit, int32_t decimals,
                            bool pad) const {
  if (!IsKnownSystem()) return;
  unit.Assign(kSpeedWords[m_distanceSystem]);
  const double value = kmh * DistanceFactor();
  utWString_C digits;
  Format(digits, u"%.*f", decimals > 0 ? decimals : 0, value);
  number.Empty();
  if (pad && value < 100.0) number.Assign(value < 10.0 ? u"  " : u" ");
  number.Append(digits);
}

void duUnits_C::FormatPace(int64_t spanPerKm, utWString_C& number, utWString_C& unit) const {
  const double span = PerKmToPerUnit(static_cast<double>(spanPerKm));
  if (IsKnownSystem()) unit.Assign(kPaceWords[m_distanceSystem]);
  const int64_t minutes = TruncToInt64(span / static_cast<double>(kUnitsPerMinute));
  const double rest = span - static_cast<double>(minutes) * static_cast<double>(kUnitsPerMinute);
  const int64_t seconds = TruncToInt64(rest / static_cast<double>(kUnitsPerSecond));
  Format(number, u"%.2lld:%.2lld", static_cast<long long>(minutes), static_cast<long long>(seconds));
}

void duUnits_C::FormatDistance(double km, utWString_C& number, utWString_C& unit, bool precise) const {
  if (!IsKnownSystem()) return;
  const bool threeDecimals = precise && m_distanceSystem != 2;
  Format(number, threeDecimals ? u"%.3f" : u"%.1f", km * DistanceFactor());
  unit.Assign(kDistanceWords[m_distanceSystem]);
}

void duUnits_C::FormatAltitude(double meters, utWString_C& number, utWString_C& unit, bool pad) const {
  if (!IsKnownSystem()) return;
  const int32_t value = TruncToInt32(MetersToDisplayAltitude(meters));
  const char16_t* blanks = u"";
  if (pad) {
    if (value <= 9)
      blanks = u"   ";
    else if (value <= 99)
      blanks = u"  ";
    else if (value <= 999)
      blanks = u" ";
  }
  Format(number, u"%s%d", blanks, value);
  unit.Assign(UsesFeet() ? u"ft" : u"m");
}

void duUnits_C::FormatVerticalSpeed(double metersPerMinute, utWString_C& number, utWString_C& unit) const {
  if (!IsKnownSystem()) return;
  Format(number, u"%.1f", MetersToDisplayAltitude(metersPerMinute));
  unit.Assign(UsesFeet() ? u"ft/min" : u"m/min");
}

void duUnits_C::FormatWeight(double kg, utWString_C& number, utWString_C& unit) const {
  if (m_weightUnit != 0 && m_weightUnit != 1) return;
  Format(number, u"%.1f", KgToDisplayWeight(kg));
  unit.Assign(m_weightUnit == 1 ? u"lbs" : u"kg");
}

void duUnits_C::FormatHeight(double cm, utWString_C& text) const {
  if (m_heightUnit == 0) {
    Format(text, u"%d cm", TruncToInt32(cm));
  } else if (m_heightUnit == 1) {
    // Split the shown tenths of an inch, so that 11.96 in shows as 1 ft 0.0 in, not 0 ft 12.0 in.
    const int64_t tenths = TruncToInt64(std::round(cm / kCmPerInch * 10.0));
    Format(text, u"%lld ft %.1f in", static_cast<long long>(tenths / 120),
           static_cast<double>(tenths % 120) / 10.0);
  }
}

void duUnits_C::GetDistanceUnitName(utWString_C& text) const {
  text.Assign(IsKnownSystem() ? kDistanceWords[m_distanceSystem] : u"Dist");
}

double duUnits_C::KmToDisplay(double km) const { return IsKnownSystem() ? km * DistanceFactor() : 0.0; }

double duUnits_C::KmToDisplayOrSame(double km) const { return km * DistanceFactor(); }

double duUnits_C::MilesToKm(double miles) { return miles / kMilesPerKm; }

double duUnits_C::KmToMiles(double km) { return km * kMilesPerKm; }

double duUnits_C::NauticalMilesToKm(double nauticalMiles) { return nauticalMiles / kNauticalMilesPerKm; }

double duUnits_C::MetersToDisplayAltitude(double meters) const {
  return UsesFeet() ? meters * kFeetPerMeter : meters;
}

double duUnits_C::MetersToDisplayLength(double meters) const { return MetersToDisplayAltitude(meters); }

double duUnits_C::KnotsToKmh(double knots) { return knots * kKmhPerKnot; }

double duUnits_C::KmhToKnots(double kmh) { return kmh / kKmhPerKnot; }

double duUnits_C::FeetToMeters(double feet) { return feet / kFeetPerMeter; }

double duUnits_C::MetersToFeet(double meters) { return meters * kFeetPerMeter; }

int64_t duUnits_C::PaceToDisplay(int64_t spanPerKm) const {
  if (m_distanceSystem != 1 && m_distanceSystem != 2) return spanPerKm;
  return TruncToInt64(PerKmToPerUnit(static_cast<double>(spanPerKm)));
}

double duUnits_C::KgToDisplayWeight(double kg) const { return m_weightUnit == 1 ? KgToLbs(kg) : kg; }

double duUnits_C::KgToLbs(double kg) { return kg * kLbsPerKg; }

double duUnits_C::LbsToKg(double lbs) { return lbs / kLbsPerKg; }

void duUnits_C::FeetInchesToCm(int32_t feet, double inches, double& cm) {
  cm = (static_cast<double>(feet) * 12.0 + inches) * kCmPerInch;
}

void duUnits_C::CmToFeetInches(double cm, int32_t& feet, double& inches) {
  const double total = cm / kCmPerInch;
  feet = TruncToInt32(total) / 12;
  inches = total - static_cast<double>(feet) * 12.0;
}

void duUnits_C::CmToInches(double cm, double& inches) {
  int32_t feet = 0;
  double rest = 0.0;
  CmToFeetInches(cm, feet, rest);
  inches = static_cast<double>(feet) * 12.0 + rest;
}
