/*
 * Checks the plain rules behind the upload page through tables of inputs and expected results.
 * They cover the value shared by several selected rows, the privacy flags sent to each service,
 * the image edge list and the choice of the active account. The functions are called directly,
 * with no page or project set up.
 */
#include "wayfarn/UploadPageRules.h"

#include <gtest/gtest.h>

namespace {

TEST(UploadPageRulesTest, CommonValueOfTheSelectedRows) {
  struct Case {
    std::vector<std::u16string> values;
    std::u16string value;
    bool agreed;
  };
  // Empty values take no part in the comparison: "", A, "", A agrees on A, while A, "", B does not
  // agree. With no rows, or only empty ones, the result is agreed and empty, so an empty value
  // alone does not tell disagreement apart.
  const Case cases[] = {
      {{u"A", u"A"}, u"A", true},
      {{u"A", u"B"}, u"", false},
      {{u"", u"A", u"", u"A"}, u"A", true},
      {{u"A", u"", u"B"}, u"", false},
      {{u"", u""}, u"", true},
      {{}, u"", true},
  };
  for (const Case& c : cases) {
    const CommonValue_S common = CommonUploadValue(c.values);
    EXPECT_EQ(common.value, c.value);
    EXPECT_EQ(common.agreed, c.agreed);
  }
}

TEST(UploadPageRulesTest, PrivacyFlags) {
  struct Case {
    UploadPrivacy_S got;
    bool isPublic, friends, family;
  };
  const Case cases[] = {
      // Public whatever the disabled boxes show.
      {FlickrPrivacy(true, true, true), true, false, false},
      {FlickrPrivacy(false, false, false), false, false, false},
      {FlickrPrivacy(false, true, false), false, true, false},
      {FlickrPrivacy(false, false, true), false, false, true},
      {LocrPrivacyFlags(LocrPrivacy::kPublic), true, false, false},
      {LocrPrivacyFlags(LocrPrivacy::kPrivate), false, false, false},
      {LocrPrivacyFlags(LocrPrivacy::kFriends), false, true, false},
      {LocrPrivacyFlags(LocrPrivacy::kFamily), false, false, true},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(cases[i].got.isPublic, cases[i].isPublic) << i;
    EXPECT_EQ(cases[i].got.friends, cases[i].friends) << i;
    EXPECT_EQ(cases[i].got.family, cases[i].family) << i;
  }
}

TEST(UploadPageRulesTest, EdgesAndTheActiveAccount) {
  EXPECT_EQ(kUploadEdges[kDefaultUploadEdgeIndex].edge, 1280);
  EXPECT_EQ(kUploadEdges.back().edge, -1);
  const std::vector<std::u16string> names = {u"ann", u"bob", u"ann"};
  EXPECT_EQ(ActiveAccountIndex(names, u"ann", false), 0);
  // The name occurs at 0 and 2, and the flag picks the later one. An unmatched name, such as one
  // differing in case, falls back to 0; only an empty list gives -1.
  EXPECT_EQ(ActiveAccountIndex(names, u"ann", true), 2);
  EXPECT_EQ(ActiveAccountIndex(names, u"bob", false), 1);
  EXPECT_EQ(ActiveAccountIndex(names, u"Bob", false), 0);
  EXPECT_EQ(ActiveAccountIndex({}, u"ann", false), -1);
}

}  // namespace
