#pragma once

#include <cstdint>
#include <string>

#include "utLonLat.h"

// Integer map pixel point; -1 in a member means unset.
class duPoint_C {
 public:
  duPoint_C() = default;
  duPoint_C(int32_t x, int32_t y) : m_x(x), m_y(y) {}

  int32_t GetX() const { return m_x; }
  int32_t GetY() const { return m_y; }
  void SetX(int32_t x) { m_x = x; }
  void SetY(int32_t y) { m_y = y; }
  bool IsValid() const { return m_x != -1 && m_y != -1; }

 private:
  int32_t m_x = -1;
  int32_t m_y = -1;
};

constexpr double kUnsetCoordinate = -5000.0;

// Longitude and latitude in decimal degrees (east and north positive), altitude in metres;
// -5000.0 means unset.
class duCoordinate_C {
 public:
  duCoordinate_C() = default;
  duCoordinate_C(double lon, double lat, double alt) : m_lon(lon), m_lat(lat), m_alt(alt) {}

  double GetLon() const { return m_lon; }
  double GetLat() const { return m_lat; }
  double GetAlt() const { return m_alt; }
  void SetLon(double lon) { m_lon = lon; }
  void SetLat(double lat) { m_lat = lat; }
  // The altitude is not looked at.
  bool IsValid() const { return IsValidLonLat(m_lon, m_lat); }

 private:
  double m_lon = kUnsetCoordinate;
  double m_lat = kUnsetCoordinate;
  double m_alt = kUnsetCoordinate;
};

// Integer rectangle held as a normalised minimum (left, top) and maximum (right, bottom) corner.
class duRect_C {
 public:
  duRect_C() = default;
  duRect_C(int32_t left, int32_t top, int32_t right, int32_t bottom) { SetCorners(left, top, right, bottom); }
  duRect_C(const duPoint_C& a, const duPoint_C& b) { SetCorners(a.GetX(), a.GetY(), b.GetX(), b.GetY()); }

  void SetCorners(int32_t a, int32_t b, int32_t c, int32_t d);
  int32_t GetLeft() const { return m_min.GetX(); }
  int32_t GetTop() const { return m_min.GetY(); }
  int32_t GetRight() const { return m_max.GetX(); }
  int32_t GetBottom() const { return m_max.GetY(); }
  const duPoint_C& GetMin() const { return m_min; }
  const duPoint_C& GetMax() const { return m_max; }

  bool HasArea() const;
  bool Contains(int32_t x, int32_t y) const;
  bool Intersects(const duRect_C& other) const;
  // Grows the rectangle to take the point in; true when it changed.
  bool AddPoint(int32_t x, int32_t y);
  bool Union(const duRect_C& other);

 private:
  duPoint_C m_min;
  duPoint_C m_max;
};

// Geographic quadrilateral (corners left-bottom, left-top, right-top, right-bottom) and its
// bounding box. Only longitude and latitude are used.
class duGeoRect_C {
 public:
  duGeoRect_C() = default;
  duGeoRect_C(double lbLon, double lbLat, double luLon, double luLat, double ruLon, double ruLat,
              double rbLon, double rbLat);
  duGeoRect_C(const duCoordinate_C& lb, const duCoordinate_C& lu, const duCoordinate_C& ru,
              const duCoordinate_C& rb);

  void SetCorners(double lbLon, double lbLat, double luLon, double luLat, double ruLon, double ruLat,
                  double rbLon, double rbLat);
  void SetMinMax(double lon1, double lat1, double lon2, double lat2);
  const duCoordinate_C& GetMin() const { return m_min; }
  const duCoordinate_C& GetMax() const { return m_max; }
  // Corner i from 0 to 3; other values are clamped.
  const duCoordinate_C& GetCorner(int i) const { return m_corners[i < 0 ? 0 : (i > 3 ? 3 : i)]; }
  void Assign(const duCoordinate_C corners[4], const duCoordinate_C& min, const duCoordinate_C& max);

  bool HasArea() const;
  bool Contains(double lon, double lat, bool polygon) const;
  bool Intersects(const duGeoRect_C& other) const;
  bool AddPoint(double lon, double lat);
  bool Union(const duGeoRect_C& other);
  // Crossing-number test against the quadrilateral of the four corners.
  bool QuadContains(const duCoordinate_C& point) const;

 private:
  duCoordinate_C m_corners[4];
  duCoordinate_C m_min;
  duCoordinate_C m_max;
};

double DegToRad(double x);
double RadToDeg(double x);
// Spherical law of cosines; the arc in degrees times 60 nautical miles, 1.1515 statute miles per
// nautical mile and 1.609344 km per mile.
double GreatCircleDistanceKm(double lon1, double lat1, double lon2, double lat2);
// 0 when either coordinate is not valid; the altitude is ignored.
double CoordinateDistanceKm(const duCoordinate_C& a, const duCoordinate_C& b);
// Initial course from the first to the second position, degrees in [0, 360).
double InitialBearingDeg(double lon1, double lat1, double lon2, double lat2);
// x to the power n by repeated squaring.
double PowInt(double x, int32_t n);
// The text of one number in the encoded-polyline format.
std::string EncodePolylineNumber(int32_t v);
