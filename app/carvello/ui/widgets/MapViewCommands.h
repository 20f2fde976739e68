#pragma once

class CPlaceMark;
class CPlanRoute;

// What the project tree asks of the frame's map view. The map page's view implements it and the
// frame hands it to the tree; without one the tree's map commands do nothing. A null object does
// nothing either.
class MapViewCommands {
 public:
  virtual ~MapViewCommands() = default;
  virtual void PlaceMarker() = 0;
  virtual void StartLine() = 0;
  virtual void StartRoute() = 0;
  virtual void RemovePlacemark(CPlaceMark* placeMark) = 0;
  virtual void EditPlacemarkProperties(CPlaceMark* placeMark) = 0;
  virtual void EditLine(CPlanRoute* route) = 0;
  virtual void RemoveRoute(CPlanRoute* route) = 0;
  virtual void EditRouteProperties(CPlanRoute* route) = 0;
};
