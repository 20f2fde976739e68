/*
 * Runs the destination store against real trips. A typical test makes a trip with NewTrip, adds
 * destinations and reads them back through the store's items, tags, categories and route groups.
 * Data gets in by two paths: item setters, whose effect on the store shows at once, and values or
 * POIs written straight into the project, which the store takes up when Init reads the project
 * again. Tests that save and reopen a trip therefore call Init before they look at the store. The
 * parsers for tag and route texts are checked on their own with tables of cases.
 */
#include "wayfarn/DestinationMgr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CRegistry.h"
#include "wayfarn/DestTagText.h"
#include "wayfarn/tests/DestinationFixture.h"
#include "FindOrCreateValueDef.h"
#include "IconMgr.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "vrkLinkOps.h"

namespace {

std::vector<std::string> Tokens(const char16_t* text) {
  std::vector<utWString_C> tokens;
  SplitTagText(utWString_C(text), tokens);
  std::vector<std::string> out;
  for (const utWString_C& token : tokens) out.push_back(utToUtf8(token.GetStr()));
  return out;
}

// The hub hands back the user pointer given to Register, here the address of an int in the test,
// so that int has to outlive the registration. Messages with other codes pass uncounted.
int32_t CountCode(int32_t, int32_t code, utHubParam_C, void* user) {
  if (code == kHubDestinationsReloaded) ++*static_cast<int*>(user);
  return 0;
}

class DestinationMgrTest : public DestinationFixture {
 protected:
  std::vector<std::string> Categories() const {
    std::vector<std::string> names;
    for (int32_t i = 0; i < store.GetCategoryCount(); ++i) names.push_back(Str(store.GetCategoryName(i)));
    return names;
  }
  // Writes the value straight onto the POI, past the item's setters, so the store learns of it at
  // the next Init. The definition is created when it is not found, which allows a key that Init
  // does not make, such as RouteInfo.
  void SetRawValue(DestinationItem* item, const char16_t* key, uint8_t kind, const char16_t* text) {
    vrkValD_C* def = FindOrCreateValueDef(workspace.GetActiveProject(), store.GetDestType(), key, kind, false);
    SetObjectValue(workspace.GetActiveProject(), text, item->GetPOI(), def);
  }
};

// The five settings count as one set: with four stored, c0 to c3 are not mixed with a built-in
// fifth name but dropped, and the built-in list is used as a whole.
TEST_F(DestinationMgrTest, DefaultCategoriesComeFromAllFiveSettingsOrElseTheBuiltInNames) {
  const std::vector<std::string> builtIn = {"Venues", "Restaurants", "Hotels", "Transportation", "Others"};
  struct Case {
    const char* what;
    int values;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"none stored", 0, builtIn},
      {"four of five", 4, builtIn},
      {"all five", 5, {"c0", "c1", "c2", "c3", "c4"}},
  };
  int trip = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // This is the settings key of the current user, which outlives a case. Each case therefore
    // writes or removes all five values, so that nothing carries over from the case before.
    CRegistry key(CRegistry::kCreate);
    ASSERT_TRUE(key.Open(CRegistrySetting::GetKeyPath(), platform::RegKey::currentUser(), platform::kKeyAllAccess));
    for (int i = 0; i < 5; ++i) {
      const std::u16string name = u"DefaultCategory" + std::u16string(1, static_cast<char16_t>(u'0' + i));
      if (i < c.values) {
        key[name.c_str()] = (u"c" + std::u16string(1, static_cast<char16_t>(u'0' + i))).c_str();
      } else {
        key[name.c_str()].RemoveValue();
      }
    }
    // The values have to be in place before NewTrip, because a trip takes its categories when it
    // is made and a later Init with other names leaves them alone.
    key.Close();
    const std::u16string name = u"Trip" + std::u16string(1, static_cast<char16_t>(u'0' + trip++));
    NewTrip(name.c_str());
    EXPECT_EQ(Categories(), c.expected);
    // A trip that has categories keeps them as they are.
    store.Init({utWString_C(u"x")}, false);
    EXPECT_EQ(Categories(), c.expected);
    workspace.CloseProject(true);
  }
}

TEST_F(DestinationMgrTest, InitMakesTheDefinitionsInOrderAndReadingMakesNone) {
  NewTrip();
  // The number after the colon is the value kind; rating:9 matches the kind 9 that
  // RatingsReadAsDecimalNumbers passes for the same key.
  const std::vector<std::string> made = {"brief:12", "Description:12", "rating:9", "tag:12",
                                         "catid:17", "preload:3",      "localname:12"};
  EXPECT_EQ(DestDefs(), made);
  DestinationItem* item = Add(u"Museum");
  ASSERT_NE(item, nullptr);
  // RouteInfo is not among the definitions Init made, so a getter that created what it could not
  // find would add one here.
  EXPECT_EQ(Str(item->GetRouteInfo()), "");
  EXPECT_EQ(DestDefs(), made) << "a getter leaves the definitions alone";
  EXPECT_EQ(Str(item->GetCategoryName()), "Venues");
  // The new destination has a rating value and reads 0. A POI with no rating value at all reads
  // -1, as RatingsReadAsDecimalNumbers shows.
  EXPECT_EQ(item->GetRating(), 0);
  EXPECT_EQ(Str(vrkVStyle::GetIconName(GetObjectStyle(item->GetPOI()))), "destination.png");
  const duCoordinate_C position = vrkPOI::GetCoordinate(item->GetPOI());
  EXPECT_DOUBLE_EQ(position.GetLat(), 25.0);
  EXPECT_DOUBLE_EQ(position.GetLon(), 121.5);
  EXPECT_DOUBLE_EQ(position.GetAlt(), -5000.0);
}

TEST_F(DestinationMgrTest, InitCopiesTheProgramsOwnDestinationIconIntoTheTrip) {
  temp().writeFile("program/icon/destination.png", "png");
  // The program's icon folder has to be set before NewTrip, since the icon is copied while the
  // trip is being made.
  SystemPoolIconMgr::Instance().SetFolder(Wide(tempPath() / "program"));
  NewTrip();
  ProjectIconMgr& pool = ProjectIconMgr::Instance();
  // The pool is asked for the name without its extension, while the file on disk and the listed
  // name carry .png.
  EXPECT_TRUE(pool.HasIcon(utWString_C(u"destination")));
  const std::filesystem::path working(std::u16string(workspace.GetProjectFolder().GetStr()));
  EXPECT_EQ(testsupport::TempDir::readFile(working / "icon/destination.png"), "png");
  store.Init({}, false);
  utStrPairList_C icons;
  EXPECT_EQ(pool.ListIcons(icons), 1) << "imported once";
  // Saved and opened again, the trip keeps the icon as destination.png and imports no copy.
  ASSERT_EQ(workspace.SaveProject(), TripMgr::kOk);
  int32_t error = -1;
  ASSERT_NE(workspace.OpenProject(utWString_C(u"Trip"), error), nullptr);
  // Init has to recognise the reopened destination.png as the icon it would otherwise import, or
  // the pool would list two.
  store.Init({}, false);
  ASSERT_EQ(pool.ListIcons(icons), 1);
  EXPECT_EQ(std::u16string(icons.GetName(0).GetStr()), u"destination.png");
}

// A quote has a meaning only at the start of a token. In a"b c" the first quote follows a letter
// and is plain text, so the blank splits the text into a"b and c". An empty pair of quotes gives
// no token, and a quote left open takes in the rest of the text.
TEST_F(DestinationMgrTest, TagTextsSplitAtBlanksAndKeepQuotedWordsTogether) {
  struct Case {
    const char16_t* text;
    std::vector<std::string> tokens;
  };
  const Case cases[] = {
      {u"beach \"old town\" food", {"beach", "old town", "food"}},
      {u"  a\t\tb ", {"a", "b"}},
      {u"\"\" x", {"x"}},
      {u"\"open quote", {"open quote"}},
      {u"", {}},
      {u"a\"b c\"", {"a\"b", "c\""}},
  };
  for (const Case& c : cases) EXPECT_EQ(Tokens(c.text), c.tokens) << utToUtf8(c.text);
  const std::u16string longTag(1500, u'w');
  EXPECT_EQ(Tokens(longTag.c_str()), std::vector<std::string>{std::string(1500, 'w')}) << "a long tag stays whole";
}

// The limit is applied to each UTF-16 unit: U+00FF is the last value that passes and U+0100 the
// first that fails. Empty text passes because it has no unit that breaks the rule.
TEST_F(DestinationMgrTest, NarrowTextIsEveryUnitBelow256) {
  EXPECT_TRUE(IsNarrowText(utWString_C(u"")));
  EXPECT_TRUE(IsNarrowText(utWString_C(u"Caf\u00E9 \u00FF")));
  EXPECT_FALSE(IsNarrowText(utWString_C(u"Caf\u0100")));
  EXPECT_FALSE(IsNarrowText(utWString_C(u"\u53F0\u5317")));
}

// The text holds three tokens, but a and A share one entry, so the item has two ids and a is
// counted once. Clearing the tags lowers the counts and keeps the entries, so an id taken earlier
// still stands for the same tag.
TEST_F(DestinationMgrTest, ATagNamedTwiceCountsOnceAndTagsShareEntriesAcrossCase) {
  NewTrip();
  DestinationItem* first = Add(u"One", u"a \"b c\" A");
  EXPECT_EQ(first->GetTagIds().size(), 2u);
  EXPECT_EQ(UseCount(u"a"), 1);
  EXPECT_EQ(UseCount(u"b c"), 1);
  EXPECT_EQ(Str(first->GetTags()), "a \"b c\" A") << "the text is stored as written";
  const int32_t idA = store.FindTagId(utWString_C(u"a"));
  first->SetTags(utWString_C());
  EXPECT_EQ(UseCount(u"a"), 0);
  EXPECT_EQ(UseCount(u"b c"), 0);
  EXPECT_EQ(store.FindTagId(utWString_C(u"A")), idA) << "entries and ids stay";

  Add(u"Two", u"Beach");
  Add(u"Three", u"beach");
  EXPECT_EQ(UseCount(u"BEACH"), 2);
  // The spelling that made the entry is the one it shows. The later beach adds to the count and
  // does not change the name.
  EXPECT_EQ(Str(store.GetTagName(store.FindTagId(utWString_C(u"beach")))), "Beach");
  // The entries for a and b c still exist with a count of 0, so the list of used tags has to pass
  // over them.
  EXPECT_EQ(UsedTags(), std::vector<std::string>{"Beach"});
  EXPECT_EQ(store.RegisterTag(utWString_C()), -1);
  EXPECT_EQ(store.FindTagId(utWString_C()), -1);
}

TEST_F(DestinationMgrTest, TagsAreRecountedWhenTheTripOpensAgain) {
  NewTrip();
  Add(u"One", u"lake hill");
  Add(u"Two", u"hill");
  ASSERT_EQ(workspace.SaveProject(), TripMgr::kOk);
  workspace.CloseProject(true);
  int32_t error = -1;
  ASSERT_NE(workspace.OpenProject(utWString_C(u"Trip"), error), nullptr);
  // The counts are worked out again from the tag texts of the loaded items: One holds lake and
  // hill, Two holds hill, which gives 2 for hill and 1 for lake. Adding to counts kept from before
  // the close would give 4 and 2.
  store.Init(CRegistrySetting::g_GetDefaultCategories(), false);
  EXPECT_EQ(store.Items().size(), 2u);
  EXPECT_EQ(UseCount(u"hill"), 2);
  EXPECT_EQ(UseCount(u"lake"), 1);
}

// A leading blank is skipped, a sign is kept, and text that is no number reads as 0. That differs
// from a missing value, which reads as -1.
TEST_F(DestinationMgrTest, RatingsReadAsDecimalNumbers) {
  NewTrip();
  DestinationItem* item = Add(u"One");
  vrkValD_C* def = FindOrCreateValueDef(workspace.GetActiveProject(), store.GetDestType(), u"rating", 9, false);
  struct Case {
    const char16_t* stored;
    int32_t rating;
  };
  const Case cases[] = {{u"4", 4}, {u"x", 0}, {u" 7", 7}, {u"-2", -2}, {u"", 0}};
  for (const Case& c : cases) {
    // The stored text changes under the item with no Init in between, so GetRating has to parse
    // the current value when it is called.
    def->GetPOIValue(item->GetPOI())->SetText(c.stored);
    EXPECT_EQ(item->GetRating(), c.rating) << utToUtf8(c.stored);
  }
  // A POI of the Dest type without a rating value.
  vrkPOI_C* poi = CreatePOI(workspace.GetActiveProject(), u"Plain", store.GetDestType(), duPoint_C(-1, -1),
                            duCoordinate_C(1, 2, -5000), nullptr, 0);
  // The POI was made past the store, so it becomes an item only once Init has read the project
  // again.
  store.Init({}, false);
  DestinationItem* plain = store.FindByPOI(poi);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->GetRating(), -1);
  EXPECT_EQ(plain->GetCategoryNumber(), -1);
  EXPECT_EQ(Str(plain->GetBrief()), "");
}

// A category's number is its place in the list, so Hotels, the third name, is 2. The whole name
// has to match: Hotel does not find Hotels.
TEST_F(DestinationMgrTest, CategoriesAreFoundByShowNameWithoutRegardToCase) {
  NewTrip();
  EXPECT_EQ(store.FindCategoryNumber(utWString_C(u"hotels")), 2);
  EXPECT_EQ(store.FindCategoryNumber(utWString_C(u"Hotel")), -1);
  DestinationItem* item = Add(u"Inn");
  item->SetCategoryByName(utWString_C(u"HOTELS"));
  EXPECT_EQ(item->GetCategoryNumber(), 2);
  item->SetCategoryByName(utWString_C(u"Nowhere"));
  EXPECT_EQ(item->GetCategoryNumber(), 2) << "an unknown name changes nothing";
  // The destination refers to its category by number, so renaming entry 2 changes the name the
  // item shows without touching the item.
  EXPECT_TRUE(store.SetCategoryName(2, utWString_C(u"Inns")));
  EXPECT_EQ(Str(item->GetCategoryName()), "Inns");
  // The five categories have the numbers 0 to 4. For 9 the setter reports false and the getter
  // gives an empty name.
  EXPECT_FALSE(store.SetCategoryName(9, utWString_C(u"x")));
  EXPECT_EQ(Str(store.GetCategoryName(9)), "");
}

// The first bracketed part of a group is its name and the others are members. Nested brackets are
// matched, so A(b) stays one name. Reading stops at the first text outside a group: a leading x
// yields nothing, and tail keeps ((B)) from being read. A group cut off before its closing
// brackets still counts with the parts it has.
TEST_F(DestinationMgrTest, RouteTextsReadNestedPartsUpToTheEnd) {
  struct Case {
    const char16_t* text;
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
  };
  const Case cases[] = {
      {u"((Day one)(Museum)(Harbour))((Day two)(Old town))",
       {{"Day one", {"Museum", "Harbour"}}, {"Day two", {"Old town"}}}},
      {u"((R)(Lake))", {{"R", {"Lake"}}}},
      {u"((R)(Lake", {{"R", {"Lake"}}}},
      {u"x((R)(Lake))", {}},
      {u"((A(b))(c))tail((B))", {{"A(b)", {"c"}}}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string, std::vector<std::string>>> groups;
    for (const RouteGroupText_S& group : ParseRouteInfo(c.text)) {
      std::vector<std::string> members;
      for (const std::u16string& member : group.members) members.push_back(utToUtf8(member));
      groups.emplace_back(utToUtf8(group.name), members);
    }
    EXPECT_EQ(groups, c.groups) << utToUtf8(c.text);
  }
}

TEST_F(DestinationMgrTest, RouteGroupsFollowTheFirstDestinationAndLoseDeletedMembers) {
  NewTrip();
  DestinationItem* museum = Add(u"Museum");
  Add(u"Harbour");
  // Museum, the first destination added, carries the route text for the whole trip, including Day
  // one, of which it is no member.
  SetRawValue(museum, u"RouteInfo", 1, u"((Day one)(Harbour)(Nowhere))((Day two)(Museum))");
  vrkPOI_C* poi = museum->GetPOI();
  // Read before the deletion, because afterwards the POI is gone from the project and its pointer
  // must not be used to ask for the id.
  const int32_t id = poi->GetID();
  store.Init({}, false);
  ASSERT_EQ(store.RouteGroups().size(), 2u);
  EXPECT_EQ(Str(store.RouteGroups()[0].name), "Day one");
  ASSERT_EQ(store.RouteGroups()[0].items.size(), 1u) << "a name without a destination is skipped";
  EXPECT_EQ(Str(store.RouteGroups()[0].items[0]->GetName()), "Harbour");
  // The item is looked up again through its POI rather than through the museum pointer, which
  // dates from before the reload.
  DestinationItem* loaded = store.FindByPOI(poi);
  ASSERT_NE(loaded, nullptr);
  // Museum was the only member of Day two, so that group goes with it. Day one stays, although the
  // destination that carried the route text is gone.
  store.DeleteDestination(loaded);
  ASSERT_EQ(store.RouteGroups().size(), 1u) << "the group of its only member is gone";
  EXPECT_EQ(Str(store.RouteGroups()[0].name), "Day one");
  EXPECT_EQ(store.Items().size(), 1u);
  EXPECT_EQ(workspace.GetActiveProject()->FindObject(kVrkPOI, id), nullptr);
}

TEST_F(DestinationMgrTest, TheStoreTellsTheHubAfterEachReloadAndForgetsAClosedTrip) {
  int reloads = 0;
  // Registered before NewTrip, so that the one reload made for the new trip is counted.
  const int32_t listener = GetPrjMsgHub().Register(&CountCode, &reloads);
  NewTrip();
  EXPECT_EQ(reloads, 1);
  Add(u"One");
  EXPECT_TRUE(store.IsLoaded());
  // The test makes no call on the store here; closing the trip has to be enough to empty its
  // items, type and categories.
  workspace.CloseProject(true);
  EXPECT_TRUE(store.Items().empty());
  EXPECT_EQ(store.GetDestType(), nullptr);
  EXPECT_EQ(store.GetCategoryCount(), 0);
  EXPECT_EQ(store.FindCategoryNumber(utWString_C(u"Venues")), -1);
  EXPECT_EQ(Add(u"Two"), nullptr) << "nothing to add to without a trip";
  // The counter is a local variable of this test, so the callback has to be taken off the hub
  // before the test returns.
  GetPrjMsgHub().Unregister(listener);
}

// The type of the POI decides: Mark lies in the open trip, yet its place mark type keeps it out.
// FindByPOI answers null both for such a POI and for a null argument.
TEST_F(DestinationMgrTest, APOIOfAnotherTypeIsNoDestination) {
  NewTrip();
  vrkPOI_C* mark = CreatePOI(workspace.GetActiveProject(), u"Mark", workspace.GetPlaceMarkType(), duPoint_C(-1, -1),
                             duCoordinate_C(1, 2, -5000), nullptr, 0);
  EXPECT_FALSE(store.IsDestination(mark));
  EXPECT_EQ(store.FindByPOI(mark), nullptr);
  EXPECT_EQ(store.FindByPOI(nullptr), nullptr);
}

}  // namespace
