#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The common value of one field over the selected rows of the options page: the value that all
// non-empty values share; empty, and not agreed, when two non-empty values differ.
struct CommonValue_S {
  std::u16string value;
  bool agreed = true;
};
CommonValue_S CommonUploadValue(const std::vector<std::u16string>& values);

// The privacy flags written into every photo of an upload.
struct UploadPrivacy_S {
  bool isPublic = true;
  bool friends = false;
  bool family = false;
};
// The Flickr page: friends and family count only when the photos are not public.
UploadPrivacy_S FlickrPrivacy(bool publicChecked, bool friendsChecked, bool familyChecked);
// The locr page's four radio buttons.
enum class LocrPrivacy { kPublic, kPrivate, kFriends, kFamily };
UploadPrivacy_S LocrPrivacyFlags(LocrPrivacy choice);

// The largest-edge list of the account pages: text number and edge (-1 for the full size).
struct UploadEdge_S {
  uint32_t textId;
  int edge;
};
extern const std::array<UploadEdge_S, 6> kUploadEdges;
// "1280 pixels", selected at start.
constexpr int kDefaultUploadEdgeIndex = 2;

// The account entry to select: the first (or, with lastMatch, the last) name equal to the active
// one, else the first entry; -1 without entries.
int ActiveAccountIndex(const std::vector<std::u16string>& names, const std::u16string& active, bool lastMatch);
