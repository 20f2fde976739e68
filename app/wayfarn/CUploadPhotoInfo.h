#pragma once

#include <string>

// Options of one photo upload, edited by the upload wizards.
struct CUploadPhotoInfo {
  std::u16string title;  // locr sends it as the caption
  std::u16string description;
  std::u16string tags;
  bool isPublic = false;
  // Friends and family count only when the photo is not public.
  bool friends = false;
  bool family = false;
  // Degrees; 0 means no position.
  double latitude = 0.0;
  double longitude = 0.0;
};
