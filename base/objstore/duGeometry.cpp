#include "duGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

bool IsUnset(double v) { return v == kUnsetCoordinate; }

}  // namespace

void duRect_C::SetCorners(int32_t a, int32_t b, int32_t c, int32_t d) {
  m_min = duPoint_C(std::min(a, c), std::min(b, d));
  m_max = duPoint_C(std::max(a, c), std::max(b, d));
}

bool duRect_C::HasArea() const { return m_min.GetX() != m_max.GetX() && m_min.GetY() != m_max.GetY(); }

bool duRect_C::Contains(int32_t x, int32_t y) const {
  return m_min.GetX() <= x && x <= m_max.GetX() && m_min.GetY() <= y && y <= m_max.GetY();
}

bool duRect_C::Intersects(const duRect_C& other) const {
  if (!HasArea() || !other.HasArea()) return false;
  const duRect_C& firstX = other.GetLeft() < GetLeft() ? other : *this;
  const duRect_C& secondX = &firstX == this ? other : *this;
  const duRect_C& firstY = other.GetTop() < GetTop() ? other : *this;
  const duRect_C& secondY = &firstY == this ? other : *this;
  return firstX.GetRight() >= secondX.GetLeft() && firstY.GetBottom() >= secondY.GetTop();
}

bool duRect_C::AddPoint(int32_t x, int32_t y) {
  if (!m_max.IsValid()) {
    m_min = m_max = duPoint_C(x, y);
    return true;
  }
  if (!m_min.IsValid()) {
    if (x > m_max.GetX()) {
      m_min.SetX(m_max.GetX());
      m_max.SetX(x);
    } else {
      m_min.SetX(x);
    }
    if (y > m_max.GetY()) {
      m_min.SetY(m_max.GetY());
      m_max.SetY(y);
    } else {
      m_min.SetY(y);
    }
    return true;
  }
  bool changed = false;
  if (x < m_min.GetX()) {
    m_min.SetX(x);
    changed = true;
  } else if (x > m_max.GetX()) {
    m_max.SetX(x);
    changed = true;
  }
  if (y < m_min.GetY()) {
    m_min.SetY(y);
    changed = true;
  } else if (y > m_max.GetY()) {
    m_max.SetY(y);
    changed = true;
  }
  return changed;
}

bool duRect_C::Union(const duRect_C& other) {
  if (!other.HasArea()) return false;
  const bool a = AddPoint(other.GetLeft(), other.GetTop());
  const bool b = AddPoint(other.GetRight(), other.GetBottom());
  return a || b;
}

duGeoRect_C::duGeoRect_C(double lbLon, double lbLat, double luLon, double luLat, double ruLon, double ruLat,
                         double rbLon, double rbLat) {
  SetCorners(lbLon, lbLat, luLon, luLat, ruLon, ruLat, rbLon, rbLat);
}

duGeoRect_C::duGeoRect_C(const duCoordinate_C& lb, const duCoordinate_C& lu, const duCoordinate_C& ru,
                         const duCoordinate_C& rb) {
  SetCorners(lb.GetLon(), lb.GetLat(), lu.GetLon(), lu.GetLat(), ru.GetLon(), ru.GetLat(), rb.GetLon(),
             rb.GetLat());
}

void duGeoRect_C::SetCorners(double lbLon, double lbLat, double luLon, double luLat, double ruLon,
                             double ruLat, double rbLon, double rbLat) {
  const double lon[4] = {lbLon, luLon, ruLon, rbLon};
  const double lat[4] = {lbLat, luLat, ruLat, rbLat};
  for (int i = 0; i < 4; ++i) {
    m_corners[i].SetLon(lon[i]);
    m_corners[i].SetLat(lat[i]);
  }
  m_min.SetLon(*std::min_element(lon, lon + 4));
  m_min.SetLat(*std::min_element(lat, lat + 4));
  m_max.SetLon(*std::max_element(lon, lon + 4));
  m_max.SetLat(*std::max_element(lat, lat + 4));
}

void duGeoRect_C::SetMinMax(double lon1, double lat1, double lon2, double lat2) {
  const double minLon = std::min(lon1, lon2), maxLon = std::max(lon1, lon2);
  const double minLat = std::min(lat1, lat2), maxLat = std::max(lat1, lat2);
  SetCorners(minLon, minLat, minLon, maxLat, maxLon, maxLat, maxLon, minLat);
}

void duGeoRect_C::Assign(const duCoordinate_C corners[4], const duCoordinate_C& min,
                         const duCoordinate_C& max) {
  std::copy(corners, corners + 4, m_corners);
  m_min = min;
  m_max = max;
}

bool duGeoRect_C::HasArea() const {
  return m_min.IsValid() && m_max.IsValid() && m_min.GetLon() != m_max.GetLon() &&
         m_min.GetLat() != m_max.GetLat();
}

bool duGeoRect_C::Contains(double lon, double lat, bool polygon) const {
  if (polygon) return QuadContains(duCoordinate_C(lon, lat, kUnsetCoordinate));
  return m_min.GetLon() <= lon && lon <= m_max.GetLon() && m_min.GetLat() <= lat && lat <= m_max.GetLat();
}

bool duGeoRect_C::Intersects(const duGeoRect_C& other) const {
  if (!HasArea() || !other.HasArea()) return false;
  const duGeoRect_C& firstX = other.m_min.GetLon() < m_min.GetLon() ? other : *this;
  const duGeoRect_C& secondX = &firstX == this ? other : *this;
  const duGeoRect_C& firstY = other.m_min.GetLat() < m_min.GetLat() ? other : *this;
  const duGeoRect_C& secondY = &firstY == this ? other : *this;
  return firstX.m_max.GetLon() >= secondX.m_min.GetLon() && firstY.m_max.GetLat() >= secondY.m_min.GetLat();
}

bool duGeoRect_C::AddPoint(double lon, double lat) {
  if (IsUnset(m_max.GetLon()) || IsUnset(m_max.GetLat())) {
    SetMinMax(lon, lat, lon, lat);
    return true;
  }
  double minLon = m_min.GetLon(), minLat = m_min.GetLat();
  double maxLon = m_max.GetLon(), maxLat = m_max.GetLat();
  bool changed = false;
  if (IsUnset(minLon) || IsUnset(minLat)) {
    if (lon > maxLon) {
      minLon = maxLon;
      maxLon = lon;
    } else {
      minLon = lon;
    }
    if (lat > maxLat) {
      minLat = maxLat;
      maxLat = lat;
    } else {
      minLat = lat;
    }
    changed = true;
  } else {
    if (lon < minLon) {
      minLon = lon;
      changed = true;
    } else if (lon > maxLon) {
      maxLon = lon;
      changed = true;
    }
    if (lat < minLat) {
      minLat = lat;
      changed = true;
    } else if (lat > maxLat) {
      maxLat = lat;
      changed = true;
    }
  }
  // The corners follow the axis-parallel box.
  if (changed) SetMinMax(minLon, minLat, maxLon, maxLat);
  return changed;
}

bool duGeoRect_C::Union(const duGeoRect_C& other) {
  if (!other.HasArea()) return false;
  const bool a = AddPoint(other.m_min.GetLon(), other.m_min.GetLat());
  const bool b = AddPoint(other.m_max.GetLon(), other.m_max.GetLat());
  return a || b;
}

bool duGeoRect_C::QuadContains(const duCoordinate_C& point) const {
  const double px = point.GetLon(), py = point.GetLat();
  int count = 0;
  for (int i = 0; i < 4; ++i) {
    const duCoordinate_C& a = m_corners[i];
    const duCoordinate_C& b = m_corners[(i + 1) % 4];
    if (py > std::min(a.GetLat(), b.GetLat()) && py <= std::max(a.GetLat(), b.GetLat()) &&
        px <= std::max(a.GetLon(), b.GetLon()) && a.GetLat() != b.GetLat()) {
      const double x = (py - a.GetLat()) * (b.GetLon() - a.GetLon()) / (b.GetLat() - a.GetLat()) + a.GetLon();
      if (a.GetLon() == b.GetLon() || px <= x) ++count;
    }
  }
  return count % 2 == 1;
}

double DegToRad(double x) { return x * kPi / 180.0; }
double RadToDeg(double x) { return x * 180.0 / kPi; }

// The arc in nautical miles, as statute miles (1.1515 each) of 1.609344 km: the factors of the
// stored distances, kept apart from the display's mile of duUnits_C (0.621504 per km).
double GreatCircleDistanceKm(double lon1, double lat1, double lon2, double lat2) {
  if (lon1 == lon2 && lat1 == lat2) return 0.0;
  double c = std::cos(DegToRad(lon1 - lon2)) * (std::cos(DegToRad(lat2)) * std::cos(DegToRad(lat1))) +
             std::sin(DegToRad(lat2)) * std::sin(DegToRad(lat1));
  c = std::clamp(c, -1.0, 1.0);
  return ((RadToDeg(std::acos(c)) * 60.0) * 1.1515) * 1.609344;
}

double CoordinateDistanceKm(const duCoordinate_C& a, const duCoordinate_C& b) {
  if (!a.IsValid() || !b.IsValid()) return 0.0;
  return GreatCircleDistanceKm(a.GetLon(), a.GetLat(), b.GetLon(), b.GetLat());
}

double InitialBearingDeg(double lon1, double lat1, double lon2, double lat2) {
  if (lon1 == lon2 && lat1 == lat2) return 0.0;
  const double dLon = DegToRad(lon2 - lon1);
  const double y = std::cos(DegToRad(lat2)) * std::sin(dLon);
  const double x = std::sin(DegToRad(lat2)) * std::cos(DegToRad(lat1)) -
                   std::cos(dLon) * std::cos(DegToRad(lat2)) * std::sin(DegToRad(lat1));
  const double v = std::atan2(y, x);
  if (v == 0.0) return 0.0;
  return std::fmod(RadToDeg(v) + 360.0, 360.0);
}

double PowInt(double x, int32_t n) {
  double result = 1.0;
  // Widened so that the magnitude of the lowest int32 fits.
  uint32_t m = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n);
  for (;;) {
    if (m & 1u) result *= x;
    if (m < 2) break;
    m /= 2;
    x *= x;
  }
  return n < 0 ? 1.0 / result : result;
}

std::string EncodePolylineNumber(int32_t v) {
  uint32_t u = static_cast<uint32_t>(v) << 1;
  if (v < 0) u = ~u;
  std::string text;
  while (u >= 32) {
    text.push_back(static_cast<char>((u & 31) + 95));
    u >>= 5;
  }
  text.push_back(static_cast<char>(u + 63));
  return text;
}
