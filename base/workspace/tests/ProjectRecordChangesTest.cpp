/*
 * Checks CompareProjectRecords, which takes an edited project database and the stored one and
 * sorts their differences into added, changed and removed names for each noun, plus a flag for
 * other data. The tests build a small trip with MakeStored, copy the file, edit the copy and
 * compare the two files on disk, so an edit has to be saved before it can be seen. Later tests
 * also pass changed folders, which can mark a route as changed although the two project databases
 * hold the same rows. The noun list decides which records get a name and in which order the
 * results come.
 */
#include "ProjectRecordChanges.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkLineOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkTypeDef.h"
#include "vrkValueDef.h"
#include "vrkWayPointOps.h"

namespace {

namespace fs = std::filesystem;

// A route given this name counts as removed: the case that renames Ridge to it expects "routes:
// -Ridge", not a change. Only the Line noun carries it.
constexpr const char16_t* kGone = u"___gone___";

// The order matters, because tests read the results by index: 0 placemarks, 1 routes, 2 photos.
// The 5 of the FileD noun is the number MakeStored passes when it creates p1.jpg. The tests that
// need folderValue or lineValue set them on a copy of this list.
const std::vector<RecordNoun_S> kNouns = {
    {u"POI", u"Place Mark", -1, u"placemark", u"placemarks", {}, {}, {}},
    {u"Line", {}, -1, u"route", u"routes", kGone, {}, {}},
    {u"FileD", {}, 5, u"photo", u"photos", {}, {}, {}},
};

// The first live record of the table with that name.
template <typename R>
R* Named(vrkProject_C& project, uint8_t table, const char16_t* name) {
  // The walk also meets records already marked deleted, hence the check. The cast is unchecked, so
  // R has to be the class kept in that table.
  for (vrkObj_C* record = project.GetStore()->GetFirst(table); record; record = project.GetStore()->GetNext(record)) {
    R* typed = static_cast<R*>(record);
    if (!record->IsDeleted() && typed->name && std::u16string(typed->name) == name) return typed;
  }
  // Null when no live record has the name; the edits below pass the result straight on, so they
  // must use names that MakeStored created.
  return nullptr;
}

vrkType_C* TypeNamed(vrkProject_C& project, const char16_t* name) {
  return Named<vrkType_C>(project, kVrkTypeD, name);
}

// ASSERT_NE returns from this helper only. After a failure the caller carries on, with the test
// already marked as failed.
void AddPoint(vrkProject_C& project, vrkLine_C* line, double lon) {
  ASSERT_NE(InsertWayPointAfter(&project, line, duPoint_C(0, 0), duCoordinate_C(lon, 47.0, 500.0), nullptr, nullptr, 0,
                                false, vrkMeasures_S()),
            nullptr);
}

// A stored trip of two placemarks, two routes of two points each and a photo.
void MakeStored(const fs::path& file) {
  // The project lives only inside this function, so callers work with the saved file and not with
  // an open project.
  vrkProject_C project(nullptr);
  ASSERT_TRUE(project.Open(file.u16string().c_str()));
  vrkType_C* mark = CreateTypeDef(&project, u"Place Mark", u"Place Mark", nullptr, nullptr, 9, true);
  vrkType_C* walks = CreateTypeDef(&project, u"Walks", u"Walks", nullptr, nullptr, 11, true);
  ASSERT_NE(mark, nullptr);
  ASSERT_NE(walks, nullptr);
  for (const char16_t* name : {u"Hut", u"Inn"})
    ASSERT_NE(CreatePOI(&project, name, mark, duPoint_C(0, 0), duCoordinate_C(11.0, 47.0, 0.0), nullptr, 0), nullptr);
  // Each route gets points at 11.0 and 11.1; the edits that lengthen Alps add a third at 11.2.
  for (const char16_t* name : {u"Alps", u"Ridge"}) {
    vrkLine_C* line = CreateLine(&project, name, walks, nullptr, nullptr);
    ASSERT_NE(line, nullptr);
    AddPoint(project, line, 11.0);
    AddPoint(project, line, 11.1);
  }
  ASSERT_NE(project.GetStore()->CreateTagD(kVrkFileD, u"p1.jpg", u"/photos/p1.jpg", 5, u""), nullptr);
  ASSERT_TRUE(project.Save());
}

// A copy of the stored file under the name, edited and saved.
void EditedCopy(const fs::path& stored, const fs::path& copy, const std::function<void(vrkProject_C&)>& edit) {
  // Without options copy_file throws if the target exists, so each copy needs its own file name.
  fs::copy_file(stored, copy);
  vrkProject_C project(nullptr);
  ASSERT_TRUE(project.Open(copy.u16string().c_str()));
  // A failed ASSERT inside the edit leaves only the lambda; the save below still runs.
  edit(project);
  ASSERT_TRUE(project.Save());
}

class ProjectRecordChangesTest : public testsupport::TempDirTest {};

// Each edit of a copy of the stored trip is named by its record and noun; what no noun names is
// told as other data.
TEST_F(ProjectRecordChangesTest, EachEditIsNamedByItsRecord) {
  using Edit = std::function<void(vrkProject_C&)>;
  struct Case {
    const char* name;
    Edit edit;
    const char* expected;  // "<noun>: +added ~changed -removed" per noun with a change
    bool other;
  };
  // A rename is one change under the new name, not a removal and an addition. Added points do not
  // count as other data: they belong to their route, so Lake with its point gives just "routes:
  // +Lake".
  const Case cases[] = {
      {"no edit", [](vrkProject_C&) {}, "", false},
      {"a new route",
       [](vrkProject_C& p) {
         vrkLine_C* line = CreateLine(&p, u"Lake", TypeNamed(p, u"Walks"), nullptr, nullptr);
         ASSERT_NE(line, nullptr);
         AddPoint(p, line, 12.0);
       },
       "routes: +Lake", false},
      {"a renamed placemark",
       [](vrkProject_C& p) { ASSERT_TRUE(vrkPOI::SetName(Named<vrkPOI_C>(p, kVrkPOI, u"Hut"), u"Hut & <Inn>")); },
       "placemarks: ~Hut & <Inn>", false},
      {"a deleted placemark", [](vrkProject_C& p) { ASSERT_TRUE(DeletePOI(Named<vrkPOI_C>(p, kVrkPOI, u"Inn"))); },
       "placemarks: -Inn", false},
      {"a point added to a route",
       [](vrkProject_C& p) { AddPoint(p, Named<vrkLine_C>(p, kVrkLine, u"Alps"), 11.2); }, "routes: ~Alps", false},
      {"a route deleted by its name",
       [](vrkProject_C& p) { ASSERT_TRUE(vrkLine::SetName(Named<vrkLine_C>(p, kVrkLine, u"Ridge"), kGone)); },
       "routes: -Ridge", false},
      {"a deleted route", [](vrkProject_C& p) { ASSERT_TRUE(DeleteLine(Named<vrkLine_C>(p, kVrkLine, u"Alps"), false)); },
       "routes: -Alps", false},
      {"a new photo",
       [](vrkProject_C& p) {
         ASSERT_NE(p.GetStore()->CreateTagD(kVrkFileD, u"p2.jpg", u"/photos/p2.jpg", 5, u""), nullptr);
       },
       "photos: +p2.jpg", false},
      {"a new type only", [](vrkProject_C& p) { ASSERT_NE(CreateTypeDef(&p, u"Rides", u"Rides", nullptr, nullptr, 11, true), nullptr); },
       "", true},
      {"a placemark of a type no noun names",
       [](vrkProject_C& p) {
         // The new type alone already counts as other data, as the case above shows. What this
         // case adds is that Tower must not appear under placemarks, whose noun asks for the type
         // "Place Mark".
         vrkType_C* other = CreateTypeDef(&p, u"Sights", u"Sights", nullptr, nullptr, 9, true);
         ASSERT_NE(CreatePOI(&p, u"Tower", other, duPoint_C(0, 0), duCoordinate_C(11.0, 47.0, 0.0), nullptr, 0), nullptr);
       },
       "", true},
  };
  const fs::path stored = tempPath() / "stored.poi";
  MakeStored(stored);
  for (const Case& c : cases) {
    // The case name becomes the file name, so names must be unique in the table and valid in a
    // path.
    const fs::path copy = tempPath() / (std::string(c.name) + ".poi");
    SCOPED_TRACE(c.name);
    EditedCopy(stored, copy, c.edit);
    // The edited copy goes first and the stored file second; swapped, additions would be told as
    // removals.
    const std::optional<ProjectRecordChanges_S> changes = CompareProjectRecords(copy, stored, kNouns);
    ASSERT_TRUE(changes) << c.name;
    std::string text;
    // A noun without changes must be absent from the list: if it were there, it would add a bare
    // "routes:" and the cases that expect an empty text would fail.
    for (const RecordChanges_S& each : changes->named) {
      text += (text.empty() ? "" : "; ") + utToUtf8(each.many) + ":";
      // Only the first element spells out std::pair; the list takes its type from it and the other
      // braces convert to that. For a new Lake the loop appends " +Lake" to "routes:".
      for (const auto& [mark, names] : {std::pair{"+", &each.added}, {"~", &each.changed}, {"-", &each.removed}})
        for (const std::u16string& name : *names) text += std::string(" ") + mark + utToUtf8(name);
    }
    EXPECT_EQ(text, c.expected) << c.name;
    EXPECT_EQ(changes->other, c.other) << c.name;
  }
}

// A trip that lost its stored database takes every record of the copy as added; a file that is no
// database is not compared.
TEST_F(ProjectRecordChangesTest, AMissingStoredDatabaseIsEmptyAndAnUnreadableOneIsNotCompared) {
  const fs::path copy = tempPath() / "copy.poi";
  MakeStored(copy);
  const std::optional<ProjectRecordChanges_S> all = CompareProjectRecords(copy, tempPath() / "absent.poi", kNouns);
  ASSERT_TRUE(all);
  // All three nouns have additions here, so each index below matches its place in kNouns.
  ASSERT_EQ(all->named.size(), 3u);
  EXPECT_EQ(all->named[0].added, (std::vector<std::u16string>{u"Hut", u"Inn"}));
  EXPECT_EQ(all->named[1].added, (std::vector<std::u16string>{u"Alps", u"Ridge"}));
  EXPECT_EQ(all->named[2].added, (std::vector<std::u16string>{u"p1.jpg"}));

  const fs::path junk = tempPath() / "junk.poi";
  // The temporary stream is destroyed at the end of this statement, which writes out and closes
  // the file before it is compared. An SQLite file starts with a fixed header text, which 8192
  // equal bytes cannot contain.
  std::ofstream(junk, std::ios::binary) << std::string(8192, '\x5a');
  // Tried on both sides: an unreadable stored file must give no result at all, unlike a missing
  // one, which counts as empty.
  EXPECT_FALSE(CompareProjectRecords(junk, copy, kNouns));
  EXPECT_FALSE(CompareProjectRecords(copy, junk, kNouns));
}

// A record whose folder beside the project changed (a track file, named by the record's value)
// is changed, though its own rows are not.
TEST_F(ProjectRecordChangesTest, ARecordWhoseFolderChangedIsChanged) {
  const fs::path stored = tempPath() / "stored.poi";
  MakeStored(stored);
  {
    vrkProject_C project(nullptr);
    ASSERT_TRUE(project.Open(stored.u16string().c_str()));
    vrkValD_C* field = CreateValueDef(&project, u"FieldTrackFile", TypeNamed(project, u"Walks"), 0, nullptr, true);
    ASSERT_NE(field, nullptr);
    for (const auto& [line, folder] : {std::pair{u"Alps", u"TrackFile_1"}, {u"Ridge", u"TrackFile_2"}})
      ASSERT_NE(SetObjectValue(&project, folder, Named<vrkLine_C>(project, kVrkLine, line), field), nullptr);
    ASSERT_TRUE(project.Save());
  }
  const fs::path copy = tempPath() / "copy.poi";
  // Copied after the values were saved, so both databases hold the same rows and a reported change
  // can come only from the folder list.
  fs::copy_file(stored, copy);
  std::vector<RecordNoun_S> nouns = kNouns;
  nouns[1].folderValue = u"FieldTrackFile";
  // Ridge names TrackFile_2. No record names TrackFile_9, which must neither add a name nor set
  // the other flag. The empty paths give no databases to look into, so the folder's name alone
  // decides.
  const std::vector<ChangedFolder_S> folders = {{u"TrackFile_2", {}, {}}, {u"TrackFile_9", {}, {}}};
  const std::optional<ProjectRecordChanges_S> changes = CompareProjectRecords(copy, stored, nouns, folders);
  ASSERT_TRUE(changes);
  ASSERT_EQ(changes->named.size(), 1u);
  EXPECT_EQ(changes->named[0].changed, std::vector<std::u16string>{u"Ridge"});
  EXPECT_FALSE(changes->other);
  const std::optional<ProjectRecordChanges_S> none = CompareProjectRecords(copy, stored, kNouns, folders);
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->named.empty()) << "without the field, folders name no record";
}

}  // namespace

namespace {

// An edit in a folder shared by several records (a track file of many activities) changes only the
// records whose own line in the folder's database differs.
TEST_F(ProjectRecordChangesTest, AChangedFolderChangesOnlyTheRecordsWhoseLineThereDiffers) {
  const fs::path stored = tempPath() / "stored.poi";
  MakeStored(stored);
  {
    vrkProject_C project(nullptr);
    ASSERT_TRUE(project.Open(stored.u16string().c_str()));
    vrkType_C* walks = TypeNamed(project, u"Walks");
    vrkValD_C* folderField = CreateValueDef(&project, u"FieldTrackFile", walks, 0, nullptr, true);
    vrkValD_C* lineField = CreateValueDef(&project, u"FieldTrackName", walks, 0, nullptr, true);
    ASSERT_NE(folderField, nullptr);
    ASSERT_NE(lineField, nullptr);
    // Both routes share one folder, and each stores its own name as the line to look for there.
    for (const char16_t* line : {u"Alps", u"Ridge"}) {
      vrkLine_C* record = Named<vrkLine_C>(project, kVrkLine, line);
      ASSERT_NE(SetObjectValue(&project, u"TrackFile_1", record, folderField), nullptr);
      ASSERT_NE(SetObjectValue(&project, line, record, lineField), nullptr);
    }
    ASSERT_TRUE(project.Save());
  }
  const fs::path copy = tempPath() / "copy.poi";
  fs::copy_file(stored, copy);
  // The folder's database holds a line of each name.
  const fs::path folderStored = tempPath() / "folder-stored.poi";
  // The same trip serves as the folder's database because its routes, Alps and Ridge, are the very
  // names stored in FieldTrackName.
  MakeStored(folderStored);
  std::vector<RecordNoun_S> nouns = kNouns;
  nouns[1].folderValue = u"FieldTrackFile";
  nouns[1].lineValue = u"FieldTrackName";
  struct Case {
    const char* name;
    std::function<void(vrkProject_C&)> edit;
    std::vector<std::u16string> changed;
  };
  // Lake is added to the folder's database, but no record has it as its line value, so nothing is
  // changed. Saving again without an edit must not count either, although the folder is listed as
  // changed.
  const Case cases[] = {
      {"a point added to one line", [](vrkProject_C& p) { AddPoint(p, Named<vrkLine_C>(p, kVrkLine, u"Alps"), 11.2); },
       {u"Alps"}},
      {"one line deleted", [](vrkProject_C& p) { ASSERT_TRUE(DeleteLine(Named<vrkLine_C>(p, kVrkLine, u"Ridge"), false)); },
       {u"Ridge"}},
      {"a line added", [](vrkProject_C& p) { ASSERT_NE(CreateLine(&p, u"Lake", TypeNamed(p, u"Walks"), nullptr, nullptr), nullptr); },
       {}},
      {"saved again, no line changed", [](vrkProject_C&) {}, {}},
  };
  for (const Case& c : cases) {
    const fs::path folderCopy = tempPath() / (std::string(c.name) + ".poi");
    SCOPED_TRACE(c.name);
    EditedCopy(folderStored, folderCopy, c.edit);
    // The folder's entry holds its name, then the edited database, then the stored one, the same
    // order as the arguments of CompareProjectRecords.
    const std::vector<ChangedFolder_S> folders = {{u"TrackFile_1", folderCopy, folderStored}};
    const std::optional<ProjectRecordChanges_S> changes = CompareProjectRecords(copy, stored, nouns, folders);
    ASSERT_TRUE(changes) << c.name;
    std::vector<std::u16string> changed;
    // Names of all nouns go into one list, so a change wrongly told under another noun would fail
    // the check too.
    for (const RecordChanges_S& each : changes->named) changed.insert(changed.end(), each.changed.begin(), each.changed.end());
    EXPECT_EQ(changed, c.changed) << c.name;
  }
  // A folder whose database cannot be compared changes every record that names it.
  const std::vector<ChangedFolder_S> unreadable = {{u"TrackFile_1", tempPath() / "absent.poi", folderStored}};
  // The project files are still equal here; with no line comparison to narrow it down, both routes
  // that name TrackFile_1 are reported.
  const std::optional<ProjectRecordChanges_S> all = CompareProjectRecords(copy, stored, nouns, unreadable);
  ASSERT_TRUE(all);
  ASSERT_EQ(all->named.size(), 1u);
  EXPECT_EQ(all->named[0].changed, (std::vector<std::u16string>{u"Alps", u"Ridge"}));
}

}  // namespace
