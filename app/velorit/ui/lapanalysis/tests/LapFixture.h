#pragma once

#include <memory>
#include <string>
#include <vector>

#include "velorit/CSportLapAnalysis.h"
#include "velorit/CSportLapValue.h"
#include "velorit/ui/health/tests/HealthFixture.h"
#include "SportTestPoints.h"
#include "duUnits.h"

// Analyses of synthetic rides north at 36 km/h (10 m a second), without track.
namespace laptest {

inline CSportLapAnalysis::Source_S Source(std::vector<SportTrackPoint_S> points,
                                          std::vector<SportLapMarker_S> markers = {}) {
  CSportLapAnalysis::Source_S s;
  s.points = [points](std::vector<SportTrackPoint_S>& out) { out = points; };
  s.lapPoints = [markers] { return markers; };
  return s;
}

inline SportLapMarker_S Marker(double northKm, int32_t type) {
  const SportTrackPoint_S p = sporttest::Point(northKm, 0, 0, 0);
  return SportLapMarker_S{p.lat, p.lon, type, nullptr};
}

// km of riding in 1 km laps; the short last lap is the best.
inline std::unique_ptr<CSportLapAnalysis> ByKm(double km) {
  auto a = std::make_unique<CSportLapAnalysis>(nullptr, Source(sporttest::TrackBuilder().Ride(int(km * 100), 36).points));
  a->ByDistance(1.0);
  return a;
}

// Three 1 km laps between start-and-finish points at 0.1, 1.1, 2.1 and 3.1 km, with split points
// where given.
inline std::unique_ptr<CSportLapAnalysis> ByLapPoints(const std::vector<double>& splitsKm) {
  std::vector<SportLapMarker_S> markers;
  for (double km : {0.1, 1.1, 2.1, 3.1}) markers.push_back(Marker(km, SportLapMarker_S::kStartFinish));
  for (double km : splitsKm) markers.push_back(Marker(km, SportLapMarker_S::kSplit));
  auto a = std::make_unique<CSportLapAnalysis>(nullptr, Source(sporttest::TrackBuilder().Ride(330, 36).points, markers));
  a->ByLapPoints();
  return a;
}

inline size_t Count(const std::u16string& text, const std::u16string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

}  // namespace laptest

// The Velorit texts, the sport database and the pane waits, with metric units.
class LapFixture : public HealthFixture {
 protected:
  LapFixture() { duUnits_C::Instance().SetDistanceSystem(0); }
  ~LapFixture() override { duUnits_C::Instance().SetDistanceSystem(0); }
};
