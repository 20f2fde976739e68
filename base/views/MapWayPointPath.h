#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "AreaMapGeometry.h"
#include "duGeometry.h"
#include "vrkObj.h"

class vrkLayoutHost_C;

// One point of a path: its pixel, the waypoint it stands for (null for a point placed by the user
// and not yet written) and the POI attached there (or null). Neither object is owned.
struct WayPoint_S {
  WayPoint_S() = default;
  WayPoint_S(const MapPixel_S& pixel, vrkWayPoint_C* wayPoint, vrkPOI_C* poi)
      : pos(pixel), wayPoint(wayPoint), poi(poi) {}

  MapPixel_S pos;
  vrkWayPoint_C* wayPoint = nullptr;
  vrkPOI_C* poi = nullptr;
};

// Pen patterns of line styles (the style's pen style value).
enum MapPenPattern_E : int32_t {
  kPenSolid = 0,
  kPenDash = 1,
  kPenDot = 2,
  kPenDashDot = 3,
  kPenDashDotDot = 4,
  kPenNone = 5,
};

struct MapPathPen_S {
  int32_t pattern = kPenSolid;
  int32_t width = 1;
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;

  friend bool operator==(const MapPathPen_S&, const MapPathPen_S&) = default;
};

// What a path needs of the area map view it belongs to.
class MapPathView_I {
 public:
  virtual ~MapPathView_I() = default;
  virtual MapPixel_S CoordinateToPixel(const duCoordinate_C& coordinate) const = 0;
  // Altitude unset.
  virtual duCoordinate_C PixelToCoordinate(const MapPixel_S& pixel) const = 0;
  virtual int32_t GetZoomLevel() const = 0;
  // The map shown, or null.
  virtual vrkMap_C* GetMap() const = 0;
  // The project that new lines and waypoints go into, or null.
  virtual vrkLayoutHost_C* GetProject() const = 0;
  // Whether a marker goes on the middle of every segment.
  virtual bool ShowSegmentMarkers() const = 0;
};

// Where a path draws: a painter of the view's library, or a recorder in tests.
class MapPathCanvas_I {
 public:
  virtual ~MapPathCanvas_I() = default;
  virtual void DrawPolyline(const MapPathPen_S& pen, const std::vector<MapPixel_S>& points) = 0;
  // The square marker of one path point.
  virtual void DrawMarker(const MapPixel_S& point, bool selected, bool highlighted) = 0;
  // The view's drawing of a POI that sits on the path.
  virtual void DrawObject(vrkPOI_C* poi, bool selected, bool highlighted) = 0;
};

// The editable screen copy of a line in an area map view: the line's waypoints as pixels of the
// current zoom with their POIs, in line order. In mode 1 new points go before the first point, in
// mode 2 after the last; in mode 0 the path holds one waypoint (selected) and its neighbours,
// which the user moves. Commit and CreateLine write the path back into the view's project.
// The selected point, when there is one, is a point of the list.
class MapWayPointPath {
 public:
  enum Mode_E : int32_t { kMoveWayPoint = 0, kAddAtStart = 1, kAddAtEnd = 2 };
  using Points = std::list<WayPoint_S>;

  explicit MapWayPointPath(MapPathView_I& view);
  MapWayPointPath(const MapWayPointPath&) = delete;
  MapWayPointPath& operator=(const MapWayPointPath&) = delete;

  void Reset();
  // False when the line has no waypoint visible at the view's zoom level.
  bool Build(vrkLine_C* line, vrkWayPoint_C* wayPoint, Mode_E mode);
  void AddPoint(const MapPixel_S& pixel, vrkPOI_C* poi);
  void RemoveWayPoint(const vrkWayPoint_C* wayPoint);
  // Attaches and detaches POIs and writes the placed points as new waypoints; false without a
  // line or a point.
  bool Commit();
  // A new line in the view's project from the points, in order; null when the path is empty or
  // the line cannot be made.
  vrkLine_C* CreateLine(const char16_t* name, const vrkType_C* type, uint8_t red, uint8_t green, uint8_t blue,
                        int32_t width, int32_t pattern);

  // The dotted band from the path's open end (or the moved point's neighbours) to the pointer.
  void DrawRubberBand(MapPathCanvas_I& canvas, const MapPixel_S& pointer) const;
  // The line in its style with a gap at the path's waypoint, then the POIs and the markers.
  void Draw(MapPathCanvas_I& canvas, bool markers) const;

  // The two polylines Draw gives: up to the path's waypoint and after it, repeats dropped.
  std::vector<std::vector<MapPixel_S>> GetPolylines() const;
  MapPathPen_S GetLinePen() const;
  MapPathPen_S GetRubberBandPen() const;
  // A point's pixel: its waypoint's at the current zoom, else the stored one.
  MapPixel_S PixelOf(const WayPoint_S& point) const;

  const Points& GetPoints() const { return m_points; }
  // The points for the subclass's edits of their POIs.
  Points& GetPoints() { return m_points; }
  bool IsEmpty() const { return m_points.empty(); }
  // The selected point, or null.
  const WayPoint_S* GetSelected() const { return m_selected == m_points.end() ? nullptr : &*m_selected; }
  Mode_E GetMode() const { return m_mode; }
  vrkLine_C* GetLine() const { return m_line; }
  vrkWayPoint_C* GetWayPoint() const { return m_wayPoint; }

 private:
  void Append(vrkWayPoint_C* wayPoint);
  // Attaches or detaches the point's POI so that the waypoint's VP matches it.
  void SyncPOI(vrkLayoutHost_C* project, vrkLine_C* line, const WayPoint_S& point) const;

  MapPathView_I& m_view;
  Points m_points;
  Points::iterator m_selected;
  Mode_E m_mode = kAddAtEnd;
  vrkLine_C* m_line = nullptr;
  vrkWayPoint_C* m_wayPoint = nullptr;
};

// The colour of a line without a style: blue.
constexpr MapPathPen_S kNewLinePen{kPenDash, 3, 0, 0, 255};
