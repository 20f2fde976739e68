#pragma once

#include <array>
#include <cstdint>
#include <string>

class CMediaFile;
class CPhoto;
struct vrkPOI_C;

// The six cells of a row of the photo grids: name, "date time", the placemark's name, latitude
// and longitude (empty without a placemark; a photo with a position of its own shows that one, the
// placemark's else), and "V" when the file itself carries a GPS position ("-" otherwise, and always
// for a media item). Coordinates follow the LatLongUnit form.
using PhotoGridCells_T = std::array<std::u16string, 6>;

inline constexpr int kPhotoGridColumns = 6;
inline constexpr int kGeoTaggedColumn = 5;

PhotoGridCells_T PhotoGridCells(const CPhoto& photo, int32_t latLongUnit);
PhotoGridCells_T MediaGridCells(const CMediaFile& item, int32_t latLongUnit);

// The placemark that stands for the photo on the map: the object it is bound to when that is a
// POI, else null.
vrkPOI_C* PhotoPlacemark(const CPhoto& photo);
// "date time", date first.
std::u16string PhotoDateTimeText(const CPhoto& photo);
