/*
 * Checks the one-line summary that DescribeUnsavedWork makes of an UnsavedWork_S. The first test
 * fills a fresh work object per table row, passes it with or without a noun for companions, and
 * compares the whole sentence, so wording, order, plurals and punctuation are all pinned. The
 * second test registers a program's own string table and builds the same summary in two languages.
 * That table and the language are state outside the test, so the summaries must be built while
 * both are set.
 */
#include "UnsavedWorkText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "WorkspaceTexts.h"
#include "utLangString.h"
#include "utUtf8Text.h"

namespace {

// Counts from 1 up to and including count, without padding: Numbered(u"p", 7) gives p1 to p7, and
// a count of 0 gives an empty list.
std::vector<std::u16string> Numbered(const char16_t* stem, int count) {
  std::vector<std::u16string> names;
  for (int i = 1; i <= count; ++i) names.push_back(stem + utFromUtf8(std::to_string(i)));
  return names;
}

TEST(UnsavedWorkText, SaysWhatTheWorkChangesInTheUsersWordsInOneBoundedLine) {
  using Work = UnsavedWork_S;
  struct Case {
    const char* name;
    // A plain function pointer, so a row's lambda can't capture anything; it sets up its case
    // through the Work it is given.
    void (*fill)(Work&);
    bool trackFiles;  // the program names its companions "track files"
    const char* expected;
  };
  const Case cases[] = {
      {"nothing", [](Work&) {}, false, ""},
      {"database without named records", [](Work& w) { w.database = true; }, false,
       "Changed: other data of the project."},
      {"database and its description",
       [](Work& w) {
         // With the database flag set and no records named, the change can only be told as "other
         // data of the project".
         w.database = true;
         w.projectFiles = {u"oxuser.oxx"};
       },
       false, "Changed: other data of the project; 1 project file (oxuser.oxx)."},
      {"project files only", [](Work& w) { w.projectFiles = {u"oxuser.log", u"oxuser.oxx"}; }, false,
       "Changed: 2 project files (oxuser.log, oxuser.oxx)."},
      {"records by the program's nouns",
       [](Work& w) {
         w.database = true;
         // The three lists are names added, changed and removed, in that order. An empty list
         // gives no phrase, and names are quoted with & and < left as they are.
         w.records = {{u"route", u"routes", {u"Alpine Loop", u"Ridge"}, {u"Lake"}, {}},
                      {u"placemark", u"placemarks", {}, {}, {u"Hut & <Inn>"}}};
       },
       false,
       "Changed: 2 routes added (\"Alpine Loop\", \"Ridge\"); 1 route changed (\"Lake\"); 1 placemark removed "
       "(\"Hut & <Inn>\")."},
      {"records and data no noun names",
       [](Work& w) {
         w.database = true;
         // Named records otherwise stand for the whole database change; this flag keeps the "other
         // data" phrase beside them.
         w.otherData = true;
         w.records = {{u"activity", u"activities", {}, {u"Morning Ride"}, {}}};
       },
       false, "Changed: 1 activity changed (\"Morning Ride\"); other data of the project."},
      {"many records name a few and count the rest",
       [](Work& w) {
         w.database = true;
         // Three names are shown and the rest counted: 7 - 3 leaves "and 4 more".
         w.records = {{u"photo", u"photos", Numbered(u"p", 7), {}, {}}};
       },
       false, "Changed: 7 photos added (\"p1\", \"p2\", \"p3\" and 4 more)."},
      {"track files changed and added",
       [](Work& w) {
         w.database = true;
         w.changedCompanions = {u"TrackFile_3", u"TrackFile_4"};
         w.addedCompanions = {u"TrackFile_9"};
       },
       true,
       "Changed: other data of the project; 2 track files changed (TrackFile_3, TrackFile_4); 1 track file added "
       "(TrackFile_9)."},
      {"track files behind named records are the records' own",
       [](Work& w) {
         w.database = true;
         w.records = {{u"activity", u"activities", {}, {u"Morning Ride"}, {}}};
         // Not mentioned in the expected text, because a record is named; without records the same
         // field gives a "changed" phrase.
         w.changedCompanions = {u"TrackFile_3"};
       },
       true, "Changed: 1 activity changed (\"Morning Ride\")."},
      {"companions without a noun of the program's", [](Work& w) { w.changedCompanions = {u"Extra"}; }, false,
       "Changed: 1 folder beside the project changed (Extra)."},
      {"removals",
       [](Work& w) {
         w.database = true;
         w.changedCompanions = {u"TrackFile_3"};
         // Removals are counted as plain files, even when the program has a noun for its
         // companions.
         w.removed = {u"TrackFile_2"};
       },
       true,
       "Changed: other data of the project; 1 track file changed (TrackFile_3); 1 file removed (TrackFile_2)."},
      {"removals only", [](Work& w) { w.removed = {u"a.png", u"b.png"}; }, false,
       "Changed: 2 files removed (a.png, b.png)."},
      {"staged entries",
       [](Work& w) {
         // Here the lists are changed first, then added, unlike the records above, which begin
         // with added.
         w.entries = {{u"icon", u"icons", {u"flag.png"}, {u"home.png", u"star.png"}},
                      {u"attachment", u"attachments", {}, {u"letter.txt"}}};
       },
       false,
       "Changed: 1 icon changed (flag.png); 2 icons added (home.png, star.png); 1 attachment added (letter.txt)."},
      {"many files name a few and count the rest",
       [](Work& w) {
         w.database = true;
         w.changedCompanions = Numbered(u"TrackFile_", 40);
         // One name over the limit is still counted, not shown: 4 - 3 gives "and 1 more".
         w.removed = Numbered(u"old", 4);
       },
       true,
       "Changed: other data of the project; 40 track files changed (TrackFile_1, TrackFile_2, TrackFile_3 and 37 "
       "more); 4 files removed (old1, old2, old3 and 1 more)."},
      {"as many as are named", [](Work& w) { w.addedCompanions = Numbered(u"T", 3); }, true,
       "Changed: 3 track files added (T1, T2, T3)."},
  };
  const CompanionNoun_S tracks{u"track file", u"track files"};
  for (const Case& c : cases) {
    Work work;
    c.fill(work);
    // A default noun makes the text fall back to "folder beside the project".
    EXPECT_EQ(utToUtf8(DescribeUnsavedWork(work, c.trackFiles ? tracks : CompanionNoun_S())), c.expected) << c.name;
  }
}

// The words come from the program's table: a program that joins the shared rows and gives one a
// text of its own in the display language shows that text.
TEST(UnsavedWorkText, TakesItsWordsFromTheProgramsTable) {
  // Static storage keeps the rows and the table alive while the table is registered by its
  // address.
  static constexpr utLangStringRow_S kOwn[] = {{IDS_WS_ADDED_COUNT, u"%d %s added (%s)", u"\u65b0\u589e %d %s (%s)"}};
  static constexpr auto kRows = JoinStringRows(kOwn, kWorkspaceTextRows);
  static constexpr utLangStringTable_C kTable(kRows);
  UnsavedWork_S work;
  work.records = {{u"route", u"routes", {u"Alps"}, {}, {}}};
  SetProgramStringTable(&kTable);
  SetLangStringLanguage(kLangChineseTaiwan);
  const std::u16string chinese = DescribeUnsavedWork(work);
  SetLangStringLanguage(kLangEnglishUs);
  const std::u16string english = DescribeUnsavedWork(work);
  // Unregisters the table once both texts are built, so later tests don't get its words.
  SetProgramStringTable(nullptr);
  // Only the overridden phrase is Chinese; "Changed:" stays English, and the noun comes straight
  // from the record.
  EXPECT_EQ(chinese, u"Changed: \u65b0\u589e 1 route (\"Alps\").");
  EXPECT_EQ(english, u"Changed: 1 route added (\"Alps\").");
}

}  // namespace
