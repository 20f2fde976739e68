/*
 * Holds the small rules behind the upload pages: merging a field, deriving privacy flags, the edge
 * sizes on offer and the account to select. The functions work from their arguments alone and
 * share no state.
 */
#include "wayfarn/UploadPageRules.h"

#include "wayfarn/WayfarnStrings.h"

CommonValue_S CommonUploadValue(const std::vector<std::u16string>& values) {
  CommonValue_S common;
  for (const std::u16string& value : values) {
    if (value.empty()) continue;
    // An empty common value means that nothing has been seen yet: "", "a", "" gives "a", agreed.
    // No values, or only empty ones, give an empty result that is still agreed.
    if (common.value.empty()) {
      common.value = value;
    } else if (common.value != value) {
      return CommonValue_S{{}, false};
    }
  }
  return common;
}

UploadPrivacy_S FlickrPrivacy(bool publicChecked, bool friendsChecked, bool familyChecked) {
  return UploadPrivacy_S{publicChecked, !publicChecked && friendsChecked, !publicChecked && familyChecked};
}

UploadPrivacy_S LocrPrivacyFlags(LocrPrivacy choice) {
  // kPrivate matches none of the comparisons, so all three flags are false.
  return UploadPrivacy_S{choice == LocrPrivacy::kPublic, choice == LocrPrivacy::kFriends,
                         choice == LocrPrivacy::kFamily};
}

// kDefaultUploadEdgeIndex counts into this order; a row inserted before 1280 would shift the
// default.
const std::array<UploadEdge_S, 6> kUploadEdges = {{{IDS_500_PIXELS, 500},
                                                   {IDS_800_PIXELS, 800},
                                                   {IDS_1280_PIXELS, 1280},
                                                   {IDS_1600_PIXELS, 1600},
                                                   {IDS_2048_PIXELS, 2048},
                                                   {IDS_FULL_SIZE, -1}}};

int ActiveAccountIndex(const std::vector<std::u16string>& names, const std::u16string& active, bool lastMatch) {
  int found = -1;
  for (int i = 0; i < static_cast<int>(names.size()); ++i) {
    if (names[static_cast<size_t>(i)] != active) continue;
    found = i;
    // For the names a, b, a and the active name a, this stops at 0; with lastMatch the loop runs
    // on and gives 2.
    if (!lastMatch) break;
  }
  if (found < 0 && !names.empty()) found = 0;
  return found;
}
