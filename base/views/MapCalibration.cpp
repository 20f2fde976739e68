#include "MapCalibration.h"

#include <cmath>

#include "duGeometry.h"
#include "duTruncate.h"

namespace {

constexpr double kPi = 3.141592653589793;
// A smaller mean rotation is taken for none.
constexpr double kMinRotation = kPi / 60.0;
// Map differences this close to parallel (relative to their size) count as one line: rounding
// would otherwise leave a tiny determinant and a wild solution.
constexpr double kParallelTolerance = 1e-9;
constexpr size_t kInitialCapacity = 256;

// An angle difference into -pi .. pi, so that directions on either side of +-pi average right.
double WrapAngle(double a) {
  if (a > kPi) return a - 2.0 * kPi;
  if (a < -kPi) return a + 2.0 * kPi;
  return a;
}

}  // namespace

MapCalibration::MapCalibration() { m_points.reserve(kInitialCapacity); }

bool MapCalibration::AddPoint(int32_t x, int32_t y, double lon, double lat) {
  if (!std::isfinite(lon) || !std::isfinite(lat) || !IsValidLonLat(lon, lat)) return false;
  const RefPoint point{x, y, lon, lat};
  m_fitNeeded = true;
  for (RefPoint& p : m_points) {
    if ((p.lon == lon && p.lat == lat) || (p.x == x && p.y == y)) {
      p = point;
      return true;
    }
  }
  if (GetCount() >= kMaxPoints) return false;
  m_points.push_back(point);
  return true;
}

bool MapCalibration::RemovePoint(int32_t x, int32_t y) {
  for (auto it = m_points.begin(); it != m_points.end(); ++it) {
    if (it->x == x && it->y == y) {
      m_points.erase(it);
      m_fitNeeded = true;
      return true;
    }
  }
  return false;
}

bool MapCalibration::GetPoint(int32_t index, RefPoint& point) const {
  if (index < 0 || index >= GetCount()) return false;
  point = m_points[static_cast<size_t>(index)];
  return true;
}

bool MapCalibration::Fit() {
  if (!m_fitNeeded) return m_hasFit;
  m_fitNeeded = false;
  const size_t count = m_points.size();
  m_hasFit = count == 2 ? FitSimilarity() : (count >= 3 && FitAffine());
  if (!m_hasFit) m_c = Coefficients();
  return m_hasFit;
}

template <typename Fn>
void MapCalibration::ForEachPair(Fn fn) const {
  for (size_t i = 0; i < m_points.size(); ++i) {
    for (size_t k = i + 1; k < m_points.size(); ++k) {
      fn(static_cast<double>(m_points[k].x) - m_points[i].x,
         static_cast<double>(m_points[k].y) - m_points[i].y, m_points[k].lon - m_points[i].lon,
         m_points[k].lat - m_points[i].lat);
    }
  }
}

bool MapCalibration::FitSimilarity() {
  double latSum = 0.0;
  for (const RefPoint& p : m_points) latSum += p.lat;
  const double c = std::cos(DegToRad(latSum / static_cast<double>(m_points.size())));
  double scaleSum = 0.0;
  double angleSum = 0.0;
  int32_t pairs = 0;
  ForEachPair([&](double dx, double dy, double dlon, double dlat) {
    if ((dx == 0.0 && dy == 0.0) || (dlon == 0.0 && dlat == 0.0)) return;
    scaleSum += ((dlon * c) * (dlon * c) + dlat * dlat) / (dx * dx + dy * dy);
    angleSum += WrapAngle(std::atan2(dlat, dlon * c) - std::atan2(-dy, dx));
    ++pairs;
  });
  if (pairs == 0) return false;
  const double s = std::sqrt(scaleSum / pairs);
  double r = angleSum / pairs;
  if (r > -kMinRotation && r < kMinRotation) r = 0.0;
  m_c.lonPerX = s * std::cos(r) / c;
  m_c.latPerX = s * std::sin(r);
  m_c.lonPerY = s * std::cos(r - kPi / 2.0) / c;
  m_c.latPerY = s * std::sin(r - kPi / 2.0);
  m_c.xPerLon = c * std::cos(-r) / s;
  m_c.yPerLon = -c * std::sin(-r) / s;
  m_c.xPerLat = std::cos(kPi / 2.0 - r) / s;
  m_c.yPerLat = -std::sin(kPi / 2.0 - r) / s;
  return true;
}

bool MapCalibration::FitAffine() {
  Coefficients sum;
  int64_t triples = 0;
  const size_t n = m_points.size();
  for (size_t i = 0; i < n; ++i) {
    const RefPoint& a = m_points[i];
    for (size_t k = i + 1; k < n; ++k) {
      const double dx1 = static_cast<double>(m_points[k].x) - a.x;
      const double dy1 = static_cast<double>(m_points[k].y) - a.y;
      const double dlon1 = m_points[k].lon - a.lon;
      const double dlat1 = m_points[k].lat - a.lat;
      for (size_t l = k + 1; l < n; ++l) {
        const double dx2 = static_cast<double>(m_points[l].x) - a.x;
        const double dy2 = static_cast<double>(m_points[l].y) - a.y;
        const double dlon2 = m_points[l].lon - a.lon;
        const double dlat2 = m_points[l].lat - a.lat;
        const double m = dy2 * dx1 - dy1 * dx2;
        const double u = dlon1 * dlat2 - dlon2 * dlat1;
        if (m == 0.0 ||
            std::fabs(u) <= kParallelTolerance * (std::fabs(dlon1 * dlat2) + std::fabs(dlon2 * dlat1)))
          continue;
        sum.lonPerX += (dy2 * dlon1 - dy1 * dlon2) / m;
        sum.latPerX += (dy2 * dlat1 - dy1 * dlat2) / m;
        sum.lonPerY += (dlon2 * dx1 - dlon1 * dx2) / m;
        sum.latPerY += (dlat2 * dx1 - dlat1 * dx2) / m;
        sum.xPerLon += (dx1 * dlat2 - dx2 * dlat1) / u;
        sum.yPerLon += (dy1 * dlat2 - dy2 * dlat1) / u;
        sum.xPerLat += (dlon1 * dx2 - dlon2 * dx1) / u;
        sum.yPerLat += (dlon1 * dy2 - dlon2 * dy1) / u;
        ++triples;
      }
    }
  }
  if (triples == 0) return false;
  const double t = static_cast<double>(triples);
  m_c = {sum.lonPerX / t, sum.latPerX / t, sum.lonPerY / t, sum.latPerY / t,
         sum.xPerLon / t, sum.yPerLon / t, sum.xPerLat / t, sum.yPerLat / t};
  return true;
}

bool MapCalibration::FitAxisAligned() {
  Coefficients sum;
  int32_t pairs = 0;
  ForEachPair([&](double dx, double dy, double dlon, double dlat) {
    if (dx == 0.0 || dy == 0.0 || dlon == 0.0 || dlat == 0.0) return;
    sum.lonPerX += dlon / dx;
    sum.latPerY += dlat / dy;
    sum.xPerLon += dx / dlon;
    sum.yPerLat += dy / dlat;
    ++pairs;
  });
  if (pairs == 0) return false;
  m_c = Coefficients();
  m_c.lonPerX = sum.lonPerX / pairs;
  m_c.latPerY = sum.latPerY / pairs;
  m_c.xPerLon = sum.xPerLon / pairs;
  m_c.yPerLat = sum.yPerLat / pairs;
  m_fitNeeded = false;
  m_hasFit = true;
  return true;
}

bool MapCalibration::Ready() {
  Fit();
  return m_hasFit && !m_points.empty();
}

void MapCalibration::ChooseReferences(double a, double b, bool byPixel, int32_t& nearest,
                                      int32_t& second) const {
  nearest = 0;
  second = -1;
  if (m_points.size() < 5) return;
  auto distance = [&](const RefPoint& p) {
    const double da = byPixel ? a - p.x : a - p.lon;
    const double db = byPixel ? b - p.y : b - p.lat;
    return da * da + db * db;
  };
  double nearestDistance = distance(m_points[0]);
  // Both start as the first point, so a nearest first point is used alone; among equal distances
  // the later point wins.
  second = 0;
  double secondDistance = nearestDistance;
  for (size_t i = 1; i < m_points.size(); ++i) {
    const double d = distance(m_points[i]);
    if (d > secondDistance) continue;
    if (d <= nearestDistance) {
      second = nearest;
      secondDistance = nearestDistance;
      nearest = static_cast<int32_t>(i);
      nearestDistance = d;
    } else {
      second = static_cast<int32_t>(i);
      secondDistance = d;
    }
  }
  if (second == nearest || !(secondDistance < 3.0 * nearestDistance)) second = -1;
}

void MapCalibration::PixelFrom(const RefPoint& r, double x, double y, double& lon, double& lat) const {
  const double dx = x - r.x;
  const double dy = y - r.y;
  lon = r.lon + dx * m_c.lonPerX + dy * m_c.lonPerY;
  lat = r.lat + dx * m_c.latPerX + dy * m_c.latPerY;
}

void MapCalibration::CoordinateFrom(const RefPoint& r, double lon, double lat, double& x, double& y) const {
  const double dlon = lon - r.lon;
  const double dlat = lat - r.lat;
  x = r.x + dlon * m_c.xPerLon + dlat * m_c.xPerLat;
  y = r.y + dlon * m_c.yPerLon + dlat * m_c.yPerLat;
}

bool MapCalibration::PixelToCoordinate(int32_t x, int32_t y, double& lon, double& lat) {
  return PixelToCoordinate(static_cast<double>(x), static_cast<double>(y), lon, lat);
}

bool MapCalibration::PixelToCoordinate(double x, double y, double& lon, double& lat) {
  lon = lat = 0.0;
  if (!Ready()) return false;
  int32_t nearest = 0;
  int32_t second = -1;
  ChooseReferences(TruncToInt32(x), TruncToInt32(y), true, nearest, second);
  PixelFrom(m_points[static_cast<size_t>(nearest)], x, y, lon, lat);
  if (second >= 0) {
    double lon2 = 0.0;
    double lat2 = 0.0;
    PixelFrom(m_points[static_cast<size_t>(second)], x, y, lon2, lat2);
    lon = (lon + lon2) / 2.0;
    lat = (lat + lat2) / 2.0;
  }
  return true;
}

int32_t MapCalibration::PixelEstimates(double lon, double lat, double x[2], double y[2]) {
  if (!Ready()) return 0;
  int32_t nearest = 0;
  int32_t second = -1;
  ChooseReferences(lon, lat, false, nearest, second);
  CoordinateFrom(m_points[static_cast<size_t>(nearest)], lon, lat, x[0], y[0]);
  if (second < 0) return 1;
  CoordinateFrom(m_points[static_cast<size_t>(second)], lon, lat, x[1], y[1]);
  return 2;
}

bool MapCalibration::CoordinateToPixel(double lon, double lat, double& x, double& y) {
  double xs[2] = {0.0, 0.0};
  double ys[2] = {0.0, 0.0};
  const int32_t count = PixelEstimates(lon, lat, xs, ys);
  x = count == 2 ? (xs[0] + xs[1]) / 2.0 : xs[0];
  y = count == 2 ? (ys[0] + ys[1]) / 2.0 : ys[0];
  return count > 0;
}

bool MapCalibration::CoordinateToPixel(double lon, double lat, int32_t& x, int32_t& y) {
  double xs[2] = {0.0, 0.0};
  double ys[2] = {0.0, 0.0};
  const int32_t count = PixelEstimates(lon, lat, xs, ys);
  // Each estimate is cut to whole pixels before the two are averaged.
  x = TruncToInt32(xs[0]);
  y = TruncToInt32(ys[0]);
  if (count == 2) {
    x = static_cast<int32_t>((static_cast<int64_t>(x) + TruncToInt32(xs[1])) / 2);
    y = static_cast<int32_t>((static_cast<int64_t>(y) + TruncToInt32(ys[1])) / 2);
  }
  return count > 0;
}

double MapCalibration::GreatCircleKm(double lon1, double lat1, double lon2, double lat2) {
  return GreatCircleDistanceKm(lon1, lat1, lon2, lat2);
}
