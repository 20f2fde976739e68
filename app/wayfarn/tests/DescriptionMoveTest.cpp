/*
 * Checks MoveDescriptions, which takes the texts stored under a definition with a given name, puts
 * them under "Description" and removes the old definition. The fixture builds one type with three
 * POIs, and the tests read the texts back by definition name.
 */
#include "wayfarn/DescriptionMove.h"

#include <gtest/gtest.h>

#include "wayfarn/tests/TravelProjectFixture.h"
#include "vrkValueDef.h"

namespace {

class DescriptionMoveTest : public TravelProjectFixture {
 protected:
  void SetUp() override {
    TravelProjectFixture::SetUp();
    type_ = project_->GetStore()->CreateType(kVrkTypeD, u"Place Mark", u"i", nullptr, 9);
    ASSERT_NE(type_, nullptr);
    old_ = CreateValueDef(project_.get(), u"Beschreibung", type_, 12, nullptr, false);
    ASSERT_NE(old_, nullptr);
    for (const char16_t* name : {u"a", u"b", u"c"}) {
      vrkPOI_C* poi = CreatePOI(project_.get(), name, type_, duPoint_C(), duCoordinate_C(), nullptr, 0);
      ASSERT_NE(poi, nullptr);
      pois_.push_back(poi);
    }
    // The middle POI gets no text, so the count of moved texts, 2, differs from the number of
    // POIs.
    ASSERT_NE(SetObjectValue(project_.get(), u"harbour", pois_[0], old_), nullptr);
    ASSERT_NE(SetObjectValue(project_.get(), u"castle", pois_[2], old_), nullptr);
  }

  // The text of the POI under the type's definition of that name; "-" without one.
  std::string TextOf(const vrkPOI_C* poi, const char16_t* name) const {
    // A missing definition answers differently from a missing value, so a test can tell that the
    // definition itself has gone.
    for (vrkValD_C* def : ValueDefChain(type_)) {
      if (std::u16string_view(def->GetName()) != name) continue;
      const vrkVal_C* value = def->GetPOIValue(poi);
      return value ? trip_test::Text(value->GetText()) : "-";
    }
    return "(no definition)";
  }

  vrkType_C* type_ = nullptr;
  vrkValD_C* old_ = nullptr;
  std::vector<vrkPOI_C*> pois_;
};

TEST_F(DescriptionMoveTest, EveryPOIsTextMovesBeforeTheOldDefinitionGoes) {
  EXPECT_EQ(MoveDescriptions(project_.get(), u"Beschreibung"), 2);
  EXPECT_EQ(TextOf(pois_[0], u"Description"), "harbour");
  EXPECT_EQ(TextOf(pois_[1], u"Description"), "-");
  EXPECT_EQ(TextOf(pois_[2], u"Description"), "castle");
  EXPECT_EQ(TextOf(pois_[0], u"Beschreibung"), "(no definition)");
}

TEST_F(DescriptionMoveTest, TheEnglishWordOrNoWordMovesNothing) {
  // With either word the texts stay where they are, and no "Description" definition may be
  // created.
  for (const char16_t* word : {u"Description", u""}) {
    EXPECT_EQ(MoveDescriptions(project_.get(), word), 0);
    EXPECT_EQ(TextOf(pois_[0], u"Beschreibung"), "harbour");
    EXPECT_EQ(TextOf(pois_[0], u"Description"), "(no definition)");
  }
}

}  // namespace
