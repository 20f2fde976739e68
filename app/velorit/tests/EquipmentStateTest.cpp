/*
 * Checks what is shown about sport equipment: the state icons of items and maintenance records,
 * alarm texts, costs, distances in the display unit and the item to select after a removal. Items
 * and records are created through the fixture's user, with dates set relative to today so that
 * limits are reached or missed on whatever day the tests run. The functions under test then work
 * out the icon, text or selection from those objects, mostly in tables of cases.
 */
#include "velorit/EquipmentState.h"

#include <gtest/gtest.h>

#include "velorit/CSportEquipment.h"
#include "velorit/CSportMaintainRecord.h"
#include "velorit/EquipmentTexts.h"
#include "velorit/EquipmentTree.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritStrings.h"
#include "duUnits.h"

namespace {

class EquipmentStateTest : public SportUserFixture {
 protected:
  // The expected texts, such as 2 Year and Total Cost, come from the string table, so it has to be
  // installed before a test asks for one.
  EquipmentStateTest() { InstallVeloritStrings(); }

  CSportEquipment* NewItem(const char16_t* name, int32_t sportType = CSportObj::kCycling) {
    CSportEquipment* item = user->CreateEquipment();
    EXPECT_NE(item, nullptr);
    item->SetName(utWString_C(name));
    item->SetSportType(sportType);
    // Bought today, so no item has reached its life limit unless a test moves the date back.
    item->SetPurchaseDate(LocalToday());
    return item;
  }
  // A record of the item whose two-week alarm is due when `due` is set.
  static CSportMaintainRecord* AddRecord(CSportEquipment* item, bool alarm, bool due) {
    CSportMaintainRecord* record = item->NewMaintainRecord();
    EXPECT_NE(record, nullptr);
    // Two weeks are 14 days: a record made 20 days ago is past the limit, one made 3 days ago is
    // not.
    record->SetDate(DaysAgo(due ? 20 : 3));
    record->SetAlarmPeriod(2, CSportEquipment::kWeek);
    record->SetHasAlarm(alarm);
    return record;
  }
  // With a life of 5 days, an item bought 10 days ago is over it and one bought today is not.
  static void LifeOver(CSportEquipment* item, bool over) {
    item->SetPurchaseDate(DaysAgo(over ? 10 : 0));
    item->SetExpectedLife(5, CSportEquipment::kDay);
  }
};

}  // namespace

// The item's own life is looked at first: once over, it gives red with the alarm on and grey with
// it off, whatever the records say. Otherwise a due record turns the item orange, but only if the
// record's alarm is on; the item's alarm plays no part in that.
TEST_F(EquipmentStateTest, ItemIconFollowsItsLifeAlarmThenItsRecords) {
  struct Case {
    const char* name;
    bool itemAlarm, lifeOver, record, recordAlarm, recordDue;
    EquipIcon_E icon;
  };
  const Case cases[] = {
      {"life over, alarm on", true, true, false, false, false, kEquipIconRed},
      {"life over, alarm on, a due record", true, true, true, true, true, kEquipIconRed},
      {"a due record", true, false, true, true, true, kEquipIconOrange},
      {"a due record, item alarm off", false, false, true, true, true, kEquipIconOrange},
      {"life over, alarm off", false, true, false, false, false, kEquipIconGrey},
      {"life over, alarm off, a due record", false, true, true, true, true, kEquipIconGrey},
      {"a record past its limit, its alarm off", true, false, true, false, true, kEquipIconNone},
      {"a record not yet due", true, false, true, true, false, kEquipIconNone},
      {"nothing", true, false, false, false, false, kEquipIconNone},
  };
  for (const Case& c : cases) {
    // A new item for each case, since a due record left from an earlier one would colour the icon.
    CSportEquipment* item = NewItem(u"Bike");
    LifeOver(item, c.lifeOver);
    item->SetAlarm(c.itemAlarm);
    if (c.record) AddRecord(item, c.recordAlarm, c.recordDue);
    EXPECT_EQ(ItemStateIcon(*item), c.icon) << c.name;
  }
}

TEST_F(EquipmentStateTest, RecordIcon) {
  struct Case {
    const char* name;
    bool alarm, due;
    EquipIcon_E icon;
  };
  // A limit reached with the alarm off gives the record a grey icon, whereas the item that owns
  // such a record shows none. All the records can share one item here because each is judged by
  // itself.
  const Case cases[] = {
      {"due", true, true, kEquipIconOrange},
      {"limit reached, alarm off", false, true, kEquipIconGrey},
      {"not due", true, false, kEquipIconNone},
      {"not due, alarm off", false, false, kEquipIconNone},
  };
  CSportEquipment* item = NewItem(u"Bike");
  for (const Case& c : cases) EXPECT_EQ(RecordStateIcon(*AddRecord(item, c.alarm, c.due)), c.icon) << c.name;
}

TEST_F(EquipmentStateTest, RecordOfThreeMonthsTurnsOrangeOnDayNinety) {
  CSportEquipment* item = NewItem(u"Bike");
  CSportMaintainRecord* record = item->NewMaintainRecord();
  ASSERT_NE(record, nullptr);
  record->SetHasAlarm(true);
  // A month counts as 30 days whatever the calendar says, so three months end at 90: day 89 is
  // still clear and day 90 is already due.
  record->SetAlarmPeriod(3, CSportEquipment::kMonth);
  // Made on day D: today is D + 89, then D + 90.
  record->SetDate(DaysAgo(89));
  EXPECT_EQ(RecordStateIcon(*record), kEquipIconNone);
  EXPECT_EQ(ItemStateIcon(*item), kEquipIconNone);
  record->SetDate(DaysAgo(90));
  EXPECT_EQ(RecordStateIcon(*record), kEquipIconOrange);
  EXPECT_EQ(ItemStateIcon(*item), kEquipIconOrange);
}

TEST_F(EquipmentStateTest, AlarmTextsOfALifeByDateAndByDistance) {
  duUnits_C units;
  CSportEquipment* item = NewItem(u"Bike");
  item->SetAlarm(true);
  item->SetPurchaseDate(DaysAgo(730));
  item->SetExpectedLife(2, CSportEquipment::kYear);
  EquipAlarmTexts_S texts = ItemAlarmTexts(*item, units);
  ASSERT_TRUE(texts.limit && texts.current);
  EXPECT_EQ(Str(*texts.limit), u"2 Year");
  // The purchase day is counted too, so 730 days ago gives 731. The limit of two years is 2 * 365
  // = 730 days, which makes this the first day on which it is due.
  EXPECT_EQ(Str(*texts.current), u"731 day(s)");

  // 7 is no known unit. The alarm still produces a limit text, just without a unit name after the
  // blank.
  item->SetExpectedLife(40, 7);
  texts = ItemAlarmTexts(*item, units);
  ASSERT_TRUE(texts.limit);
  EXPECT_EQ(Str(*texts.limit), u"40 ") << "an unknown unit leaves the number and a blank";

  // A life of 0 means no limit, so both texts stay unset instead of reporting an item that is
  // overdue at once.
  item->SetExpectedLife(0, CSportEquipment::kYear);
  texts = ItemAlarmTexts(*item, units);
  EXPECT_FALSE(texts.limit || texts.current) << "nothing is due";
}

TEST_F(EquipmentStateTest, AlarmTextsOfARecord) {
  duUnits_C units;
  CSportEquipment* item = NewItem(u"Bike");
  CSportMaintainRecord* record = AddRecord(item, true, true);
  const EquipAlarmTexts_S texts = RecordAlarmTexts(*record, units);
  ASSERT_TRUE(texts.limit && texts.current);
  EXPECT_EQ(Str(*texts.limit), u"2 Week");
  // Made 20 days ago, and the day it was made counts as well.
  EXPECT_EQ(Str(*texts.current), u"21 day(s)");
}

TEST_F(EquipmentStateTest, TotalCostAddsPricesAndMaintenance) {
  CSportEquipment* bike = NewItem(u"Bike");
  bike->SetPrice(100.0);
  AddRecord(bike, false, false)->SetCost(20.2);
  AddRecord(bike, false, false)->SetCost(3.25);
  CSportEquipment* shoes = NewItem(u"Shoes");
  shoes->SetPrice(0.01);
  // 20.2 + 3.25 for the two records; the bike's price is not part of it. The total below adds both
  // prices: 100 + 0.01 + 23.45 = 123.46.
  EXPECT_DOUBLE_EQ(MaintenanceCost(*bike), 23.45);
  EXPECT_EQ(Str(EquipCostText(553, EquipmentTotalCost({bike, shoes}))), u"Total Cost:  123.46");
  EXPECT_EQ(Str(EquipCountText(552, 2)), u"Item Count:  2");
}

TEST_F(EquipmentStateTest, DistancesInTheDisplayUnit) {
  struct Case {
    int32_t system;
    double km;
    const char16_t* text;
    double typed, typedKm;
  };
  // The text is rounded to one decimal, so typing it back does not return the same distance: 100
  // km is 62.1504 miles and shows as 62.2, but 62.2 miles convert to about 100.08 km.
  const Case cases[] = {
      {0, 100.0, u"100.0 km", 62.2, 62.2},
      {1, 100.0, u"62.2 mi", 62.2, 62.2 / 0.621504},
      {2, 100.0, u"54.0 NM", 54.0, 54.0 / 0.5399568},
  };
  for (const Case& c : cases) {
    duUnits_C units;
    units.SetDistanceSystem(c.system);
    EXPECT_EQ(Str(EquipDistanceText(c.km, units)), std::u16string(c.text)) << c.system;
    EXPECT_NEAR(DisplayDistanceToKm(c.typed, units), c.typedKm, 1e-9) << c.system;
  }
}

TEST_F(EquipmentStateTest, SelectionAfterARemoval) {
  CSportEquipment* a = NewItem(u"A", CSportObj::kCycling);
  CSportEquipment* b = NewItem(u"B", CSportObj::kCycling);
  CSportEquipment* c = NewItem(u"C", CSportObj::kRunning);
  CSportEquipment* d = NewItem(u"D", CSportObj::kHiking);
  const EquipTreeLayout full = EquipmentTreeLayout(user);
  ASSERT_EQ(full.size(), 3u);
  EXPECT_EQ(full[0].items, (std::vector<CSportEquipment*>{a, b}));
  // Works on a copy, so full stays intact for the next case. The item is erased first and emptied
  // groups are dropped after that, so the result has no group without items; a null argument
  // removes nothing.
  const auto without = [&](CSportEquipment* gone) {
    EquipTreeLayout layout = full;
    for (EquipTypeGroup_S& group : layout) std::erase(group.items, gone);
    std::erase_if(layout, [](const EquipTypeGroup_S& group) { return group.items.empty(); });
    return layout;
  };
  struct Case {
    const char* name;
    CSportEquipment* removed;
    CSportEquipment* selected;
  };
  // The groups are cycling with A and B, running with C, hiking with D. The choice goes to the
  // next neighbour, then the previous one, and leaves the group only when it has become empty. Two
  // equal layouts select nothing.
  const Case cases[] = {
      {"first of two: the next sibling", a, b},
      {"last of two: the previous sibling", b, a},
      {"only of its type: the next type's first", c, d},
      {"only of the last type: the previous type's first", d, c},
      {"nothing removed", nullptr, nullptr},
  };
  for (const Case& k : cases) EXPECT_EQ(SelectionAfterRemoval(full, without(k.removed)), k.selected) << k.name;
  const EquipTreeLayout single{{CSportObj::kCycling, {a}}};
  EXPECT_EQ(SelectionAfterRemoval(single, {}), nullptr) << "the only item of the only type";
}
