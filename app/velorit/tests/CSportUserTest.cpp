/*
 * Checks the sport users kept in the project database: their profile values, lookup by name and
 * identifier, the single active user, track queries and what remains after a user is deleted. Most
 * tests change something through the user or the database, call SaveAndReopen and then look at the
 * freshly loaded objects, so the stored form is tested and not just memory. Pointers obtained
 * before a reopen are not used after it; the tests go on with the fixture's user or fetch the
 * object again.
 */
#include "velorit/CSportUser.h"

#include <gtest/gtest.h>

#include "velorit/CSportDateRecord.h"
#include "velorit/CSportEquipment.h"
#include "velorit/CSportTrackFilter.h"
#include "velorit/tests/SportUserFixture.h"
#include "utList.h"
#include "vrkObj.h"

namespace {

using CSportUserTest = SportUserFixture;

// Keeps the list's order, so a comparison with the result checks the order of the users as well as
// their names.
std::vector<std::u16string> Names(const utList_C<CSportUser*>& users) {
  std::vector<std::u16string> names;
  for (utListNode_S* pos = users.GetHeadPosition(); pos;)
    names.push_back(SportUserFixture::Str(utList_C<CSportUser*>::GetNext(pos)->GetName()));
  return names;
}

}  // namespace

TEST_F(CSportUserTest, ProfileIsWrittenBySettersAndLoaded) {
  user->SetGender(CSportUser::kFemale);
  user->SetWeight(70.5);
  user->SetHeight(168.0);
  user->SetBirthDate(CSportDate(1990, 4, 12));
  // The setter has already written the value to the record as text with six decimals, before any
  // save.
  EXPECT_EQ(Str(SportRecordAttrs_C(GetUserFieldDef, user->GetRecord()).GetText(u"FieldWeight")),
            u"70.500000");
  ASSERT_EQ(SaveAndReopen(), 0);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->GetObjType(), 7);
  EXPECT_EQ(user->GetGender(), CSportUser::kFemale);
  EXPECT_DOUBLE_EQ(user->GetWeight(), 70.5);
  EXPECT_DOUBLE_EQ(user->GetHeight(), 168.0);
  EXPECT_EQ(user->GetBirthDate(), CSportDate(1990, 4, 12));
  EXPECT_TRUE(user->IsActive());
  EXPECT_EQ(db.GetActiveUser(), user);
}

TEST_F(CSportUserTest, GenderTexts) {
  struct Case {
    const char16_t* text;  // null: no value
    int32_t gender;
  };
  // A missing value reads as 0, the same as ValueMale. Other text does not have to be the exact
  // key to read as 1: plain Female does too.
  const Case cases[] = {{u"ValueMale", 0}, {u"ValueFemale", 1}, {u"Female", 1}, {u"", 1}, {nullptr, 0}};
  for (const Case& c : cases) {
    CSportUser* other = db.NewUser(utWString_C(u"Probe"), false);
    ASSERT_NE(other, nullptr);
    if (c.text) {
      ASSERT_TRUE(WriteSportAttr(GetUserFieldDef(u"FieldGender"), other->GetRecord(), utWString_C(c.text)));
    }
    // A second object on the same record has to load the gender from the store, whereas the first
    // one was built before the text was written.
    CSportUser reread(other->GetRecord());
    // On failure the message shows the length of the text, or 99 for the case without a value.
    EXPECT_EQ(reread.GetGender(), c.gender) << (c.text ? Str(utWString_C(c.text)).size() : 99);
    db.DeleteUser(other);
  }
}

TEST_F(CSportUserTest, UsersAreFoundByNameAndTheLastActiveWins) {
  CSportUser* bob = db.NewUser(utWString_C(u"Bob"), false);
  CSportUser* anna = db.NewUser(utWString_C(u"Annabel"), false);
  ASSERT_NE(bob, nullptr);
  ASSERT_NE(anna, nullptr);
  utList_C<CSportUser*> found;
  EXPECT_EQ(db.FindUsers(u"", found), 3);
  // Ann is the fixture's user, which is why three are found after two were added. They come in the
  // order they were created.
  EXPECT_EQ(Names(found), (std::vector<std::u16string>{u"Ann", u"Bob", u"Annabel"}));
  found.RemoveAll();
  // Matches Ann and Annabel, so part of a name is enough.
  EXPECT_EQ(db.FindUsers(u"Ann", found), 2);
  found.RemoveAll();
  EXPECT_EQ(db.FindUsers(u"ann", found), 0) << "case-sensitive";
  EXPECT_EQ(db.FindUserById(bob->GetID()), bob);
  EXPECT_EQ(db.FindUserById(-7), nullptr);

  db.SetActiveUser(bob);
  EXPECT_FALSE(user->IsActive());
  // Two users marked active in the store: the later one in load order wins.
  SportRecordAttrs_C(GetUserFieldDef, anna->GetRecord()).SetText(u"ActiveUser", utWString_C(u"1"));
  ASSERT_EQ(SaveAndReopen(), 0);
  ASSERT_NE(db.GetActiveUser(), nullptr);
  // Compared by name, because the reopen replaced the object that anna pointed to.
  EXPECT_EQ(Str(db.GetActiveUser()->GetName()), u"Annabel");

  CSportUser* active = db.GetActiveUser();
  EXPECT_EQ(db.DeleteUser(active), 0);
  // Deleting the active user does not make another one active; the two that remain are both
  // inactive.
  EXPECT_EQ(db.GetActiveUser(), nullptr);
  EXPECT_EQ(db.GetUserCount(), 2);
  ASSERT_EQ(SaveAndReopen(), 0);
  EXPECT_EQ(db.GetUserCount(), 2);
}

TEST_F(CSportUserTest, TracksLoadWithTheirOwnerAndAreQueried) {
  // Stored out of date order on purpose: the expected lists below run from February to April, so
  // the query has to sort them.
  StoreTrack(u"March end", CSportDate(2024, 3, 31), 30, CSportObj::kRunning);
  StoreTrack(u"March start", CSportDate(2024, 3, 1), 20, CSportObj::kCycling);
  StoreTrack(u"February", CSportDate(2024, 2, 29), 10, CSportObj::kCycling);
  StoreTrack(u"April", CSportDate(2024, 4, 1), 5, CSportObj::kHiking);
  ASSERT_EQ(SaveAndReopen(), 0);
  ASSERT_EQ(user->GetTrackCount(), 4);

  struct Case {
    const char* name;
    CSportTrackFilter filter;
    std::vector<std::u16string> tracks;
  };
  CSportTrackFilter all;
  CSportTrackFilter march;
  march.byRange = true;
  // Both days belong to the range. March start falls on its first day and March end on its last,
  // so an exclusive bound at either end would lose a track.
  march.range = CSportDateSpan(CSportDate(2024, 3, 1), CSportDate(2024, 3, 31));
  // Starts as a copy of the March filter, so both conditions apply: March end is dropped because
  // it is a run, February because of its date.
  CSportTrackFilter cyclingInMarch = march;
  cyclingInMarch.SetSportType(CSportObj::kCycling);
  CSportTrackFilter day;
  day.SetDay(2024, 2, 29);
  const Case cases[] = {
      {"all", all, {u"February", u"March start", u"March end", u"April"}},
      {"both ends of the range", march, {u"March start", u"March end"}},
      {"range and type", cyclingInMarch, {u"March start"}},
      {"day", day, {u"February"}},
  };
  for (const Case& c : cases) {
    utList_C<CSportTrack*> tracks;
    user->QueryTracks(c.filter, tracks, true);
    std::vector<std::u16string> names;
    for (utListNode_S* pos = tracks.GetHeadPosition(); pos;)
      names.push_back(Str(utList_C<CSportTrack*>::GetNext(pos)->GetTrackName()));
    EXPECT_EQ(names, c.tracks) << c.name;
  }
  EXPECT_TRUE(user->HasTrackOnDay(CSportDate(2024, 3, 1)));
  EXPECT_FALSE(user->HasTrackOnDay(CSportDate(2024, 3, 2)));
  // "March start" runs an hour from midnight; stored without a read span, its own times stand for it.
  const SportTime start = DateToFileTime(CSportDate(2024, 3, 1));
  // SportTime counts units of 100 nanoseconds, 10000000 to the second. An hour is 36000000000 of
  // them, too many for 32 bits, hence the int64_t factor.
  const SportTime end = start + int64_t{3600} * 10000000;
  const SportTime minute = int64_t{60} * 10000000;
  struct Held {
    const char* name;
    std::vector<SportTime> times;
    bool held;
  };
  // A line counts as held when all its times lie between the start and end of an activity, both
  // included. The points need not be the same ones, but a single time outside is enough to refuse
  // the line, and so is having no times.
  const Held lines[] = {
      {"the same times", {start, start + minute, end}, true},
      {"the part of an activity the edit kept", {start + minute, end - minute}, true},
      {"a ride recorded on after it", {start, end, end + minute}, false},
      {"a ride that begins before and ends within", {start - minute, start + minute}, false},
      {"a ride before it", {start - 2 * minute, start - minute}, false},
      {"a ride after it", {end + minute, end + 2 * minute}, false},
      {"no time", {}, false},
  };
  for (const Held& line : lines) EXPECT_EQ(user->HoldsPointTimes(line.times), line.held) << line.name;
  // An activity cut after it was read keeps the span of its logger line.
  CSportTrack* marchStart = nullptr;
  for (CSportTrack* track : user->GetSortedTracks())
    if (Str(track->GetTrackName()) == u"March start") marchStart = track;
  ASSERT_NE(marchStart, nullptr);
  // The span now reaches one minute past each end of the activity. A line that ends at end +
  // minute is therefore held, while one that ends at end + 2 * minute is not.
  marchStart->SetReadSpan(start - minute, end + minute);
  EXPECT_TRUE(user->HoldsPointTimes({start - minute, start, end, end + minute}));
  EXPECT_FALSE(user->HoldsPointTimes({start - minute, end + 2 * minute}));
}

TEST_F(CSportUserTest, ARemovedUsersRecordsGoToNoLaterUser) {
  StoreTrack(u"Morning", CSportDate(2024, 3, 1), 20);
  StoreTrack(u"Evening", CSportDate(2024, 3, 2), 30);
  CSportEquipment* bike = user->CreateEquipment();
  ASSERT_NE(bike, nullptr);
  bike->SetName(utWString_C(u"Bike"));
  user->GetDateRecord(CSportDate(2024, 3, 1))->SetWeight(70.0);
  ASSERT_EQ(SaveAndReopen(), 0);
  ASSERT_EQ(user->GetTrackCount(), 2);
  ASSERT_EQ(db.DeleteUser(user), 0);
  // The object went with the deletion, so the fixture must not keep pointing at it during the
  // reopen.
  user = nullptr;
  ASSERT_EQ(SaveAndReopen(), 0);
  EXPECT_EQ(db.GetUserCount(), 0);
  // The next user's record may take the removed one's identifier.
  ASSERT_NE(db.NewUser(utWString_C(u"Bert"), true), nullptr);
  // Bert's data is loaded from the store here, which is when leftover records with a matching
  // owner identifier could attach to him.
  ASSERT_EQ(SaveAndReopen(), 0);
  CSportUser* bert = db.GetActiveUser();
  ASSERT_NE(bert, nullptr);
  EXPECT_EQ(bert->GetTrackCount(), 0);
  utList_C<CSportEquipment*> items;
  EXPECT_EQ(bert->GetEquipments(items, CSportObj::kAllSportTypes), 0);
  double weight = 0.0;
  // The date record is used without a null check even for a day on which Bert has no data; the
  // missing weight shows as a false return.
  EXPECT_FALSE(bert->GetDateRecord(CSportDate(2024, 3, 1))->GetWeight(weight));
}
