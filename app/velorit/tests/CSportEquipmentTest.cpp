/*
 * Follows an equipment item and its maintenance records through storage, and checks when their
 * alarms fire by days and by distance. An item belongs to a user, its maintenance records belong
 * to the item, and the distances come from tracks bound to it. Limits are passed only when the
 * count is greater than the limit, and the day of purchase or maintenance is day 1. After
 * SaveAndReopen the items are fetched again through user.
 */
#include "velorit/CSportEquipment.h"

#include <gtest/gtest.h>

#include "velorit/CSportMaintainRecord.h"
#include "velorit/tests/SportUserFixture.h"
#include "utList.h"

namespace {

class CSportEquipmentTest : public SportUserFixture {
 protected:
  // The item is made by the user and stays in the user's list, so callers don't delete it. ASSERT
  // macros need a function that returns void, hence the EXPECT here.
  CSportEquipment* NewBike() {
    CSportEquipment* bike = user->CreateEquipment();
    EXPECT_NE(bike, nullptr);
    bike->SetName(utWString_C(u"Road bike"));
    bike->SetModelName(utWString_C(u"Kestrel 500"));
    bike->SetSportType(CSportObj::kCycling);
    bike->SetPrice(1299.5);
    bike->SetInUse(true);
    return bike;
  }
  // The checks on user and on the count come first, so GetHead is asked only when there is an
  // item.
  CSportEquipment* FirstItem() {
    utList_C<CSportEquipment*> items;
    return user && user->GetEquipments(items, CSportObj::kAllSportTypes) ? items.GetHead() : nullptr;
  }
};

}  // namespace

TEST_F(CSportEquipmentTest, ItemAndRecordsSurviveSaveAndLoad) {
  CSportEquipment* bike = NewBike();
  bike->SetPurchaseDate(CSportDate(2024, 3, 1));
  bike->SetExpectedLife(2, CSportEquipment::kYear);
  bike->SetExpectedDistance(5000);
  bike->SetAlarm(true);
  bike->SetNote(utWString_C(u"carbon, 8 kg"));
  CSportMaintainRecord* chain = bike->NewMaintainRecord();
  ASSERT_NE(chain, nullptr);
  chain->SetName(utWString_C(u"Chain"));
  chain->SetDate(CSportDate(2024, 6, 2));
  chain->SetCost(35.25);
  chain->SetHasAlarm(true);
  // A unit other than the year of the item itself, so a mix-up of the two stored units would show.
  chain->SetAlarmPeriod(6, CSportEquipment::kWeek);
  chain->SetAlarmDistance(1500);
  ASSERT_EQ(SaveAndReopen(), 0);

  ASSERT_NE(user, nullptr);
  CSportEquipment* loaded = FirstItem();
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(loaded->GetOwner(), user);
  EXPECT_EQ(Str(loaded->GetName()), u"Road bike");
  EXPECT_EQ(Str(loaded->GetModelName()), u"Kestrel 500");
  EXPECT_EQ(Str(loaded->GetNote()), u"carbon, 8 kg");
  EXPECT_EQ(loaded->GetPurchaseDate(), CSportDate(2024, 3, 1));
  EXPECT_DOUBLE_EQ(loaded->GetPrice(), 1299.5);
  int32_t number = 0, unit = -1;
  EXPECT_TRUE(loaded->GetExpectedLife(number, unit));
  EXPECT_EQ(number, 2);
  EXPECT_EQ(unit, CSportEquipment::kYear);
  EXPECT_TRUE(loaded->HasAlarm());
  EXPECT_TRUE(loaded->IsInUse());
  utList_C<CSportMaintainRecord*> records;
  ASSERT_EQ(loaded->GetMaintainRecords(records), 1);
  CSportMaintainRecord* record = records.GetHead();
  EXPECT_EQ(record->GetEquipment(), loaded);
  EXPECT_EQ(Str(record->GetName()), u"Chain");
  EXPECT_EQ(record->GetDate(), CSportDate(2024, 6, 2));
  EXPECT_DOUBLE_EQ(record->GetCost(), 35.25);
  // number and unit still hold 2 and kYear from the item, so this can't pass on values left over.
  EXPECT_TRUE(record->GetAlarmPeriod(number, unit));
  EXPECT_EQ(number, 6);
  EXPECT_EQ(unit, CSportEquipment::kWeek) << "the unit is stored with the alarm";
  // Six weeks of 7 days.
  EXPECT_EQ(record->GetAlarmLimitDays(), 42);
  EXPECT_DOUBLE_EQ(record->GetAlarmDistance(), 1500);
}

TEST_F(CSportEquipmentTest, SaveWithoutOwnerFails) {
  CSportEquipment* bike = NewBike();
  EXPECT_TRUE(bike->Save());
  // Giving up the owner also takes the item out of the user's list, and Save depends on having an
  // owner.
  bike->SetOwner(nullptr);
  EXPECT_EQ(FirstItem(), nullptr) << "the old owner gave it up";
  EXPECT_FALSE(bike->Save());
}

TEST_F(CSportEquipmentTest, ExpectedLifeByDays) {
  struct Case {
    const char* name;
    int32_t number, unit;
    int32_t daysInUse;
    bool alarm;
    bool expired, reached;
  };
  // A year counts 365 days, a month 30 and a week 7, so 2 years last up to day 730. An unknown
  // unit such as 7 counts days, and a number of 0 sets no limit. Expired needs the alarm to be on,
  // reached does not, which is the difference in "no alarm". 10,000,000 years are 3,650,000,000
  // days; in 32 bits that would wrap to a negative limit and fire at once.
  const Case cases[] = {
      {"2 years, day 730", 2, CSportEquipment::kYear, 730, true, false, false},
      {"2 years, day 731", 2, CSportEquipment::kYear, 731, true, true, true},
      {"6 weeks, day 42", 6, CSportEquipment::kWeek, 42, true, false, false},
      {"6 weeks, day 43", 6, CSportEquipment::kWeek, 43, true, true, true},
      {"3 months, day 91", 3, CSportEquipment::kMonth, 91, true, true, true},
      {"10 of unit 7 counts days", 10, 7, 11, true, true, true},
      {"no alarm", 6, CSportEquipment::kWeek, 43, false, false, true},
      {"no life", 0, CSportEquipment::kDay, 5000, true, false, false},
      {"10,000,000 years do not wrap around", 10000000, CSportEquipment::kYear, 5000, true, false, false},
  };
  CSportEquipment* bike = NewBike();
  for (const Case& c : cases) {
    // Bought today: 1 day in use.
    bike->SetPurchaseDate(DaysAgo(c.daysInUse - 1));
    bike->SetExpectedLife(c.number, c.unit);
    bike->SetAlarm(c.alarm);
    EXPECT_EQ(bike->GetDaysInUse(), c.daysInUse) << c.name;
    EXPECT_EQ(bike->IsLifeDateExpired(), c.expired) << c.name;
    EXPECT_EQ(bike->IsLifeReached(), c.reached) << c.name;
  }
  // Plain counting would give -2 here, so the result has to stop at 0.
  bike->SetPurchaseDate(DateOfDayNumber(LocalToday().GetDayNumber() + 3));
  EXPECT_EQ(bike->GetDaysInUse(), 0) << "bought in the future";
}

TEST_F(CSportEquipmentTest, DistancesOfBoundTracks) {
  CSportEquipment* bike = NewBike();
  const CSportDate serviced(2024, 5, 10);
  // The first three tracks add up to exactly 5000 km, the life distance set below. The last 0.1 km
  // goes past both that limit and the 2800 km of the maintenance record.
  StoreTrack(u"Before", CSportDate(2024, 5, 9), 1000.0);
  StoreTrack(u"On the day", serviced, 1200.0);
  StoreTrack(u"After", CSportDate(2024, 5, 11), 2800.0);
  StoreTrack(u"Later", CSportDate(2024, 5, 20), 0.1);
  CSportMaintainRecord* tyre = bike->NewMaintainRecord();
  ASSERT_NE(tyre, nullptr);
  tyre->SetDate(serviced);
  tyre->SetHasAlarm(true);
  tyre->SetAlarmDistance(2800.0);
  bike->SetExpectedDistance(5000.0);
  bike->SetAlarm(true);
  ASSERT_EQ(SaveAndReopen(), 0);

  bike = FirstItem();
  ASSERT_NE(bike, nullptr);
  utList_C<CSportTrack*> tracks;
  // A filter as constructed lets all four tracks through. The loop below relies on the order of
  // the list: "Later" has to come last for the sums to fit.
  ASSERT_EQ(user->QueryTracks(CSportTrackFilter(), tracks, true), 4);
  std::vector<CSportEquipment*> items{bike};
  // Three tracks first: 5000 km is not beyond the life distance.
  utListNode_S* pos = tracks.GetHeadPosition();
  // GetNext returns the current track and moves pos on, so after three rounds pos stands at the
  // fourth track, which is bound further down.
  for (int32_t bound = 0; bound < 3; ++bound) utList_C<CSportTrack*>::GetNext(pos)->SetEquipment(items);
  EXPECT_DOUBLE_EQ(bike->GetUsedDistance(), 5000.0);
  EXPECT_FALSE(bike->IsLifeDistanceExceeded());
  utList_C<CSportMaintainRecord*> records;
  ASSERT_EQ(bike->GetMaintainRecords(records), 1);
  CSportMaintainRecord* record = records.GetHead();
  EXPECT_DOUBLE_EQ(record->GetDistanceSince(), 2800.0) << "the day of the maintenance does not count";
  // 2800 km is the limit itself, so the alarm stays off until the distance goes beyond it.
  EXPECT_FALSE(record->IsDistanceAlarmDue());

  utList_C<CSportTrack*>::GetNext(pos)->SetEquipment(items);
  // The sum was already read once above, so a total kept from then would still say 5000.
  EXPECT_DOUBLE_EQ(bike->GetUsedDistance(), 5000.1) << "binding makes the cache stale";
  EXPECT_TRUE(bike->IsLifeDistanceExceeded());
  EXPECT_TRUE(record->IsDistanceAlarmDue());
  bike->SetAlarm(false);
  // The alarm switch silences the exceeded check only. IsLifeReached goes by the distance and
  // still answers yes.
  EXPECT_FALSE(bike->IsLifeDistanceExceeded());
  EXPECT_TRUE(bike->IsLifeReached());

  // The bindings are stored with the tracks and come back at the next load.
  ASSERT_EQ(SaveAndReopen(), 0);
  // The item is looked up again before use, because the old pointer belongs to the state before
  // the reopen.
  bike = FirstItem();
  ASSERT_NE(bike, nullptr);
  EXPECT_DOUBLE_EQ(bike->GetUsedDistance(), 5000.1);
  user->RemoveEquipment(bike);
  // Drops the track pointers taken before the reopen, so the list holds only the new ones.
  tracks.RemoveAll();
  user->QueryTracks(CSportTrackFilter(), tracks, true);
  utList_C<CSportEquipment*> used;
  EXPECT_EQ(tracks.GetHead()->GetEquipment(used), 0) << "removing an item unbinds it from the tracks";
}

TEST_F(CSportEquipmentTest, MaintenanceDateAlarmUsesItsUnit) {
  struct Case {
    const char* name;
    int32_t number, unit;
    int32_t daysSince;
    bool hasAlarm;
    bool dateDue, due;
  };
  // The limits follow the same day counts as for equipment: 30 for one month, 14 for two weeks, 60
  // for two months. "2 months, day 15" makes sure that a 2 with a stored unit is not taken for two
  // weeks. With the alarm off, IsDateAlarmDue is false while IsDue still reports day 8 of a 7 day
  // period.
  const Case cases[] = {
      {"1 month, day 30", 1, CSportEquipment::kMonth, 30, true, false, false},
      {"1 month, day 31", 1, CSportEquipment::kMonth, 31, true, true, true},
      {"2 weeks, day 14", 2, CSportEquipment::kWeek, 14, true, false, false},
      {"2 weeks, day 15", 2, CSportEquipment::kWeek, 15, true, true, true},
      {"2 months, day 15", 2, CSportEquipment::kMonth, 15, true, false, false},
      {"2 months, day 61", 2, CSportEquipment::kMonth, 61, true, true, true},
      {"45 days, day 46", 45, CSportEquipment::kDay, 46, true, true, true},
      {"1 year, day 366", 1, CSportEquipment::kYear, 366, true, true, true},
      {"alarm off", 1, CSportEquipment::kWeek, 8, false, false, true},
      {"no period", 0, CSportEquipment::kDay, 400, true, false, false},
      {"10,000,000 years do not wrap around", 10000000, CSportEquipment::kYear, 400, true, false, false},
  };
  CSportEquipment* bike = NewBike();
  CSportMaintainRecord* record = bike->NewMaintainRecord();
  ASSERT_NE(record, nullptr);
  for (const Case& c : cases) {
    // The day of the maintenance counts as day 1, hence the minus one.
    record->SetDate(DaysAgo(c.daysSince - 1));
    record->SetAlarmPeriod(c.number, c.unit);
    record->SetHasAlarm(c.hasAlarm);
    EXPECT_EQ(record->GetDaysSince(), c.daysSince) << c.name;
    EXPECT_EQ(record->IsDateAlarmDue(), c.dateDue) << c.name;
    EXPECT_EQ(record->IsDue(), c.due) << c.name;
  }
}

// A record of an older run has no unit: it keeps the limit it had then, and shows it as the unit
// that gives that limit, so that its dialog and its alarm agree.
TEST_F(CSportEquipmentTest, RecordsOfOlderRunsWithoutUnitKeepTheirLimitsUnderTheUnitShown) {
  struct Case {
    int32_t number;
    int32_t limit;
    int32_t unit;
  };
  // The number alone picks the unit: 1 reads as a month, 2 as two weeks, 45 as days, and 0 as
  // months without a limit.
  const Case cases[] = {{1, 30, CSportEquipment::kMonth},
                        {2, 14, CSportEquipment::kWeek},
                        {45, 45, CSportEquipment::kDay},
                        {0, 0, CSportEquipment::kMonth}};
  CSportEquipment* bike = NewBike();
  for (const Case& c : cases) {
    CSportMaintainRecord* record = bike->NewMaintainRecord();
    ASSERT_NE(record, nullptr);
    // Days are set on purpose: if this unit were still read, the number 1 would give a limit of 1
    // day and not 30.
    record->SetAlarmPeriod(c.number, CSportEquipment::kDay);
    record->Save();
    // Emptied after Save, so it replaces the unit just written. The second object below then reads
    // the stored record afresh.
    record->SetText(CSportMaintainRecord::kAlarmUnitKey, utWString_C());
    CSportMaintainRecord reread(record->GetRecord());
    EXPECT_EQ(reread.GetAlarmLimitDays(), c.limit) << c.number;
    int32_t number = 0, unit = -1;
    reread.GetAlarmPeriod(number, unit);
    EXPECT_EQ(number, c.number);
    EXPECT_EQ(unit, c.unit) << c.number;
    EXPECT_EQ(CSportEquipment::LimitDays(number, unit), c.limit)
        << c.number << ": what the dialog shows fires";
  }
}

TEST_F(CSportEquipmentTest, RecordWithoutEquipmentIsNeverDue) {
  CSportEquipment* bike = NewBike();
  CSportMaintainRecord* record = bike->NewMaintainRecord();
  ASSERT_NE(record, nullptr);
  // 400 days against a limit of one day, with the alarm on: the date alone would make this record
  // due. What keeps it quiet at the end is that its equipment is gone.
  record->SetDate(DaysAgo(400));
  record->SetHasAlarm(true);
  record->SetAlarmPeriod(1, CSportEquipment::kDay);
  record->Save();
  // Deletes the item but leaves its maintenance record in the database, where it is found again
  // after the reopen.
  bike->DeleteFromDB();
  ASSERT_EQ(SaveAndReopen(), 0);
  EXPECT_EQ(FirstItem(), nullptr);
  utList_C<vrkPOI_C*> pois;
  ASSERT_EQ(db.GetTypedPOIs(CSportDB::kTypeMaintainRecord, pois), 1);
  CSportMaintainRecord orphan(pois.GetHead());
  EXPECT_EQ(orphan.GetEquipment(), nullptr);
  EXPECT_FALSE(orphan.IsDue());
  EXPECT_DOUBLE_EQ(orphan.GetDistanceSince(), 0.0);
}

TEST_F(CSportEquipmentTest, ItemsListInTheOrderTheyWereMade) {
  std::vector<CSportEquipment*> made;
  for (int32_t i = 0; i < 40; ++i) made.push_back(NewBike());
  utList_C<CSportEquipment*> items;
  // The pointers can be compared because there is no reopen between making and listing the items.
  ASSERT_EQ(user->GetEquipments(items, CSportObj::kAllSportTypes), 40);
  std::vector<CSportEquipment*> listed;
  // The loop has no step of its own, since GetNext moves the position on.
  for (utListNode_S* at = items.GetHeadPosition(); at;) listed.push_back(utList_C<CSportEquipment*>::GetNext(at));
  EXPECT_EQ(listed, made);
}
