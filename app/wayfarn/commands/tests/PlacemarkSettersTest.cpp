/*
 * Checks that setting a placemark's name, description or icon reports whether it took effect, and
 * that the results survive a save and reopen. A description needs a value definition on the POI's
 * type, so the first description given to one placemark also affects the others of that type. The
 * helpers read the state back through the vrk getters, so a setter's return value is checked
 * against what was really stored. The setters depend on the trip open in TripMgr and refuse once
 * it is closed.
 */
#include "wayfarn/PlacemarkSetters.h"

#include <functional>
#include <string>

#include "wayfarn/commands/tests/CommandFixture.h"
#include "vrkLinkOps.h"
#include "vrkPOIOps.h"
#include "vrkValueDef.h"

namespace {

// A null name or text reads as empty, since building a u16string from a null pointer is undefined;
// null and empty therefore compare equal in these tests.
std::u16string Text(const char16_t* text) { return text ? text : u""; }

}  // namespace

// The open trip of the command tests with a placemark type.
class PlacemarkSettersTest : public CommandFixture {
 protected:
  void SetUp() override {
    // The base step has to come first because it creates project_, whose store makes the type.
    CommandFixture::SetUp();
    place_ = project_->GetStore()->CreateType(kVrkTypeD, u"Place", u"DefaultIcon", nullptr, 9);
    ASSERT_NE(place_, nullptr);
  }

  vrkPOI_C* Mark(const char16_t* name, vrkType_C* type) {
    return CreatePOI(project_, name, type, duPoint_C(0, 0), duCoordinate_C(121.0, 25.0, 0.0), nullptr, 0);
  }
  // Walks the type's whole definition chain, so that a duplicate definition shows as 2 instead of
  // hiding behind the first match.
  static int DescriptionDefs(const vrkType_C* type) {
    int count = 0;
    for (vrkValD_C* def : ValueDefChain(type)) count += Text(def->GetName()) == u"Description" ? 1 : 0;
    return count;
  }
  // The two bracketed texts keep a missing definition and a missing value apart from a value whose
  // text is empty.
  static std::u16string Description(const vrkPOI_C* poi) {
    for (vrkValD_C* def : ValueDefChain(vrkPOI::GetType(poi))) {
      if (Text(def->GetName()) != u"Description") continue;
      const vrkVal_C* value = def->GetPOIValue(poi);
      return value ? Text(value->GetText()) : u"<no value>";
    }
    return u"<no definition>";
  }

  vrkType_C* place_ = nullptr;
};

TEST_F(PlacemarkSettersTest, EachSetterTellsWhetherItChangedSomething) {
  vrkPOI_C* first = Mark(u"Harbour", place_);
  vrkPOI_C* second = Mark(u"Tower", place_);
  struct Case {
    const char* name;
    std::function<bool()> set;
    bool changed;
    std::function<bool()> holds;
  };
  // The rows run in order on the same two placemarks and build on each other: the fifth makes the
  // definition that the seventh must reuse, and the empty icon has to leave the Flag set just
  // before it, although it still returns true. Moving or dropping a row changes what later rows
  // should expect.
  const Case cases[] = {
      {"the same name", [&] { return SetPlacemarkName(first, u"Harbour"); }, false,
       [&] { return Text(vrkPOI::GetName(first)) == u"Harbour"; }},
      {"an empty name", [&] { return SetPlacemarkName(first, u""); }, false,
       [&] { return Text(vrkPOI::GetName(first)) == u"Harbour"; }},
      {"a name differing in case", [&] { return SetPlacemarkName(first, u"harbour"); }, true,
       [&] { return Text(vrkPOI::GetName(first)) == u"harbour"; }},
      {"an empty description without a definition", [&] { return SetPlacemarkDescription(first, u""); }, false,
       [&] { return DescriptionDefs(place_) == 0; }},
      {"the first description makes the definition", [&] { return SetPlacemarkDescription(first, u"sunny"); },
       true, [&] { return DescriptionDefs(place_) == 1 && Description(first) == u"sunny"; }},
      {"the same description again", [&] { return SetPlacemarkDescription(first, u"sunny"); }, false,
       [&] { return Description(first) == u"sunny"; }},
      {"a second POI of the type reuses the definition",
       [&] { return SetPlacemarkDescription(second, u"windy"); }, true,
       [&] { return DescriptionDefs(place_) == 1 && Description(second) == u"windy"; }},
      {"a new text", [&] { return SetPlacemarkDescription(first, u"rain"); }, true,
       [&] { return Description(first) == u"rain"; }},
      {"an icon", [&] { return SetPlacemarkIcon(first, u"Flag"); }, true,
       [&] { return Text(vrkVStyle::GetIconName(vrkPOI::GetStyle(first))) == u"Flag"; }},
      {"an empty icon keeps the icon", [&] { return SetPlacemarkIcon(first, u""); }, true,
       [&] { return Text(vrkVStyle::GetIconName(vrkPOI::GetStyle(first))) == u"Flag"; }},
      {"no object", [&] { return SetPlacemarkName(nullptr, u"x") || SetPlacemarkDescription(nullptr, u"x") ||
                                 SetPlacemarkIcon(nullptr, u"x"); },
       false, [] { return true; }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.set(), c.changed) << c.name;
    EXPECT_TRUE(c.holds()) << c.name;
  }
}

TEST_F(PlacemarkSettersTest, AnEmptyDescriptionWithTheDefinitionMakesAnEmptyValue) {
  vrkPOI_C* first = Mark(u"Harbour", place_);
  vrkPOI_C* second = Mark(u"Tower", place_);
  ASSERT_TRUE(SetPlacemarkDescription(first, u"sunny"));
  // Without a definition an empty text changes nothing; here the first placemark has already given
  // the type one, so the same call counts as a change.
  EXPECT_TRUE(SetPlacemarkDescription(second, u""));
  EXPECT_EQ(Description(second), u"");
}

TEST_F(PlacemarkSettersTest, ThePropertiesAreStoredInTheTripFile) {
  vrkPOI_C* mark = Mark(u"Harbour", place_);
  // The id links the placemark to its record in the reopened trip, so the checks below read what
  // was loaded and not the old object.
  const int32_t id = mark->GetID();
  ASSERT_TRUE(SetPlacemarkName(mark, u"Pier"));
  ASSERT_TRUE(SetPlacemarkDescription(mark, u"fish market"));
  ASSERT_TRUE(SetPlacemarkIcon(mark, u"Anchor"));
  ASSERT_EQ(TripMgr::Instance().SaveProject(), TripMgr::kOk);
  TripMgr::Instance().CloseProject(false);
  int32_t error = -1;
  project_ = TripMgr::Instance().OpenProject(u"Trip", error);
  ASSERT_NE(project_, nullptr) << error;
  auto* stored = static_cast<vrkPOI_C*>(project_->FindObject(kVrkPOI, id));
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(Text(vrkPOI::GetName(stored)), u"Pier");
  EXPECT_EQ(Description(stored), u"fish market");
  EXPECT_EQ(Text(vrkVStyle::GetIconName(vrkPOI::GetStyle(stored))), u"Anchor");
}

TEST_F(PlacemarkSettersTest, WithoutAnOpenTripNothingIsStored) {
  vrkPOI_C* mark = Mark(u"Harbour", place_);
  TripMgr::Instance().CloseProject(false);
  // The record still lives in memory; no setter may reach it through a closed trip.
  EXPECT_FALSE(SetPlacemarkName(mark, u"Pier"));
  EXPECT_FALSE(SetPlacemarkDescription(mark, u"text"));
  EXPECT_FALSE(SetPlacemarkIcon(mark, u"Flag"));
}
