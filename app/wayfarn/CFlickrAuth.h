#pragma once

#include <string>

// A Flickr account as the sign-in hands it out.
struct CFlickrAuth_C {
  std::u16string userId;  // nsid
  std::u16string userName;
  std::u16string fullName;
  std::u16string token;
  std::u16string perms;
};
