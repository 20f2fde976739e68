#pragma once

#include <cstdint>
#include <vector>

#include "SportPointTable.h"

// Synthetic tracks for the track tool tests: points move north along a meridian, one point per
// step of the clock.
namespace sporttest {

// Kilometres per degree of the distance formula (60 nautical miles of 1.1515 miles of 1.609344 km).
constexpr double kKmPerDegree = 60.0 * 1.1515 * 1.609344;
constexpr uint64_t kStart = 130000000000000000ull;  // a time in 2012

inline SportTrackPoint_S Point(double northKm, double eastKm, double seconds, double speed, double alt = 100.0) {
  SportTrackPoint_S p;
  p.lat = 45.0 + northKm / kKmPerDegree;
  p.lon = 7.0 + eastKm / kKmPerDegree;
  p.alt = alt;
  p.time = kStart + static_cast<uint64_t>(seconds * kTicksPerSecond);
  p.speed = speed;
  p.hasLog = true;
  return p;
}

// Builds a track piece by piece; north is the distance travelled so far.
struct TrackBuilder {
  std::vector<SportTrackPoint_S> points;
  double north = 0.0;
  double seconds = 0.0;

  // n points, one every `step` seconds, moving at the speed (km/h), logged at `logged`.
  TrackBuilder& Ride(int n, double speed, double step = 1.0, double logged = -1.0) {
    for (int i = 0; i < n; ++i) {
      north += speed * step / 3600.0;
      seconds += step;
      points.push_back(Point(north, 0.0, seconds, logged < 0.0 ? speed : logged));
    }
    return *this;
  }
  // n points at 1 s wandering within about 15 m of the current place, logged at the speed.
  TrackBuilder& Stay(int n, double speed = 0.5) {
    for (int i = 0; i < n; ++i) {
      seconds += 1.0;
      const double dn = ((i * 7) % 5 - 2) * 0.005;
      const double de = ((i * 3) % 4 - 1.5) * 0.005;
      points.push_back(Point(north + dn, de, seconds, speed));
    }
    return *this;
  }
};

}  // namespace sporttest
