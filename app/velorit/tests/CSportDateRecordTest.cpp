/*
 * Checks how day records carry weights forward, keep foods and other values through a save and
 * load, and total the tracks of their day. Records are reached through the fixture's user by a
 * number of days before today, so a larger number means an earlier day. Where storage matters, a
 * test writes values, calls SaveAndReopen and then fetches its records again instead of using
 * pointers from before.
 */
#include "velorit/CSportDateRecord.h"

#include <gtest/gtest.h>

#include "velorit/tests/SportUserFixture.h"
#include "utList.h"

namespace {

class CSportDateRecordTest : public SportUserFixture {
 protected:
  // Goes through user at each call, so it can be used again after SaveAndReopen.
  CSportDateRecord* Day(int32_t daysAgo) { return user->GetDateRecord(DaysAgo(daysAgo)); }
  // The result of GetWeight is dropped, so a day for which it leaves kg alone shows up as 0.
  static double Weight(const CSportDateRecord* day) {
    double kg = 0;
    day->GetWeight(kg);
    return kg;
  }
};

}  // namespace

TEST_F(CSportDateRecordTest, WeightsAreCarriedToTheFollowingDays) {
  Day(40)->SetWeight(70.0);
  Day(36)->SetWeight(69.0);
  // Days 39 to 37 have no weight of their own and take 70 from day 40. Day 36 starts a new run at
  // 69 that reaches day 0.
  for (int32_t ago = 39; ago >= 37; --ago) EXPECT_DOUBLE_EQ(Weight(Day(ago)), 70.0) << ago;
  EXPECT_DOUBLE_EQ(Weight(Day(36)), 69.0);
  EXPECT_DOUBLE_EQ(Weight(Day(35)), 69.0);
  EXPECT_DOUBLE_EQ(Weight(Day(0)), 69.0) << "up to today";
  Day(40)->SetWeight(71.0);
  for (int32_t ago = 39; ago >= 37; --ago) EXPECT_DOUBLE_EQ(Weight(Day(ago)), 71.0) << ago;
  EXPECT_DOUBLE_EQ(Weight(Day(36)), 69.0) << "recorded weights win";
  // Day 36 holds two numbers: the recorded 69, which GetWeight prefers, and the 71 carried from
  // day 40. Day 35 gets the recorded one, so the change made at day 40 ends here.
  EXPECT_DOUBLE_EQ(Day(36)->GetEstimatedWeight(), 71.0);
  EXPECT_DOUBLE_EQ(Weight(Day(35)), 69.0) << "nothing after the next recorded day changes";
}

TEST_F(CSportDateRecordTest, AMonthOfRecordsWithFoodsIsStoredAndLoaded) {
  // Thirty days: weight every third day, a food a day, blood pressure on even days.
  for (int32_t ago = 30; ago >= 1; --ago) {
    CSportDateRecord* day = Day(ago);
    // Day 12, checked in detail below, gets 78.8 kg here, then a pressure of 132/80, a heart rate
    // of 62 and an Apple of kind 0.
    if (ago % 3 == 0) day->SetWeight(80.0 - ago * 0.1);
    if (ago % 2 == 0) day->SetBloodPressure(120 + ago, 80);
    day->SetHeartRate(60 + ago % 5);
    day->SetIntakeCalories(2000 + ago);
    day->AddFood(ago % 4, utWString_C(u"Apple"), utWString_C(u"1 piece"), 52.0);
  }
  Day(12)->SetDiary(utWString_C(u"long ride, felt good"));
  Day(12)->SetBodyFat(18.5);
  Day(12)->SetWaist(84.0);
  // The stored form puts commas between its fields, with the quantity before the name. A plain
  // split would end this quantity at "2", so the comma inside it has to survive storage.
  Day(12)->AddFood(2, utWString_C(u"Bread, rye"), utWString_C(u"2,5 slices"), 160.5);
  // The name holds one backslash, and the quantity looks like a format string. Both must come back
  // as plain text.
  Day(12)->AddFood(3, utWString_C(u"back\\slash"), utWString_C(u"%d,%f,%s,%s"), 1.0);
  ASSERT_EQ(SaveAndReopen(), 0);
  ASSERT_NE(user, nullptr);

  for (int32_t ago = 30; ago >= 1; --ago) {
    CSportDateRecord* day = Day(ago);
    if (ago % 3 == 0) {
      EXPECT_DOUBLE_EQ(day->GetRecordedWeight(), 80.0 - ago * 0.1) << ago;
    }
    int32_t high = 0, low = 0;
    // The return value tells whether a pressure was recorded, so odd days must give false.
    EXPECT_EQ(day->GetBloodPressure(high, low), ago % 2 == 0) << ago;
    int32_t rate = 0;
    EXPECT_TRUE(day->GetHeartRate(rate));
    EXPECT_EQ(rate, 60 + ago % 5) << ago;
    EXPECT_DOUBLE_EQ(day->GetIntakeCalories(), 2000 + ago) << ago;
  }
  // Day 2 has no weight of its own. The nearest earlier one is day 3 with 80 - 3 * 0.1 = 79.7.
  EXPECT_DOUBLE_EQ(Weight(Day(2)), 80.0 - 0.3) << "estimates are carried at load";
  CSportDateRecord* day = Day(12);
  utWString_C diary;
  EXPECT_TRUE(day->GetDiary(diary));
  EXPECT_EQ(Str(diary), u"long ride, felt good");
  double fat = 0, mass = 0;
  EXPECT_TRUE(day->GetBodyFat(fat, mass));
  // The mass is derived from the weight of the same day: 78.8 kg at 18.5 percent is 14.578 kg.
  EXPECT_DOUBLE_EQ(mass, day->GetRecordedWeight() * 18.5 / 100);
  utList_C<CFoodRecord*> foods;
  // Must stop the test on another count, because the loop below indexes expected, which has three
  // entries, once per food.
  ASSERT_EQ(day->GetFoods(foods), 3);
  struct Expected {
    int32_t kind;
    const char16_t* name;
    const char16_t* quantity;
    double calories;
  };
  const Expected expected[] = {{0, u"Apple", u"1 piece", 52.0},
                               {2, u"Bread, rye", u"2,5 slices", 160.5},
                               {3, u"back\\slash", u"%d,%f,%s,%s", 1.0}};
  int i = 0;
  for (utListNode_S* pos = foods.GetHeadPosition(); pos; ++i) {
    int32_t kind = -1;
    utWString_C name, quantity;
    double calories = 0;
    utList_C<CFoodRecord*>::GetNext(pos)->GetValues(kind, name, quantity, calories);
    EXPECT_EQ(kind, expected[i].kind) << i;
    EXPECT_EQ(Str(name), expected[i].name) << i;
    EXPECT_EQ(Str(quantity), expected[i].quantity) << i;
    EXPECT_DOUBLE_EQ(calories, expected[i].calories) << i;
  }
  utList_C<CFoodRecord*> known;
  // Apple was added on 30 days but counts once, next to the two extra foods of day 12.
  EXPECT_EQ(db.ListFoods(u"", known), 3) << "one entry per food name";
}

// The fields are kind, calories, quantity and name. The name comes last and takes the rest of the
// text, so "Bread, rye" keeps its comma. Empty quantity and name are accepted if their commas are
// there, while "2,160.5" ends too early and is refused.
TEST_F(CSportDateRecordTest, StoredFoodTextsOfOlderRunsAreRead) {
  struct Case {
    const char16_t* text;
    bool ok;
    int32_t kind;
    double calories;
    const char16_t* quantity;
    const char16_t* name;
  };
  const Case cases[] = {
      {u"1,52.000000,1 piece,Apple", true, 1, 52.0, u"1 piece", u"Apple"},
      {u"2,160.500000,2 slices,Bread, rye", true, 2, 160.5, u"2 slices", u"Bread, rye"},
      {u"2,10.000000,,", true, 2, 10.0, u"", u""},
      {u"3,1.000000,a\\b,c\\d", true, 3, 1.0, u"a\\b", u"c\\d"},
      {u"2,160.5", false, 0, 0, u"", u""},
      {u"", false, 0, 0, u"", u""},
  };
  for (const Case& c : cases) {
    int32_t kind = 0;
    double calories = 0;
    utWString_C quantity, name;
    EXPECT_EQ(CFoodRecord::FromText(utWString_C(c.text), kind, calories, quantity, name), c.ok)
        << Str(utWString_C(c.text)).size();
    // The outputs of a refused text are not part of the check.
    if (!c.ok) continue;
    EXPECT_EQ(kind, c.kind);
    EXPECT_DOUBLE_EQ(calories, c.calories);
    EXPECT_EQ(Str(quantity), c.quantity);
    EXPECT_EQ(Str(name), c.name);
  }
}

TEST_F(CSportDateRecordTest, EmptyDaysAreNotWrittenAndRemovedFoodsShrinkTheCount) {
  Day(5)->SetEnoughWater(1);
  Day(4)->SetDiary(utWString_C(u"rest"));
  CSportDateRecord* day = Day(3);
  CFoodRecord* a = day->AddFood(0, utWString_C(u"A"), utWString_C(u"1"), 1);
  day->AddFood(0, utWString_C(u"B"), utWString_C(u"1"), 1);
  day->AddFood(0, utWString_C(u"C"), utWString_C(u"1"), 1);
  // Saves all three foods first, so the removal below has to take back an entry that was already
  // stored.
  db.SaveAll();
  utList_C<vrkPOI_C*> pois;
  // The two are day 4 with its diary and day 3 with its foods.
  EXPECT_EQ(db.GetTypedPOIs(CSportDB::kTypeDateRecord, pois), 2) << "the water flag alone is not written";
  day->RemoveFood(a);
  utList_C<CFoodRecord*> known;
  db.ListFoods(u"", known);
  EXPECT_EQ(known.GetCount(), 2) << "a removed entry leaves the known foods";
  ASSERT_EQ(SaveAndReopen(), 0);
  utList_C<CFoodRecord*> foods;
  EXPECT_EQ(Day(3)->GetFoods(foods), 2);
  EXPECT_EQ(Str(foods.GetHead()->GetName()), u"B");
}

TEST_F(CSportDateRecordTest, WorkoutOfTheDayCountsTheGoalsSportTypes) {
  const CSportDate day = DaysAgo(3);
  StoreTrack(u"Day ride", day, 40.0, CSportObj::kCycling, 5400);
  // Same day as the ride but another sport type, while the run below is on the next day and must
  // not be counted for this one.
  StoreTrack(u"Day moto", day, 100.0, CSportObj::kMotorCycling, 3600);
  StoreTrack(u"Day run", DaysAgo(2), 10.0, CSportObj::kRunning, 3000);
  user->SetWeight(70);
  ASSERT_EQ(SaveAndReopen(), 0);
  CSportDateRecord* record = user->GetDateRecord(day);
  EXPECT_EQ(record->GetActivityCount(), 1) << "motorcycling is not counted by default";
  EXPECT_DOUBLE_EQ(record->GetWorkoutDistance(), 40.0);
  // Times count 10,000,000 units a second, so 5400 seconds are 54,000,000,000.
  EXPECT_EQ(record->GetWorkoutTime(), int64_t{5400} * 10000000);
  EXPECT_EQ(record->GetFirstSportType(), CSportObj::kCycling);
  EXPECT_DOUBLE_EQ(record->GetWorkoutCalories(),
                   CSportTrack::CaloriesFor(0, 70, 40.0, int64_t{5400} * 10000000));
  user->GetGoal().SetSportType(CSportObj::kMotorCycling, true);
  // The same record object gives the new count, so the goal's sport types must be consulted after
  // the change and not just at load.
  EXPECT_EQ(record->GetActivityCount(), 2);
  EXPECT_EQ(user->GetDateRecord(DaysAgo(10))->GetActivityCount(), 0);
}
