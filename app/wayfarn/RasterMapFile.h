#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One reference point of a scanned map: an image pixel and the place shown there, in degrees
// (east and north positive).
struct RasterCalPoint_S {
  int32_t x = 0;
  int32_t y = 0;
  double lon = 0.0;
  double lat = 0.0;
};

// What a calibration file says about its scanned map. The image name is a name inside the folder
// of the calibration file, with '/' between its parts; it never leads out of that folder. A GMI
// file states the image size (an OZI map file does not: width and height stay 0 and the image
// gives them).
struct RasterMapFile_S {
  std::u16string imageName;
  int32_t width = 0;
  int32_t height = 0;
  std::vector<RasterCalPoint_S> points;
};

// The calibration files of the raster maps: "*.gmi" files (first line "Calibration data file") and
// the map files of OziExplorer ("*.map"). Readers take the file's bytes and refuse (no value) a
// file without its header, without an image name or with fewer than two points.
namespace RasterMapFile {

// A file holds at most this many points; later ones are dropped.
inline constexpr size_t kMaxPoints = 256;

// The file's lines, cut at CR, LF or CR LF; each decoded as UTF-8 when it is valid UTF-8, else as
// Windows-1252.
std::vector<std::u16string> SplitLines(std::string_view bytes);

// Fields of a line between separators; a run of separators counts as one, so no field is empty.
std::vector<std::u16string> SplitFields(std::u16string_view line, char16_t separator);

// The name as a path inside the file's folder ('\' becomes '/'); empty for an absolute name, a
// drive name or one with a ".." part.
std::u16string InsideName(std::u16string_view name);

// The last part of a path, after its last '/' or '\'.
std::u16string FileNameOf(std::u16string_view path);

// Line 2 the image name, lines 3 and 4 its width and height (at least 1), then point lines
// "x;y;longitude;latitude" up to a line holding "Border", which is followed by
// "north;west;south;east" for the image's corners.
std::optional<RasterMapFile_S> ReadGmi(std::string_view bytes);

// Line 2 the title, line 3 the image path (only its file name is used), point lines from the one
// holding "Point01": "name,xy,x,y,in,deg,latDeg,latMin,N|S,lonDeg,lonMin,E|W,...".
std::optional<RasterMapFile_S> ReadOziMap(std::string_view bytes);

}  // namespace RasterMapFile
