#pragma once

#include <cstdint>

#include "LogPointList.h"
#include "duGeometry.h"

struct owXmlNode_S;

namespace KmlReadResult {
inline constexpr int32_t kOk = 0;
// The file cannot be opened or is not well-formed XML.
inline constexpr int32_t kUnreadable = 11;
// No root element, or a root that is not kml.
inline constexpr int32_t kNotKml = 13;
}  // namespace KmlReadResult

// Reads the positions and names of a KML file into log points, in document order: every Point
// placemark gives one marked point (kind 2), every LineString one ordinary point (kind 0) per
// coordinate tuple and every gx:Track (also inside a gx:MultiTrack) one per gx:coord, the first
// of each starting a track (track start 1). A placemark's name goes on its first point and names
// each track it starts; a Point placemark's description goes on its point, the escapes of the
// project's KML export undone (PlainOfHtmlText). Placemarks are read under the root, in Document
// and in Folder, nested to any depth. A gx:Track point takes the time of its when element (the
// n-th when for the n-th coord); every other point carries no time (time 0). Positions that are not valid (also those
// that are not numbers) are left out; an altitude that is not a number is unset.
class vrkKMLReader_C {
 public:
  vrkKMLReader_C() = default;

  // 0, or a KmlReadResult failure; on a failure nothing has been added.
  int32_t ReadFile(const char16_t* path, LogPointList& points);

 private:
  // The element names interned in the parser's pool, compared by pointer.
  struct Names {
    const char16_t* kml;
    const char16_t* document;
    const char16_t* folder;
    const char16_t* placemark;
    const char16_t* point;
    const char16_t* lineString;
    const char16_t* name;
    const char16_t* coordinates;
    const char16_t* track;
    const char16_t* multiTrack;
    const char16_t* coord;
    const char16_t* when;
    const char16_t* description;
  };

  void ReadContainer(const owXmlNode_S* container, LogPointList& points);
  void ReadPlacemark(const owXmlNode_S* placemark, LogPointList& points);
  void ReadPoint(const owXmlNode_S* point, LogPointList& points);
  void ReadLineString(const owXmlNode_S* line, LogPointList& points);
  void ReadTrack(const owXmlNode_S* track, LogPointList& points);
  // The text of the element's last coordinates child; null when there is none or it is empty.
  const char16_t* CoordinatesText(const owXmlNode_S* element) const;
  // Sets the cursor to the text and reads its first tuple.
  bool FirstTuple(const char16_t* text, duCoordinate_C& position);
  // Reads the tuple at the cursor into the position; false when there is none. An empty field is
  // unset (-5000): a "lon,lat" tuple has no altitude, a tuple without longitude or latitude is not
  // valid.
  bool NextTuple(duCoordinate_C& position);

  Names m_names = {};
  const char16_t* m_next = nullptr;
  const char16_t* m_end = nullptr;
};
