#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "duGeometry.h"
#include "utList.h"
#include "vrkKMLWriter.h"
#include "vrkObj.h"

// The pieces that the project's KML documents share: style ids, colours, styles, POI placemarks
// and line strings. Objects without a valid position are left out; an altitude of -3000 or less
// is written as 0 (ExportAltitude).

// Every placemark's view.
constexpr int32_t kKmlRange = 6000;
constexpr int32_t kKmlTilt = 45;
constexpr int32_t kKmlHeading = 0;

// "name_id" of the style record, with every character that an XML id cannot hold turned into
// '_' (and '_' in front of a leading digit, dot or dash), so the id is valid in the document and
// the record id keeps it unique.
std::u16string KmlStyleId(const vrkVStyle_C* style);
// "#" and the style id; empty without a style.
std::u16string KmlStyleUrl(const vrkVStyle_C* style);
// KML's aabbggrr text of a colour word, eight hexadecimal digits with leading zeros, as KML's colour
// type needs them. A word whose alpha byte is 0 is taken as opaque: the styles keep no alpha of
// their own, and alpha 0 would draw the line invisible.
std::u16string KmlColorText(uint32_t colorWord);

// One Style per record; icon styles "iconFolder/icon" with scale 0.7 only when withIcons is set.
void WriteKmlStyles(vrkKMLWriter_C& writer, const utList_C<vrkVStyle_C*>& styles, bool withIcons,
                    const char16_t* iconFolder);
// The written position of a coordinate; false when it is not valid.
bool KmlPosition(const duCoordinate_C& coordinate, duCoordinate_C& out);
// A placemark of the POI with its info HTML (photos from the folder, limited to the list when
// one is given); nothing for an invalid position.
void WriteKmlPOI(vrkKMLWriter_C& writer, const vrkPOI_C* poi, const char16_t* photoFolder,
                 const utListBase_C* photos);

// Which waypoints of a walk are written; an empty filter takes every one.
using KmlPointFilter = std::function<bool(const vrkWayPoint_C*)>;

// For each waypoint of a line in line order, whether a piece of a merged track begins at it.
using KmlPieceStarts = std::function<std::vector<bool>(const vrkLine_C*)>;

// A line string of the line's taken waypoints with valid positions, one per piece when pieceStarts
// is set: the way between two pieces was not travelled. Nothing for a line without waypoints.
void WriteKmlLineString(vrkKMLWriter_C& writer, const vrkLine_C* line, const KmlPointFilter& filter,
                        const KmlPieceStarts& pieceStarts = {});

// The project document: styles with icon styles, a placemark per POI in list order, and a folder
// "Tracks" with a line string per line when there are lines. Either list may be null. Returns the
// save result.
bool WriteProjectKml(const char16_t* path, const utList_C<vrkVStyle_C*>& styles,
                     const utList_C<vrkPOI_C*>* pois, const utList_C<vrkLine_C*>* lines,
                     const char16_t* photoFolder, const char16_t* iconFolder, const utListBase_C* photos,
                     const KmlPieceStarts& pieceStarts = {});
