#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "duGeometry.h"
#include "vrkObj.h"

class utWString_C;

// The pieces of one line object of a map page, gathered from a line so that the texts of the
// project and the page writers lay it out in one place. Texts are ready for the page: num, lev and
// pathAry are script texts, color is "#rrggbb" or "null".
struct vrkJsLine_S {
  int32_t id = 0;
  std::u16string name;
  bool encoded = true;
  std::u16string num;
  std::u16string lev;
  std::u16string pathAry;
  std::u16string color;
  int32_t width = 0;
  double distance = 0.0;
  duGeoRect_C box;
  duCoordinate_C start;
};

namespace vrkPageText {

// The line's object pieces; with encoded the path as encoded points and levels, else as an array
// of points. The start point is shifted with chinaOffset; the box is not. pieceStarts, one flag per
// waypoint in chain order, marks where a piece of a merged track begins; when it marks any, the
// array form is an array of point arrays, one per piece, so that no line joins the pieces.
void MakeJsLine(vrkLine_C* line, bool chinaOffset, bool encoded, vrkJsLine_S& out,
                const std::vector<bool>& pieceStarts = {});
// The same with the line's replay pairs (vrkLine_C::WriteSampledPoints) appended to playPoints, from
// one walk of the line's chain.
void MakeJsLine(vrkLine_C* line, bool chinaOffset, bool encoded, vrkJsLine_S& out, std::u16string& playPoints);
// "{'id':..,'name':"..",'num':".." (or 'pathAry'),..,'marker':null,'startMarker':null}".
void AppendJsLine(std::u16string& out, const vrkJsLine_S& line);

// printf's "%f" in the C locale's form whatever locale the process runs in; a value that is no
// finite number is written as null.
void AppendFixed(std::u16string& out, double value);
void AppendInt(std::u16string& out, int64_t value);
// "[lat,lon]" in the form of AppendFixed.
void AppendPair(std::u16string& out, const duCoordinate_C& c);
// "#%02x%02x%02x" of the style's fill colour, or "null" without a style.
std::u16string StyleColorText(const vrkVStyle_C* style);

// A position that a page can draw: finite, longitude within -180..180, latitude within -90..90.
bool IsDrawable(const duCoordinate_C& c);
// A waypoint a page draws when its line has both ends: one shown at some display level or an end,
// with a drawable position.
bool IsPathPoint(const vrkLine_C* line, const vrkWayPoint_C* w);

// Relative paths of the picture and thumbnail copies of a file record in an exported folder:
// "<folder>/p<id>.jpg" and "<folder>/t<id>.jpg".
std::u16string PhotoPicturePath(const vrkFile_C* file, const char16_t* folder);
std::u16string PhotoThumbPath(const vrkFile_C* file, const char16_t* folder);

}  // namespace vrkPageText
