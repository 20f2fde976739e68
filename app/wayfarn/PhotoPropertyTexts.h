#pragma once

#include <array>
#include <cstdint>
#include <string>

class CPhoto;

// What the photo properties grid shows of a photo.
struct PhotoProperties_S {
  std::u16string name;
  std::u16string dateTime;
  std::u16string make;
  std::u16string model;
  bool flash = false;
  double focalLength = 0.0;  // mm
  int32_t exposure = 0;      // n > 0: 1/n s; n <= 0: -n s
  double fNumber = 0.0;
  int32_t iso = 0;
  double exposureBias = 0.0;  // EV

  static PhotoProperties_S Of(const CPhoto& photo);
};

inline constexpr int kPhotoPropertyRows = 10;
using PhotoPropertyTexts_T = std::array<std::u16string, kPhotoPropertyRows>;

// The ten value texts in row order: name, date and time, make, model, "Yes"/"No" (strings 259
// and 260), "%d mm", "1/%d sec" or "%d sec", "f/%.1f", "%d" and "%.1f". A photo without EXIF data
// shows "No", no focal length, exposure, aperture or ISO (their rows are empty) and a bias of 0.0.
PhotoPropertyTexts_T PhotoPropertyTexts(const PhotoProperties_S& properties);
// The string numbers of the ten row captions.
const std::array<uint32_t, kPhotoPropertyRows>& PhotoPropertyCaptions();
