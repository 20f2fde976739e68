#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CPhoto;

// What the photo properties grid shows of a photo.
struct PhotoProperties_S {
  std::u16string name;
  std::u16string dateTime;
  std::u16string make;
  std::u16string model;
  std::optional<bool> flash;  // none when the file has no flash tag
  double focalLength = 0.0;  // mm
  int32_t exposure = 0;      // n > 0: 1/n s; n <= 0: -n s
  double fNumber = 0.0;
  int32_t iso = 0;
  std::optional<double> exposureBias;  // EV; none without the tag

  static PhotoProperties_S Of(const CPhoto& photo);
};

inline constexpr int kPhotoPropertyRows = 10;
using PhotoPropertyTexts_T = std::array<std::u16string, kPhotoPropertyRows>;

// The ten value texts in row order: name, date and time, make, model, "Yes"/"No" (strings 259
// and 260), "%d mm", "1/%d sec" or "%d sec", "f/%.1f", "%d" and "%.1f". A tag the file does not
// have gives an empty text: flash and bias when absent, focal length, exposure, aperture and ISO
// when 0, the reading of a photo without that tag.
PhotoPropertyTexts_T PhotoPropertyTexts(const PhotoProperties_S& properties);
// The string numbers of the ten row captions.
const std::array<uint32_t, kPhotoPropertyRows>& PhotoPropertyCaptions();
