/*
 * Prepares the rows of the photo properties grid in two steps. PhotoProperties_S::Of copies the
 * plain values out of a photo, and PhotoPropertyTexts formats them without needing the photo.
 * Captions and texts are separate arrays matched only by index, so a row added or moved in one
 * must be changed likewise in the other.
 */
#include "wayfarn/PhotoPropertyTexts.h"

#include <cmath>
#include <cstdio>

#include "CPhoto.h"
#include "wayfarn/PhotoGridCells.h"
#include "wayfarn/WayfarnStrings.h"
#include "utLangString.h"
#include "utUtf8Text.h"

namespace {

constexpr std::array<uint32_t, kPhotoPropertyRows> kCaptions = {
    IDS_PHOTO_NAME,    IDS_DATE_TIME,     IDS_CAMERA_MAKE,    IDS_CAMERA_MODEL, IDS_FLASH_USED,
    IDS_FOCAL_LENGTH, IDS_EXPOSURE_TIME, IDS_APERTURE, IDS_ISO_EQUIVALENT, IDS_EXPOSURE_BIAS};

template <typename... Args>
std::u16string Format(const char* format, Args... args) {
  char buffer[64];
  // snprintf cuts a text that would not fit the buffer and still ends it with a null.
  std::snprintf(buffer, sizeof buffer, format, args...);
  return utFromUtf8(buffer);
}

std::u16string Text(uint32_t id) {
  const utWString_C text = LoadLangString(id);
  return text.IsEmpty() ? std::u16string() : std::u16string(text.GetStr(), text.GetLength());
}

// A zero exposure, focal length, aperture or ISO is what a photo without the tag reads: no camera
// takes a picture so, and the row stays empty.
std::u16string ExposureText(int32_t exposure) {
  if (exposure == 0) return {};
  // The sign selects the form: 125 gives "1/125 sec", -2 gives "2 sec".
  if (exposure > 0) return Format("1/%d sec", exposure);
  // Widened before the sign is changed, because negating the smallest int32_t would overflow.
  return Format("%lld sec", -static_cast<long long>(exposure));
}

std::u16string FocalLengthText(double mm) {
  // Below, the value is truncated first because %.0f alone would round: 17.9 gives "17 mm", not
  // "18 mm".
  if (mm == 0.0) return {};
  // Adding 0.0 turns a truncated -0 into 0.
  return Format("%.0f mm", std::trunc(mm) + 0.0);
}

}  // namespace

PhotoProperties_S PhotoProperties_S::Of(const CPhoto& photo) {
  PhotoProperties_S p;
  p.name = photo.GetFileName();
  p.dateTime = PhotoDateTimeText(photo);
  p.make = photo.GetCameraMake();
  p.model = photo.GetCameraModel();
  p.flash = photo.IsFlashFired();
  p.focalLength = photo.GetFocalLength();
  p.exposure = photo.GetExposureCode();
  p.fNumber = photo.GetFNumber();
  p.iso = photo.GetISOSpeed();
  p.exposureBias = photo.GetExposureCompensation();
  return p;
}

// The bias has no empty form, unlike the other numbers, because 0.0 is an ordinary setting. An
// f-number of 2.8 gives "f/2.8".
PhotoPropertyTexts_T PhotoPropertyTexts(const PhotoProperties_S& p) {
  return {p.name,
          p.dateTime,
          p.make,
          p.model,
          Text(p.flash ? IDS_YES : IDS_NO),
          FocalLengthText(p.focalLength),
          ExposureText(p.exposure),
          p.fNumber == 0.0 ? std::u16string() : Format("f/%.1f", p.fNumber),
          p.iso == 0 ? std::u16string() : Format("%d", p.iso),
          Format("%.1f", p.exposureBias)};
}

const std::array<uint32_t, kPhotoPropertyRows>& PhotoPropertyCaptions() { return kCaptions; }
