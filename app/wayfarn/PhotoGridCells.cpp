/*
 * Builds the text rows of the photo grids. Photos and media items share one builder, which fills
 * in the name, the time and the cells of the placemark if there is one. A photo's row then has its
 * coordinates replaced by the photo's own position where it has one. Angles pass through one range
 * check that leaves the cell empty instead of showing a number out of range.
 */
#include "wayfarn/PhotoGridCells.h"

#include "CMediaFile.h"
#include "CPhoto.h"
#include "PlaceMarkAngleText.h"
#include "duGeoAngle.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

constexpr double kLargestAngle = 180.0;

std::u16string AngleText(double degrees, int32_t kind, int32_t latLongUnit) {
  // The same limit serves both kinds, so a latitude is checked against 180 here, not 90.
  if (degrees < -kLargestAngle || degrees > kLargestAngle) return {};
  const utWString_C text = PlaceMarkAngleText(degrees, kind, latLongUnit);
  return text.IsEmpty() ? std::u16string() : std::u16string(text.GetStr(), text.GetLength());
}

std::u16string Joined(const std::u16string& date, const std::u16string& time) { return date + u" " + time; }

PhotoGridCells_T Cells(const std::u16string& name, const std::u16string& when, const vrkPOI_C* placemark,
                       bool geoTagged, int32_t latLongUnit) {
  // The three placemark cells start empty and stay so without a placemark.
  PhotoGridCells_T cells{name, when, {}, {}, {}, geoTagged ? u"V" : u"-"};
  if (placemark != nullptr) {
    const char16_t* placemarkName = vrkPOI::GetName(placemark);
    // A std::u16string must not be assigned a null pointer, so a placemark without a name gets an
    // empty text.
    cells[2] = placemarkName != nullptr ? placemarkName : u"";
    const duCoordinate_C coordinate = vrkPOI::GetCoordinate(placemark);
    cells[3] = AngleText(coordinate.GetLat(), duGeoAngle_C::kLatitude, latLongUnit);
    cells[4] = AngleText(coordinate.GetLon(), duGeoAngle_C::kLongitude, latLongUnit);
  }
  return cells;
}

}  // namespace

vrkPOI_C* PhotoPlacemark(const CPhoto& photo) {
  vrkObj_C* bound = photo.GetBoundObject();
  // The type code is compared before the cast, since a bound object may be of another type and
  // static_cast checks nothing at run time.
  return vrkProject_C::GetTypeCode(bound) == kVrkPOI ? static_cast<vrkPOI_C*>(bound) : nullptr;
}

std::u16string PhotoDateTimeText(const CPhoto& photo) { return Joined(photo.GetDateText(), photo.GetTimeText()); }

PhotoGridCells_T PhotoGridCells(const CPhoto& photo, int32_t latLongUnit) {
  const vrkPOI_C* placemark = PhotoPlacemark(photo);
  PhotoGridCells_T cells =
      Cells(photo.GetFileName(), PhotoDateTimeText(photo), placemark, photo.HasExifPosition(), latLongUnit);
  // Photos that share a placemark each show where they were taken.
  double latitude = 0.0, longitude = 0.0, altitude = 0.0;
  // The photo's own position is used only when a placemark is bound; an unbound photo keeps empty
  // coordinate cells even if it has a position. The "V" in the last cell comes from
  // HasExifPosition and does not depend on this step.
  if (placemark != nullptr && photo.GetPosition(latitude, longitude, altitude)) {
    cells[3] = AngleText(latitude, duGeoAngle_C::kLatitude, latLongUnit);
    cells[4] = AngleText(longitude, duGeoAngle_C::kLongitude, latLongUnit);
  }
  return cells;
}

PhotoGridCells_T MediaGridCells(const CMediaFile& item, int32_t latLongUnit) {
  return Cells(item.GetFileName(), Joined(item.GetDateText(), item.GetTimeText()), item.GetBoundPOI(), false,
               latLongUnit);
}
