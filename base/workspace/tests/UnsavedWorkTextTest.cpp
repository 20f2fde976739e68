#include "UnsavedWorkText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "utUtf8Text.h"

namespace {

std::vector<std::u16string> Numbered(const char16_t* stem, int count) {
  std::vector<std::u16string> names;
  for (int i = 1; i <= count; ++i) names.push_back(stem + utFromUtf8(std::to_string(i)));
  return names;
}

TEST(UnsavedWorkText, SaysWhatTheWorkChangesInOneBoundedLine) {
  using Work = UnsavedWork_S;
  struct Case {
    const char* name;
    void (*fill)(Work&);
    bool trackFiles;  // the program names its companions "track files"
    const char* expected;
  };
  const Case cases[] = {
      {"nothing", [](Work&) {}, false, ""},
      {"database only", [](Work& w) { w.database = true; }, false, "Changed: the project's database."},
      {"database and its description",
       [](Work& w) {
         w.database = true;
         w.projectFiles = {u"oxuser.oxx"};
       },
       false, "Changed: the project's database; 1 other project file (oxuser.oxx)."},
      {"project files only", [](Work& w) { w.projectFiles = {u"oxuser.log", u"oxuser.oxx"}; }, false,
       "Changed: 2 project files (oxuser.log, oxuser.oxx)."},
      {"track files changed and added",
       [](Work& w) {
         w.database = true;
         w.changedCompanions = {u"TrackFile_3", u"TrackFile_4"};
         w.addedCompanions = {u"TrackFile_9"};
       },
       true,
       "Changed: the project's database; 2 track files (TrackFile_3, TrackFile_4) changed; 1 track file "
       "(TrackFile_9) added."},
      {"companions without a noun of the program's", [](Work& w) { w.changedCompanions = {u"Extra"}; }, false,
       "Changed: 1 folder beside the project (Extra) changed."},
      {"removals",
       [](Work& w) {
         w.database = true;
         w.changedCompanions = {u"TrackFile_3"};
         w.removed = {u"TrackFile_2"};
       },
       true, "Changed: the project's database; 1 track file (TrackFile_3) changed; 1 removed (TrackFile_2)."},
      {"removals only", [](Work& w) { w.removed = {u"a.png", u"b.png"}; }, false,
       "Changed: 2 removed (a.png, b.png)."},
      {"staged entries",
       [](Work& w) {
         w.entries = {{u"icon", u"icons", {u"flag.png"}, {u"home.png", u"star.png"}},
                      {u"attachment", u"attachments", {}, {u"letter.txt"}}};
       },
       false,
       "Changed: 1 icon (flag.png) changed; 2 icons (home.png, star.png) added; 1 attachment (letter.txt) added."},
      {"many files name a few and count the rest",
       [](Work& w) {
         w.database = true;
         w.changedCompanions = Numbered(u"TrackFile_", 40);
         w.removed = Numbered(u"old", 4);
       },
       true,
       "Changed: the project's database; 40 track files (TrackFile_1, TrackFile_2, TrackFile_3 and 37 more) "
       "changed; 4 removed (old1, old2, old3 and 1 more)."},
      {"as many as are named", [](Work& w) { w.addedCompanions = Numbered(u"T", 3); }, true,
       "Changed: 3 track files (T1, T2, T3) added."},
  };
  const CompanionNoun_S tracks{u"track file", u"track files"};
  for (const Case& c : cases) {
    Work work;
    c.fill(work);
    EXPECT_EQ(utToUtf8(DescribeUnsavedWork(work, c.trackFiles ? tracks : CompanionNoun_S())), c.expected) << c.name;
  }
}

}  // namespace
