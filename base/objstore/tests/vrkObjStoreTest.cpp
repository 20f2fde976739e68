/*
 * Exercises the object store against real SQLite files in a temporary directory and checks the
 * outcome from two sides: the records held in memory, and the rows that a separate reader finds in
 * the file. The usual path is to open a store, create, change or delete records, commit, and then
 * either query the file or close and reopen it to see what loading brings back. A commit has to
 * come before a query on the file, because the reader sees committed state only. Where a test
 * alters the file by hand, it does so through a raw SQLite connection while no store holds the
 * file open, and then opens it again. The fixture supplies the file paths and one sample position
 * used for most records.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "SqlQuery.h"
#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"

namespace {

using testsupport::Query;

// The fixture passes itself to Open as the store's owner, which is why NewFileHasSummaryAndTables
// can compare GetOwner with this.
class vrkObjStoreTest : public testsupport::TempDirTest {
 protected:
  std::u16string PathOf(const std::string& name) const { return utFromUtf8((tempPath() / name).string()); }
  // The default name lets a test close a store and reopen the same file with two identical calls;
  // tests that need several files at once pass their own names.
  bool OpenStore(vrkObjStore_C& store, const std::string& name = "p.db") {
    // The text is held in a member so that the pointer given to Open is still valid after this
    // helper returns.
    path_ = PathOf(name);
    return store.Open(kVrkObjectTypes, path_.c_str(), this);
  }
  std::filesystem::path File(const std::string& name = "p.db") const { return tempPath() / name; }

  std::u16string path_;
  // The components differ from one another, and y is negative, so swapped or sign-stripped values
  // show up. The coordinate's numbers are exactly representable in binary, so the tests can
  // compare doubles with EXPECT_EQ after a round trip.
  const duPoint_C pixel_{12, -7};
  const duCoordinate_C coord_{8.5, 47.25, 410.0};
};

TEST_F(vrkObjStoreTest, NewFileHasSummaryAndTables) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  EXPECT_EQ(store.GetOwner(), this);
  EXPECT_TRUE(store.Commit());
  // Joining the columns into one text gives one string per summary row. IFNULL is needed because
  // in SQLite joining with NULL makes the whole result NULL.
  const auto rows =
      Query(File(),
            "SELECT fUserType || ',' || fDBType || ',' || fObjNo || ',' || fObjFreeNo || ',' || "
            "IFNULL(fTypeName, 'NULL') FROM OX_VRKLib");
  // One row for each user type from 0 to 19, so the row index equals the type number as long as
  // rows come back in that order.
  ASSERT_EQ(rows.size(), 20u);
  // Row 0 belongs to no kind of record: its type name is NULL and its fDBType holds the file's
  // format number. BadFilesAreRefusedAndLeftUnchanged raises this 16 to 17 and expects the file to
  // be refused as newer.
  EXPECT_EQ(rows[0], "0,16,0,0,NULL");
  EXPECT_EQ(rows[1], "1,1,0,0,TypeD");
  EXPECT_EQ(rows[12], "12,16,0,0,Map");
  EXPECT_EQ(rows[19], "19,4,0,0,VSTag");
  // Column layouts as created, for two kinds.
  const auto poi = Query(File(), "SELECT name || ' ' || type FROM pragma_table_info('POI')");
  const std::vector<std::string> poiColumns = {
      "fID INT",           "fZero INT",        "fName VARCHAR(128)", "fTypeID INT",      "fMapID INT",
      "fLongitude DOUBLE", "fLatitude DOUBLE", "fRealLong DOUBLE",   "fRealLati DOUBLE", "fAltitude DOUBLE"};
  EXPECT_EQ(poi, poiColumns);
  const auto cp = Query(File(), "SELECT name FROM pragma_table_info('CP')");
  ASSERT_EQ(cp.size(), 8u);
  // The name is the last column here but the third in POI, so column positions cannot be carried
  // over from one table to another.
  EXPECT_EQ(cp[7], "fName");
  // The summary table plus one table for each of the user types 1 to 19 makes 20.
  EXPECT_EQ(Query(File(), "SELECT COUNT(*) FROM sqlite_master WHERE type='table'").at(0), "20");
}

TEST_F(vrkObjStoreTest, RecordsSurviveReload) {
  {
    // The inner scope ends this store's life before the raw connection below edits the file and
    // before a second store loads it.
    vrkObjStore_C store;
    ASSERT_TRUE(OpenStore(store));
    vrkType_C* type = store.CreateType(kVrkTypeD, u"Cafés", u"cup.png", nullptr, 9);
    ASSERT_NE(type, nullptr);
    vrkPOI_C* poi = store.CreatePOI(kVrkPOI, u"O'Brien's", pixel_, coord_, type, nullptr, 128);
    ASSERT_NE(poi, nullptr);
    EXPECT_EQ(poi->GetID(), 1);
    // Record 2 has no name and record 3 has an empty one. The two must stay different in the file,
    // NULL against an empty text, and come back as a null pointer and a pointer to a terminator.
    EXPECT_NE(store.CreatePOI(kVrkPOI, nullptr, duPoint_C(-13, 0), coord_, type, nullptr, 0), nullptr);
    EXPECT_NE(store.CreatePOI(kVrkPOI, u"", pixel_, coord_, type, nullptr, 0), nullptr);
    vrkMap_C* map = store.CreateMap(kVrkMap, u"GLOBAL", nullptr, nullptr, 1);
    ASSERT_NE(map, nullptr);
    // The largest 16-bit value: reading the column back through a signed 16-bit type would give -1
    // instead.
    map->SetField(map->gridSize, uint16_t{65535}, true);
    // The low time word has all bits set, so it survives only if the value is carried unsigned or
    // in a wider integer on the way to the file and back.
    EXPECT_NE(store.CreateGPSLog(kVrkGPSLog, 0x01D9ABCDu, 0xFFFFFFFFu, 3.5, 0.1, -0.2, 9.81), nullptr);
    // The style type 300 does not fit in a byte and the fill colour has its top bit set, so a
    // column handled too narrowly or with a sign would change the value. The pattern name is left
    // null.
    EXPECT_NE(store.CreateVStyle(kVrkVStyle, u"red", 2, 300, 1, 2, 3, 0xFF0000FFu, 0, 0, 10, u"Sans", nullptr,
                                 u"i"),
              nullptr);
    ASSERT_TRUE(store.Commit());
  }
  // A stored pixel of 12.9 reads back as 12, -12.9 as -12.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
  // The pixel x is stored in fLongitude, a DOUBLE column, so a file can hold fractions. Record 2
  // was created with -13, so the later check for -12 proves both that this update took effect and
  // that loading cuts towards zero; rounding or flooring -12.9 would give -13.
  ASSERT_EQ(
      sqlite3_exec(raw,
                   "UPDATE POI SET fLongitude=12.9 WHERE fID=1; UPDATE POI SET fLongitude=-12.9 WHERE fID=2;",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(raw);

  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store)) << utToUtf8(store.GetMessage());
  auto* type = static_cast<vrkType_C*>(store.Find(kVrkTypeD, 1));
  ASSERT_NE(type, nullptr);
  // Compares addresses, not characters: a loaded name must be the very pointer that the store's
  // text pool returns for the same text.
  EXPECT_EQ(type->name, store.PoolString(u"Cafés"));
  EXPECT_EQ(type->GetUserFlag(), 9);
  auto* poi = static_cast<vrkPOI_C*>(store.Find(kVrkPOI, 1));
  ASSERT_NE(poi, nullptr);
  EXPECT_EQ(std::u16string(poi->name), u"O'Brien's");
  EXPECT_EQ(poi->x, 12);
  EXPECT_EQ(poi->y, -7);
  EXPECT_EQ(poi->lon, 8.5);
  EXPECT_EQ(poi->alt, 410.0);
  EXPECT_EQ(poi->typeId, 1);
  EXPECT_EQ(poi->GetUserFlag(), 0);  // kept in memory only for POIs
  auto* noName = static_cast<vrkPOI_C*>(store.Find(kVrkPOI, 2));
  auto* empty = static_cast<vrkPOI_C*>(store.Find(kVrkPOI, 3));
  // A NULL column loads as a null pointer, so code that reads a name must be ready for null as
  // well as for an empty text.
  EXPECT_EQ(noName->name, nullptr);
  EXPECT_EQ(noName->x, -12);
  ASSERT_NE(empty->name, nullptr);
  EXPECT_EQ(empty->name[0], u'\0');
  EXPECT_EQ(static_cast<vrkMap_C*>(store.Find(kVrkMap, 1))->gridSize, 65535);
  auto* log = static_cast<vrkGPSLog_C*>(store.Find(kVrkGPSLog, 1));
  EXPECT_EQ(log->timeHigh, 0x01D9ABCDu);
  EXPECT_EQ(log->timeLow, 0xFFFFFFFFu);
  EXPECT_EQ(log->accelZ, 9.81);
  auto* style = static_cast<vrkVStyle_C*>(store.Find(kVrkVStyle, 1));
  EXPECT_EQ(style->styleType, 300);
  EXPECT_EQ(style->fillColor, 0xFF0000FFu);
  EXPECT_EQ(style->patternName, nullptr);
  // Texts compare by pointer only against this store's pool.
  const char16_t foreign[] = u"Cafés";
  EXPECT_NE(type->name, foreign);
}

TEST_F(vrkObjStoreTest, FindAndIterate) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  EXPECT_EQ(store.GetFirst(kVrkPOI), nullptr);
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(store.CreatePOI(kVrkPOI, u"p", pixel_, coord_, nullptr, nullptr, 0), nullptr);
  // Identifiers run from 1, so 0 and one past the last give null, as does an unknown type code,
  // rather than an access outside the table.
  EXPECT_EQ(store.Find(kVrkPOI, 0), nullptr);
  EXPECT_EQ(store.Find(kVrkPOI, 4), nullptr);
  EXPECT_EQ(store.Find(99, 1), nullptr);
  // Deleting only marks the record: Find still returns it with IsDeleted set, while GetFirst steps
  // over it to record 2. Callers of Find must check the mark themselves.
  store.Delete(store.Find(kVrkPOI, 1), false);
  EXPECT_TRUE(store.Find(kVrkPOI, 1)->IsDeleted());
  EXPECT_EQ(store.GetFirst(kVrkPOI)->GetID(), 2);
  EXPECT_EQ(store.GetNext(store.Find(kVrkPOI, 3)), nullptr);
  store.Delete(store.Find(kVrkPOI, 2), false);
  store.Delete(store.Find(kVrkPOI, 3), false);
  EXPECT_EQ(store.GetFirst(kVrkPOI), nullptr);
  utList_C<vrkPOI_C*> list;
  // With the three records deleted but still in the table, the count returned is 0, so GetAll
  // leaves deleted records out as the iteration does.
  EXPECT_EQ(store.GetAll(kVrkPOI, list), 0);
}

TEST_F(vrkObjStoreTest, DeletedIdentifiersAreReusedLastInFirstOut) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  for (int i = 0; i < 6; ++i) ASSERT_NE(store.CreateMap(kVrkMap, u"m", nullptr, nullptr, 0), nullptr);
  // The order of these two deletions is what is tested: 3 goes first and 5 second, so the next
  // creations take 5, then 3. With no free identifier left, the third takes 7, one past the six
  // made.
  store.Delete(store.Find(kVrkMap, 3), false);
  store.Delete(store.Find(kVrkMap, 5), false);
  ASSERT_TRUE(store.Commit());
  // A deleted row inside the table stays in the file with fZero set to 1 and its name cleared,
  // which reads as the joined text 1NULL.
  EXPECT_EQ(Query(File(), "SELECT fZero || IFNULL(fName, 'NULL') FROM Map WHERE fID=3").at(0), "1NULL");
  EXPECT_EQ(store.CreateMap(kVrkMap, u"a", nullptr, nullptr, 0)->GetID(), 5);
  EXPECT_EQ(store.CreateMap(kVrkMap, u"b", nullptr, nullptr, 0)->GetID(), 3);
  EXPECT_EQ(store.CreateMap(kVrkMap, u"c", nullptr, nullptr, 0)->GetID(), 7);
  // After a reload, deleted rows 2 and 4 are handed out from the highest down.
  store.Delete(store.Find(kVrkMap, 2), false);
  store.Delete(store.Find(kVrkMap, 4), false);
  ASSERT_TRUE(store.Commit());
  store.Close();
  ASSERT_TRUE(OpenStore(store));
  EXPECT_EQ(store.CreateMap(kVrkMap, u"d", nullptr, nullptr, 0)->GetID(), 4);
  EXPECT_EQ(store.CreateMap(kVrkMap, u"e", nullptr, nullptr, 0)->GetID(), 2);
  EXPECT_EQ(store.CreateMap(kVrkMap, u"f", nullptr, nullptr, 0)->GetID(), 8);
}

// Rows written many to a statement, and the statement used again: a missing text is NULL in its
// row, whatever the row before it held.
TEST_F(vrkObjStoreTest, MissingTextsOfRowsWrittenTogetherStayNull) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  // Of the identifiers 1 to 200, those divisible by 3 run from 3 to 198, which makes 66, the same
  // as the integer division 200 / 3.
  constexpr int32_t kMade = 200;
  for (int32_t id = 1; id <= kMade; ++id)
    ASSERT_NE(store.CreatePOI(kVrkPOI, id % 3 == 0 ? nullptr : u"named", pixel_, coord_, nullptr, nullptr, 0),
              nullptr);
  ASSERT_TRUE(store.Commit());
  // Two counts are needed: the first shows that 66 names are NULL, the second that those 66 sit in
  // the rows made without a name. A text carried over from the row before would lower the first, a
  // shift between rows the second.
  EXPECT_EQ(Query(File(), "SELECT COUNT(*) FROM POI WHERE fName IS NULL").at(0), std::to_string(kMade / 3));
  EXPECT_EQ(Query(File(), "SELECT COUNT(*) FROM POI WHERE fName IS NULL AND fID % 3 = 0").at(0),
            std::to_string(kMade / 3));
}

// Bytes of the file's pages that hold data, free pages left out.
int64_t UsedBytes(const std::filesystem::path& file) {
  const auto number = [&](const char* pragma) { return std::stoll(Query(file, pragma).at(0)); };
  // SQLite puts emptied pages on a free list and keeps them in the file, so the file's size alone
  // would not show that rows were removed. With 10 pages of 4096 bytes and 2 of them free, the
  // result is 32768.
  return (number("PRAGMA page_count") - number("PRAGMA freelist_count")) * number("PRAGMA page_size");
}

TEST_F(vrkObjStoreTest, RemovedRecordsAtTheEndLeaveNoRows) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  const int64_t empty = UsedBytes(File());
  // 100 records kept among the first 397, the other 19,900 removed; the last rows still wait in
  // the queue when they are removed.
  constexpr int32_t kMade = 20000, kLastKept = 397;
  for (int32_t id = 1; id <= kMade; ++id) {
    const std::u16string name = utFromUtf8("poi " + std::to_string(id));
    ASSERT_EQ(store.CreatePOI(kVrkPOI, name.c_str(), pixel_, coord_, nullptr, nullptr, 0)->GetID(), id);
    // Committing half way puts the first 10,000 rows in the file, so the deletions below have to
    // deal with rows already written as well as with rows made since.
    if (id == kMade / 2) {
      ASSERT_TRUE(store.Commit());
    }
  }
  // Kept are 1, 5, 9 and so on to 397, which is (397 - 1) / 4 + 1 = 100 records. Everything after
  // 397 forms the unbroken tail of removed records whose rows must go.
  for (int32_t id = 1; id <= kMade; ++id)
    if (id > kLastKept || id % 4 != 1) store.Delete(store.Find(kVrkPOI, id), false);
  ASSERT_TRUE(store.Commit());
  // As an older build reads the file: the summary counts the rows, which run from 1 on.
  EXPECT_EQ(Query(File(), "SELECT fObjNo || ',' || fObjFreeNo FROM OX_VRKLib WHERE fTypeName='POI'").at(0),
            "397,297");
  EXPECT_EQ(Query(File(), "SELECT COUNT(*) || ',' || MAX(fID) FROM POI").at(0), "397,397");
  // An upper bound for one small row, not an exact size. With 397 rows it allows 25,408 bytes plus
  // 4096 of slack over the new file, far less than 20,000 rows would take.
  constexpr int64_t kRowBytes = 64;
  EXPECT_LE(UsedBytes(File()), empty + kLastKept * kRowBytes + 4096);
  store.Close();

  ASSERT_TRUE(OpenStore(store));
  for (int32_t id = 1; id <= kLastKept; ++id) {
    const auto* poi = static_cast<const vrkPOI_C*>(store.Find(kVrkPOI, id));
    ASSERT_NE(poi, nullptr) << id;
    ASSERT_EQ(poi->IsDeleted(), id % 4 != 1) << id;
    if (!poi->IsDeleted()) {
      EXPECT_EQ(utToUtf8(poi->name), "poi " + std::to_string(id));
    }
  }
  EXPECT_EQ(store.Find(kVrkPOI, kLastKept + 1), nullptr);
  // Removed rows inside the table are reused from the highest down; then new rows follow the last.
  EXPECT_EQ(store.CreatePOI(kVrkPOI, u"a", pixel_, coord_, nullptr, nullptr, 0)->GetID(), kLastKept - 1);
  // Uses up the other 296 of the 297 free identifiers, so that the next record has to be appended
  // as 398.
  for (int32_t n = 1; n < 297; ++n)
    ASSERT_NE(store.CreatePOI(kVrkPOI, u"b", pixel_, coord_, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(store.CreatePOI(kVrkPOI, u"c", pixel_, coord_, nullptr, nullptr, 0)->GetID(), kLastKept + 1);
}

TEST_F(vrkObjStoreTest, RemovedRecordThatALinkStillNamesKeepsItsRow) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  vrkTagDef_C* tag = store.CreateTagD(kVrkTagD, u"tag", nullptr, 0, nullptr);
  for (int i = 0; i < 3; ++i)
    ASSERT_NE(store.CreatePOI(kVrkPOI, u"p", pixel_, coord_, nullptr, nullptr, 0), nullptr);
  // The link stores identifier 2 in its own row. That is what sets record 2 apart from record 3,
  // whose row may be dropped from the end of the table.
  ASSERT_NE(store.CreateLink(kVrkNTag, store.Find(kVrkPOI, 2), tag), nullptr);
  // Record 3 goes first, so record 2 is then the last of the table and would be cut off too if
  // only its position counted. Two rows must remain: 1, and the deleted 2.
  store.Delete(store.Find(kVrkPOI, 3), false);
  store.Delete(store.Find(kVrkPOI, 2), false);
  ASSERT_TRUE(store.Commit());
  // The link's row would otherwise name a new record that takes identifier 2.
  EXPECT_EQ(Query(File(), "SELECT COUNT(*) FROM POI").at(0), "2");
  EXPECT_EQ(store.CreatePOI(kVrkPOI, u"new", pixel_, coord_, nullptr, nullptr, 0)->GetID(), 2);
  utList_C<vrkTag_C*> links;
  // The new record 2 must not inherit the link of the old one: deleting the old record took its
  // link out of the lookup.
  EXPECT_EQ(store.GetByLink(links, kVrkNTag, kVrkPOI, 2, 0, 0), 0);
}

TEST_F(vrkObjStoreTest, ReusedIdentifierStartsClean) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  vrkTagDef_C* tag = store.CreateTagD(kVrkTagD, u"tag", nullptr, 0, nullptr);
  vrkPOI_C* old = store.CreatePOI(kVrkPOI, u"old", pixel_, coord_, nullptr, nullptr, 128);
  ASSERT_NE(old, nullptr);
  ASSERT_NE(store.CreatePropInt(kVrkPropInt, old, u"t1", 111, 0), nullptr);
  // The old record gets two properties, a link and a value, so that the checks below cover the
  // different things that hang on a record's identifier.
  ASSERT_NE(store.CreatePropInt(kVrkPropInt, old, u"t2", 222, 0), nullptr);
  ASSERT_NE(store.CreateLink(kVrkNTag, old, tag), nullptr);
  ASSERT_NE(store.CreateVal(kVrkVal, old, tag, u"v"), nullptr);
  store.Delete(old, false);
  ASSERT_TRUE(store.Commit());
  vrkPOI_C* fresh = store.CreatePOI(kVrkPOI, u"new", duPoint_C(1, 1), coord_, nullptr, nullptr, 0);
  // The new record takes over the same memory, not just the same number. A pointer kept to a
  // deleted record therefore comes to point at a different live one.
  ASSERT_EQ(fresh, old);
  EXPECT_EQ(fresh->GetUserFlag(), 0);
  // Both lookups are tried, one for each old property, since either would otherwise answer with a
  // value that belonged to the deleted record.
  EXPECT_EQ(store.FindProperty(kVrkPropInt, fresh, u"t1"), nullptr);
  EXPECT_EQ(store.GetProperty(kVrkPropInt, fresh, u"t2"), nullptr);
  utList_C<vrkTag_C*> links;
  EXPECT_EQ(store.GetByLink(links, kVrkNTag, kVrkPOI, fresh->GetID(), 0, 0), 0);
  EXPECT_EQ(store.GetByLink(links, kVrkVal, kVrkPOI, fresh->GetID(), 0, 0), 0);
  ASSERT_TRUE(store.Commit());
  // Live rows have fZero at 0, so a count of 0 means neither old property would come back as live
  // on the next load.
  EXPECT_EQ(Query(File(), "SELECT COUNT(*) FROM PropInt WHERE fZero=0").at(0), "0");
}

TEST_F(vrkObjStoreTest, FailedInsertGivesTheIdentifierBack) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  ASSERT_NE(store.CreateMap(kVrkMap, u"m", nullptr, nullptr, 0), nullptr);
  // A row that already holds the next identifier makes the insert fail.
  sqlite3* raw = nullptr;
  ASSERT_TRUE(store.Commit());
  // The store is closed after the commit so that the raw connection can write to the file without
  // meeting the store's own transaction.
  store.Close();
  ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
  // The row is added behind the summary's back: OX_VRKLib still counts no lines, so the file
  // opens, the store holds no line, and the next line it makes is given identifier 1, which is
  // already taken.
  ASSERT_EQ(sqlite3_exec(raw, "INSERT INTO Line (fID, fZero) VALUES (1, 0);", nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  ASSERT_TRUE(OpenStore(store)) << utToUtf8(store.GetMessage());
  // The clash must leave no trace: the call returns null, Find does not know identifier 1, and the
  // table's highest identifier is back at 0.
  EXPECT_EQ(store.CreateLine(kVrkLine, u"l", nullptr, nullptr, nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(store.Find(kVrkLine, 1), nullptr);
  EXPECT_EQ(store.GetDB()->GetTable(kVrkLine)->GetHighest(), 0);
  // A property without an owner is refused as well, and it too leaves the highest identifier at 0.
  EXPECT_EQ(store.CreatePropInt(kVrkPropInt, nullptr, u"t1", 1, 0), nullptr);
  EXPECT_EQ(store.GetDB()->GetTable(kVrkPropInt)->GetHighest(), 0);
  ASSERT_TRUE(store.Commit());
  store.Close();
  ASSERT_TRUE(OpenStore(store)) << utToUtf8(store.GetMessage());
  // The commit and reload after the failures show that they did not spoil the summary or the
  // records saved earlier.
  EXPECT_EQ(store.Find(kVrkMap, 1)->GetTypeCode(), kVrkMap);
}

TEST_F(vrkObjStoreTest, SettersFollowTheRule) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  vrkPOI_C* poi = store.CreatePOI(kVrkPOI, u"a", pixel_, coord_, nullptr, nullptr, 0);
  ASSERT_TRUE(poi->SetText(poi->name, u"renamed", true));
  // An equal text at another address. The setter must see that nothing changed, report success and
  // leave the pointer to the pooled text as it is.
  const std::u16string copy = u"renamed";
  const char16_t* before = poi->name;
  EXPECT_TRUE(poi->SetText(poi->name, copy.c_str(), true));
  EXPECT_EQ(poi->name, before);
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(Query(File(), "SELECT fName FROM POI WHERE fID=1").at(0), "renamed");
  // With false as the last argument the field changes in memory only; the separate Save below then
  // sends it to the row, and the commit makes it visible to a reader.
  EXPECT_TRUE(poi->SetField(poi->mapId, 7, false));
  EXPECT_EQ(Query(File(), "SELECT fMapID FROM POI WHERE fID=1").at(0), "0");
  EXPECT_TRUE(poi->Save());
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(Query(File(), "SELECT fMapID FROM POI WHERE fID=1").at(0), "7");
  // A pair is compared whole and saved once; a NaN never equals itself and is written again.
  EXPECT_TRUE(poi->SetPixel(duPoint_C(12, -7), true));
  // Only y differs from the stored pair, so a comparison that looked at x alone would miss the
  // change; 99 must arrive in fLatitude.
  EXPECT_TRUE(poi->SetPixel(duPoint_C(12, 99), true));
  EXPECT_TRUE(poi->SetCoordinate(duCoordinate_C(NAN, 1, 2), true));
  EXPECT_TRUE(poi->SetCoordinate(duCoordinate_C(NAN, 1, 2), true));
  ASSERT_TRUE(store.Commit());
  // SQLite stores a NaN as NULL, which would turn the whole joined text into NULL, so only the two
  // latitude columns are read here.
  EXPECT_EQ(Query(File(), "SELECT fLatitude || ' ' || fRealLati FROM POI WHERE fID=1").at(0), "99.0 1.0");
  // A record without an open store changes the field but cannot save it.
  vrkPOI_C loose{};
  // No store is registered under this number at this point, so the record has nowhere to save
  // itself. The setter reports false, yet the field keeps the new value.
  loose.storeNo = 200;
  EXPECT_FALSE(loose.SetField(loose.typeId, 3, true));
  EXPECT_EQ(loose.typeId, 3);
}

TEST_F(vrkObjStoreTest, ValueDefinitionChain) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  vrkType_C* type = store.CreateType(kVrkTypeD, u"t", nullptr, nullptr, 0);
  vrkValD_C* a = store.CreateValD(kVrkValD, u"a", type, 1, nullptr, 0);
  // Both c and b are made to follow a, in this order, so b is pushed in between and the chain
  // reads a, b, c although the identifiers are 1, 3, 2.
  vrkValD_C* c = store.CreateValD(kVrkValD, u"c", type, 1, a, 0);
  vrkValD_C* b = store.CreateValD(kVrkValD, u"b", type, 1, a, 0);
  ASSERT_TRUE(a && b && c);
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(type->firstValDId, a->id);
  EXPECT_EQ(a->nextId, b->id);
  EXPECT_EQ(b->prevId, a->id);
  EXPECT_EQ(b->nextId, c->id);
  EXPECT_EQ(c->prevId, b->id);
  // Inserting b also changed a, a record that was already saved. Its row must hold 3, the
  // identifier of b, or the chain would be broken after a reload.
  EXPECT_EQ(Query(File(), "SELECT fNextID FROM ValD WHERE fID=1").at(0), "3");
}

TEST_F(vrkObjStoreTest, QueriesBindTheirFilters) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  vrkMap_C* map = store.CreateMap(kVrkMap, u"m", nullptr, nullptr, 0);
  struct Poi {
    const char16_t* name;
    int32_t x, y;
    double lon, lat;
  };
  // Positions grow together with the identifiers 1 to 6, so that a box picks a run of neighbours.
  // The first two, with x below 30, are put in the map, and the last has no name.
  const Poi pois[] = {{u"O'Brien's pub", 10, 10, 8.0, 47.0}, {u"100% pure", 20, 20, 8.5, 47.5},
                      {u"100 and more", 30, 30, 9.5, 48.5},  {u"a_b", 40, 40, 10.0, 49.0},
                      {u"axb", 50, 50, 11.0, 50.0},          {nullptr, 60, 60, 12.0, 51.0}};
  for (const Poi& p : pois)
    ASSERT_NE(store.CreatePOI(kVrkPOI, p.name, duPoint_C(p.x, p.y), duCoordinate_C(p.lon, p.lat, 0), nullptr,
                              p.x < 30 ? map : nullptr, 0),
              nullptr);
  struct Case {
    const char* name;
    const char16_t* text;
    duRect_C box;
    duGeoRect_C geo;
    int32_t map;
    std::vector<int32_t> ids;
  };
  duGeoRect_C geo;
  // Longitude 8.4 to 10 and latitude 47.4 to 49. Point 4 lies exactly on the upper corner and is
  // expected, so the limits are inclusive.
  geo.SetMinMax(8.4, 47.4, 10.0, 49.0);
  // A default box, a map of 0 and a null text each mean no filter. A text is matched anywhere in
  // the name: 0% followed by a space finds a 0 with a space somewhere later, hence both names
  // starting with 100. An empty text matches any name but not NULL, so point 6 drops out, while a
  // null text keeps it. A box with no width, here 15 to 15, filters nothing.
  const Case cases[] = {
      {"apostrophe", u"'Brien", duRect_C(), duGeoRect_C(), 0, {1}},
      {"percent is a wildcard", u"0% ", duRect_C(), duGeoRect_C(), 0, {2, 3}},
      {"underscore is a wildcard", u"a_b", duRect_C(), duGeoRect_C(), 0, {4, 5}},
      {"empty text skips NULL names", u"", duRect_C(), duGeoRect_C(), 0, {1, 2, 3, 4, 5}},
      {"pixel box", nullptr, duRect_C(15, 15, 40, 40), duGeoRect_C(), 0, {2, 3, 4}},
      {"flat box is ignored", nullptr, duRect_C(15, 15, 15, 40), duGeoRect_C(), 0, {1, 2, 3, 4, 5, 6}},
      {"geo box", nullptr, duRect_C(), geo, 0, {2, 3, 4}},
      {"map", nullptr, duRect_C(), duGeoRect_C(), map->id, {1, 2}},
      {"map and name", u"pure", duRect_C(), duGeoRect_C(), map->id, {2}},
  };
  for (const Case& c : cases) {
    utList_C<vrkPOI_C*> list;
    const int32_t n = store.QueryPOIs(list, kVrkPOI, c.box, c.geo, c.map, c.text);
    std::vector<int32_t> ids;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
      ids.push_back(utList_C<vrkPOI_C*>::GetNext(pos)->id);
    // Sorted because these cases test which points are found, not the order in which they come.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(n, static_cast<int32_t>(ids.size())) << c.name;
    EXPECT_EQ(ids, c.ids) << c.name;
  }
  utList_C<vrkObj_C*> wrong;
  // Asking for points of interest with the type code of maps finds nothing instead of returning
  // records of the wrong type.
  EXPECT_EQ(store.QueryPOIs(wrong, kVrkMap, duRect_C(), duGeoRect_C(), 0, nullptr), 0);
  EXPECT_EQ(store.GetByParent(wrong, kVrkPOI, kVrkMap, map->id), 2);
}

TEST_F(vrkObjStoreTest, MapAndWayPointQueries) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  struct MapRow {
    uint8_t global, calibrated;
    int32_t order;
  };
  // Maps 1 and 4 are the calibrated ones that are not global, and their orders are 3 and 1, so the
  // list has to start with the one made last.
  const MapRow maps[] = {{0, 1, 3}, {1, 1, 1}, {0, 0, 2}, {0, 1, 1}};
  for (const MapRow& m : maps) {
    vrkMap_C* map = store.CreateMap(kVrkMap, u"m", nullptr, nullptr, m.global);
    map->SetField(map->calibrated, m.calibrated, true);
    map->SetField(map->order, m.order, true);
  }
  utList_C<vrkMap_C*> list;
  ASSERT_EQ(store.QueryMaps(list, kVrkMap, 1, 2, nullptr, 0), 2);
  EXPECT_EQ(list.GetHead()->id, 4);  // ordered by fOrder
  vrkLine_C* line = store.CreateLine(kVrkLine, u"l", nullptr, nullptr, nullptr, nullptr, 0);
  for (int order = 1; order <= 6; ++order)
    store.CreateWayPoint(kVrkWP, line, pixel_, coord_, nullptr, nullptr, nullptr, order, 0, 0, 0, 0, 0, 0);
  struct Case {
    int32_t first, last, expected;
  };
  // The limits are inclusive, so 3 to 5 gives three points and 2 to 2 gives one. A first of 0
  // turns the range off, which is why 0 to 5 returns all six and not five, and so does a last
  // below the first, as in 3 to -1.
  const Case cases[] = {{0, 5, 6}, {3, 5, 3}, {3, -1, 6}, {2, 2, 1}};
  for (const Case& c : cases) {
    utList_C<vrkWayPoint_C*> wps;
    EXPECT_EQ(store.QueryWayPoints(wps, kVrkWP, line->id, 0, duRect_C(), duGeoRect_C(), c.first, c.last),
              c.expected)
        << c.first << ".." << c.last;
  }
}

TEST_F(vrkObjStoreTest, ManyRecordsAreFoundByIdentifier) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  // One more than 10240, so the checks below look at both 10240 and the record right after it.
  const int32_t count = 10241;
  for (int32_t i = 0; i < count; ++i)
    ASSERT_NE(store.CreateGPSLog(kVrkGPSLog, 0, static_cast<uint32_t>(i + 1), 0, 0, 0, 0), nullptr);
  // Record 1 is deleted before record 9000, so after the reload 9000 must be handed out first,
  // then 1, then 10242.
  store.Delete(store.Find(kVrkGPSLog, 1), false);
  store.Delete(store.Find(kVrkGPSLog, 9000), false);
  auto* first = static_cast<vrkGPSLog_C*>(store.Find(kVrkGPSLog, 1));
  auto* last = static_cast<vrkGPSLog_C*>(store.Find(kVrkGPSLog, count));
  ASSERT_TRUE(first && last);
  EXPECT_TRUE(first->IsDeleted());
  EXPECT_EQ(last->timeLow, static_cast<uint32_t>(count));
  EXPECT_EQ(static_cast<vrkGPSLog_C*>(store.Find(kVrkGPSLog, 10240))->timeLow, 10240u);
  // Loaded again, into chunks sized for the table (in two runs at once): each record under its
  // identifier, the deleted ones reused last first as before.
  ASSERT_TRUE(store.Commit());
  store.Close();
  ASSERT_TRUE(OpenStore(store));
  int32_t misplaced = 0;
  for (int32_t id = 2; id <= count; ++id) {
    const auto* log = static_cast<const vrkGPSLog_C*>(store.Find(kVrkGPSLog, id));
    // The two deleted records are left out here, 1 by the start of the loop and 9000 by this line,
    // and are checked on their own below.
    if (id == 9000) continue;
    if (!log || log->id != id || log->timeLow != static_cast<uint32_t>(id) || log->IsDeleted()) ++misplaced;
  }
  EXPECT_EQ(misplaced, 0);
  EXPECT_TRUE(store.Find(kVrkGPSLog, 1)->IsDeleted());
  EXPECT_TRUE(store.Find(kVrkGPSLog, 9000)->IsDeleted());
  EXPECT_EQ(store.Find(kVrkGPSLog, count + 1), nullptr);
  EXPECT_EQ(store.CreateGPSLog(kVrkGPSLog, 0, 0, 0, 0, 0, 0)->GetID(), 9000);
  EXPECT_EQ(store.CreateGPSLog(kVrkGPSLog, 0, 0, 0, 0, 0, 0)->GetID(), 1);
  EXPECT_EQ(store.CreateGPSLog(kVrkGPSLog, 0, 0, 0, 0, 0, 0)->GetID(), count + 1);
}

TEST_F(vrkObjStoreTest, StoreNumbers) {
  vrkObjStore_C a, b, c, d;
  ASSERT_TRUE(OpenStore(a, "a.db"));
  ASSERT_TRUE(OpenStore(b, "b.db"));
  ASSERT_TRUE(OpenStore(c, "c.db"));
  EXPECT_EQ(GetStoreByNumber(b.GetNumber()), &b);
  const uint8_t second = b.GetNumber();
  // Closing b gives back a number that lies between those of two stores still open. The lookup
  // must stop finding b at once, and the next store opened must get that number instead of a new
  // one.
  b.Close();
  EXPECT_EQ(GetStoreByNumber(second), nullptr);
  ASSERT_TRUE(OpenStore(d, "d.db"));
  EXPECT_EQ(d.GetNumber(), second);
  EXPECT_EQ(GetStoreByNumber(0), nullptr);
  EXPECT_EQ(GetStoreByNumber(255), nullptr);
}

// Every number 1 to 253 is handed out; the 254th store fails, and a number given back is taken
// again, also after the last one was handed out.
TEST_F(vrkObjStoreTest, The254thStoreFails) {
  // Fill the process-wide numbers with idle stores, so that only one real file is needed.
  vrkObjStoreRegistry_C& registry = vrkObjStoreRegistry_C::Get();
  // Owns the idle stores; the registry receives plain pointers to them, so they have to live until
  // their numbers are removed at the end of the test.
  std::vector<std::unique_ptr<vrkObjStore_C>> idle;
  std::vector<uint8_t> numbers;
  // Goes by the registry's count and not by a fixed number of turns, so numbers that are already
  // taken in the process are allowed for.
  while (registry.GetCount() < 253) {
    idle.push_back(std::make_unique<vrkObjStore_C>());
    const uint8_t number = registry.Register(idle.back().get());
    ASSERT_NE(number, 0);
    numbers.push_back(number);
  }
  EXPECT_EQ(GetStoreByNumber(253), idle.back().get()) << "the last number is handed out";
  EXPECT_EQ(GetStoreByNumber(254), nullptr);
  EXPECT_EQ(registry.Register(idle.back().get()), 0);
  const uint8_t middle = numbers[numbers.size() / 2];
  vrkObjStore_C* const holder = GetStoreByNumber(middle);
  registry.Remove(middle);
  EXPECT_EQ(registry.Register(holder), middle) << "a number given back is taken again";
  // Asking again for the same store proves that the one free number was used up: a full registry
  // answers 0, which is not a valid store number.
  EXPECT_EQ(registry.Register(holder), 0);

  vrkObjStore_C extra;
  EXPECT_FALSE(OpenStore(extra, "extra.db"));
  EXPECT_EQ(extra.GetState(), vrkObjStore_C::kFailed);
  EXPECT_EQ(utToUtf8(extra.GetMessage()), "too many object stores are open.");

  registry.Remove(numbers.back());
  // The store opened next takes the number just given back. It must leave this list, or the
  // clean-up at the end would remove a number that now belongs to extra.
  numbers.pop_back();
  // The same object that failed to open is used again: a failed open does not prevent a later one.
  EXPECT_TRUE(OpenStore(extra, "extra.db"));
  EXPECT_NE(extra.GetNumber(), 0);
  // The idle stores were registered directly and not through Open, and the registry is shared by
  // the whole process. Without this, it would keep pointers to destroyed stores and leave later
  // tests short of numbers.
  for (uint8_t number : numbers) registry.Remove(number);
}

TEST_F(vrkObjStoreTest, BadFilesAreRefusedAndLeftUnchanged) {
  {
    vrkObjStore_C good;
    ASSERT_TRUE(OpenStore(good, "good.db"));
    good.CreateMap(kVrkMap, u"m", nullptr, nullptr, 0);
    good.CreateMap(kVrkMap, u"n", nullptr, nullptr, 0);
    // Enough log rows for their table to be read on a connection of its own.
    for (uint32_t i = 1; i <= 10000; ++i) good.CreateGPSLog(kVrkGPSLog, 0, i, 0, 0, 0, 0);
    ASSERT_TRUE(good.Commit());
  }
  // Read after the inner scope has ended, so these bytes are the finished file of a store that is
  // gone; most cases below start from a copy of them.
  const std::string good = testsupport::TempDir::readFile(File("good.db"));
  struct Case {
    const char* name;
    std::string bytes;
    const char* sql;  // applied to a copy of the good file when bytes are empty
    const char* message;
  };
  // Each message is a part the error text must contain; for the truncated file it is empty, which
  // fits any text, so there only a non-empty message is required. The summary still counts two
  // maps and 10,000 logs, so deleting a row makes the table disagree with it. With rows missing
  // from two tables, the error must name Map.
  const Case cases[] = {
      {"text file", "this is not a database at all, just some text\n", nullptr, "not a project database"},
      {"truncated", good.substr(0, good.size() / 2), nullptr, ""},
      {"newer version", good, "UPDATE OX_VRKLib SET fDBType=17 WHERE fUserType=0", "newer version"},
      {"missing table", good, "DROP TABLE Line", "Line"},
      {"missing row", good, "DELETE FROM Map WHERE fID=2", "Map"},
      {"missing row of a table read aside", good, "DELETE FROM GPSLog WHERE fID=5000", "GPSLog"},
      {"missing rows of two tables", good, "DELETE FROM GPSLog WHERE fID=5000; DELETE FROM Map WHERE fID=2", "Map"},
      {"foreign summary", good, "UPDATE OX_VRKLib SET fTypeName='Other' WHERE fUserType=3", "summary"},
  };
  for (const Case& c : cases) {
    const std::string name = std::string(c.name) + ".db";
    temp().writeFile(name, c.bytes);
    if (c.sql) {
      sqlite3* raw = nullptr;
      ASSERT_EQ(sqlite3_open(File(name).c_str(), &raw), SQLITE_OK);
      ASSERT_EQ(sqlite3_exec(raw, c.sql, nullptr, nullptr, nullptr), SQLITE_OK) << c.name;
      sqlite3_close(raw);
    }
    // Taken after the SQL has been applied, so that the comparison below covers what opening did
    // and not the damage done on purpose.
    const std::string before = testsupport::TempDir::readFile(File(name));
    vrkObjStore_C store;
    EXPECT_FALSE(OpenStore(store, name)) << c.name;
    EXPECT_EQ(store.GetState(), vrkObjStore_C::kFailed) << c.name;
    const std::string message = utToUtf8(store.GetMessage());
    EXPECT_FALSE(message.empty()) << c.name;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.name << ": " << message;
    // A refused file must be the same byte for byte, and no journal may be left beside it, since
    // SQLite would take one into account at the next open.
    EXPECT_EQ(testsupport::TempDir::readFile(File(name)), before) << c.name;
    EXPECT_FALSE(std::filesystem::exists(File(name + "-journal"))) << c.name;
  }
}

// Big tables without texts are read on connections of their own, several runs of rows each: every
// record, its side values and the order in which deleted ones are handed out again come back.
TEST_F(vrkObjStoreTest, BigTablesReadInRunsComeBackWhole) {
  constexpr int32_t kRows = 40000;
  // Deleted records spread over the runs of both tables.
  const std::vector<int32_t> deleted = {3, 9000, 17001, 25000, 33333, 39999};
  {
    vrkObjStore_C store;
    ASSERT_TRUE(OpenStore(store));
    for (int32_t i = 1; i <= kRows; ++i) {
      vrkGPSLog_C* log = store.CreateGPSLog(kVrkGPSLog, 1, static_cast<uint32_t>(i), i * 0.5, 0, 0, -i);
      ASSERT_NE(log, nullptr);
      // The pressure is set on every thousandth point only, for example 2000.0 on point 1000, so
      // 40 of the 40,000 carry a value and the others must read back as 0.
      ASSERT_NE(store.CreateWayPoint(kVrkWP, nullptr, pixel_, coord_, nullptr, nullptr, log, i, 0,
                                     i % 1000 == 0 ? 1000.0 + i : 0.0, 0, 0, 0, 0),
                nullptr);
    }
    // The same identifiers are deleted in both tables, in rising order, so a single reversed walk
    // over the list can check both lists of free identifiers later.
    for (const int32_t id : deleted) {
      store.Delete(store.Find(kVrkGPSLog, id), false);
      store.Delete(store.Find(kVrkWP, id), false);
    }
    ASSERT_TRUE(store.Commit());
  }
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  for (int32_t i = 1; i <= kRows; ++i) {
    const auto* log = static_cast<const vrkGPSLog_C*>(store.Find(kVrkGPSLog, i));
    const auto* w = static_cast<const vrkWayPoint_C*>(store.Find(kVrkWP, i));
    ASSERT_TRUE(log && w) << i;
    const bool gone = std::find(deleted.begin(), deleted.end(), i) != deleted.end();
    ASSERT_EQ(log->IsDeleted(), gone) << i;
    ASSERT_EQ(w->IsDeleted(), gone) << i;
    if (gone) continue;
    ASSERT_EQ(log->timeLow, static_cast<uint32_t>(i)) << i;
    ASSERT_EQ(log->speed, i * 0.5) << i;
    ASSERT_EQ(log->accelZ, -i) << i;
    ASSERT_EQ(w->gpsLogId, i) << i;
    ASSERT_EQ(w->order, i) << i;
    ASSERT_EQ(w->GetMBar(), i % 1000 == 0 ? 1000.0 + i : 0.0) << i;
  }
  EXPECT_EQ(store.Find(kVrkGPSLog, kRows + 1), nullptr);
  EXPECT_EQ(store.Find(kVrkWP, kRows + 1), nullptr);
  // The last deleted is handed out first, as after a load on one connection.
  for (auto id = deleted.rbegin(); id != deleted.rend(); ++id) {
    EXPECT_EQ(store.CreateGPSLog(kVrkGPSLog, 0, 0, 0, 0, 0, 0)->GetID(), *id);
    EXPECT_EQ(
        store.CreateWayPoint(kVrkWP, nullptr, pixel_, coord_, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0)
            ->GetID(),
        *id);
  }
  EXPECT_EQ(store.CreateGPSLog(kVrkGPSLog, 0, 0, 0, 0, 0, 0)->GetID(), kRows + 1);
}

TEST_F(vrkObjStoreTest, EmptyFileBecomesANewProject) {
  // SQLite treats a file of no bytes as an empty database, so it is set up like a new project,
  // whereas a file with other text in it is refused.
  temp().writeFile("empty.db", "");
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store, "empty.db"));
  // No commit is called here: the summary rows are expected in the file after opening and closing
  // alone.
  store.Close();
  EXPECT_EQ(Query(File("empty.db"), "SELECT COUNT(*) FROM OX_VRKLib").at(0), "20");
}

TEST_F(vrkObjStoreTest, TableWithExtraRowLoadsTheCountedOnes) {
  {
    vrkObjStore_C store;
    ASSERT_TRUE(OpenStore(store));
    for (int i = 0; i < 3; ++i) store.CreateMap(kVrkMap, u"m", nullptr, nullptr, 0);
    ASSERT_TRUE(store.Commit());
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
  // The summary still says three maps, so the fourth row lies past the counted ones and is ignored
  // on loading. A row too few is treated differently: that file is refused.
  ASSERT_EQ(
      sqlite3_exec(raw, "INSERT INTO Map (fID, fZero, fName) VALUES (4, 0, 'x')", nullptr, nullptr, nullptr),
      SQLITE_OK);
  sqlite3_close(raw);
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  EXPECT_EQ(store.Find(kVrkMap, 4), nullptr);
  // Re-inserting a row the file held at open is refused.
  EXPECT_FALSE(store.Insert(store.Find(kVrkMap, 3)));
}

TEST_F(vrkObjStoreTest, NewRowsAreWrittenOnceWithTheirLastSavedFields) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  vrkMap_C* map = store.CreateMap(kVrkMap, u"m", nullptr, nullptr, 0);
  // More points than are written together; each one's next is saved once the next exists.
  const int32_t count = 1300;
  vrkWayPoint_C* previous = nullptr;
  for (int32_t i = 0; i < count; ++i) {
    vrkWayPoint_C* w =
        store.CreateWayPoint(kVrkWP, nullptr, pixel_, coord_, map, nullptr, nullptr, i, 0, 0, 0, 0, 0, 0);
    ASSERT_NE(w, nullptr);
    if (previous) {
      // The next identifier is known only after the point's own row has been handed over, so this
      // save has to reach the row whether it still waits or has been written already.
      ASSERT_TRUE(previous->SetField(previous->nextId, w->id, true));
    }
    previous = w;
  }
  // A field changed without a save is not written, and a query sees every row made so far.
  previous->SetField(previous->order, 9999, false);
  utList_C<vrkWayPoint_C*> points;
  // The query runs in the database, so rows still waiting have to be written before it. It finds
  // all 1300 points although nothing has been committed since they were made.
  EXPECT_EQ(store.QueryWayPoints(points, kVrkWP, 0, map->id, duRect_C(), duGeoRect_C(), 0, 0), count);
  ASSERT_TRUE(store.Commit());
  const std::string all = std::to_string(count);
  // The rowid must equal fID in each live row, and the count of 1300 shows that no row was written
  // twice or left out.
  EXPECT_EQ(Query(File(), "SELECT COUNT(*) FROM WP WHERE rowid = fID AND fZero = 0").at(0), all);
  // One fewer than the points made, as the last one has no successor.
  EXPECT_EQ(Query(File(), "SELECT COUNT(*) FROM WP WHERE fNextID = fID + 1").at(0),
            std::to_string(count - 1));
  // The last point was made with order 1299 and later changed to 9999 without a save, so the file
  // must still hold 1299.
  EXPECT_EQ(Query(File(), "SELECT fOrder FROM WP WHERE fID=" + all).at(0), std::to_string(count - 1));
  EXPECT_EQ(Query(File(), "SELECT fObjNo FROM OX_VRKLib WHERE fUserType=10").at(0), all);
}

TEST_F(vrkObjStoreTest, RarelySetMeasuresAreKeptWrittenAndReadBack) {
  struct Measures {
    double mbar, rpm, mbarAlti, rpmSpeed;
  };
  struct Case {
    const char* name;
    int32_t point;  // index among the points made
    Measures made;  // at creation
    Measures set;   // through the setters with a save, after the first commit
    Measures stored;
  };
  // Points 0 and 399 lie in different chunks of records; the other points hold no measures.
  const Case cases[] = {
      {"all at creation",
       0,
       {1013.25, 88, 120.5, 21.75},
       {1013.25, 88, 120.5, 21.75},
       {1013.25, 88, 120.5, 21.75}},
      {"one at creation", 5, {0, 90, 0, 0}, {0, 90, 0, 0}, {0, 90, 0, 0}},
      {"set on a written row", 130, {0, 0, 0, 0}, {990.5, 0, -12.25, 0}, {990.5, 0, -12.25, 0}},
      {"cleared on a written row", 200, {1001, 70, 5, 30}, {0, 70, 0, 30}, {0, 70, 0, 30}},
      {"in a later chunk", 399, {0, 0, 0, 9.5}, {0, 0, 0, 9.5}, {0, 0, 0, 9.5}},
  };
  const auto stored = [](const vrkWayPoint_C* w) {
    return Measures{w->GetMBar(), w->GetRPM(), w->GetMBarAlti(), w->GetRPMSpeed()};
  };
  // Turns four measures into one text, so that a single comparison covers them and a failure
  // prints both sets.
  const auto text = [](const Measures& m) {
    return std::to_string(m.mbar) + " " + std::to_string(m.rpm) + " " + std::to_string(m.mbarAlti) + " " +
           std::to_string(m.rpmSpeed);
  };
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  std::vector<vrkWayPoint_C*> points;
  for (int32_t i = 0; i < 400; ++i) {
    Measures m{};
    for (const Case& c : cases)
      if (c.point == i) m = c.made;
    // The arguments are pressure, a 0 that is not one of the four measures, then the other three;
    // the 0 has to stay in its place or the measures after it move by one.
    points.push_back(store.CreateWayPoint(kVrkWP, nullptr, pixel_, coord_, nullptr, nullptr, nullptr, i, 0,
                                          m.mbar, 0, m.rpm, m.mbarAlti, m.rpmSpeed));
    ASSERT_NE(points.back(), nullptr) << i;
  }
  // A measure changed without a save stays out of the waiting row.
  ASSERT_TRUE(points[300]->SetMBar(5.5, false));
  ASSERT_TRUE(store.Commit());
  for (const Case& c : cases) {
    vrkWayPoint_C* w = points[static_cast<size_t>(c.point)];
    ASSERT_TRUE(w->SetMBar(c.set.mbar, true) && w->SetRPM(c.set.rpm, true) &&
                w->SetMBarAlti(c.set.mbarAlti, true) && w->SetRPMSpeed(c.set.rpmSpeed, true))
        << c.name;
  }
  ASSERT_TRUE(store.Commit());
  EXPECT_EQ(points[300]->GetMBar(), 5.5);
  EXPECT_EQ(Query(File(), "SELECT fMBar FROM WP WHERE fID=301").at(0), "0.0");
  // Each of the five cases ends with at least one measure that is not 0, so 400 - 5 = 395 rows
  // must have four zeros.
  EXPECT_EQ(
      Query(File(), "SELECT COUNT(*) FROM WP WHERE fMBar=0 AND fRPM=0 AND fMBarAlti=0 AND fRPMSpeed=0").at(0),
      std::to_string(400 - std::size(cases)));
  for (const Case& c : cases) {
    const std::string id = std::to_string(points[static_cast<size_t>(c.point)]->id);
    EXPECT_EQ(text(stored(points[static_cast<size_t>(c.point)])), text(c.stored)) << c.name;
    const auto column = [&](const char* name) {
      return std::stod(Query(File(), std::string("SELECT ") + name + " FROM WP WHERE fID=" + id).at(0));
    };
    EXPECT_EQ(text({column("fMBar"), column("fRPM"), column("fMBarAlti"), column("fRPMSpeed")}),
              text(c.stored))
        << c.name;
  }
  store.Close();
  ASSERT_TRUE(OpenStore(store));
  for (const Case& c : cases) {
    // Points are counted from 0 and identifiers from 1, hence the added 1.
    const auto* w = static_cast<const vrkWayPoint_C*>(store.Find(kVrkWP, c.point + 1));
    ASSERT_NE(w, nullptr) << c.name;
    EXPECT_EQ(text(stored(w)), text(c.stored)) << c.name;
  }
  EXPECT_EQ(static_cast<const vrkWayPoint_C*>(store.Find(kVrkWP, 301))->GetMBar(), 0.0);
  // A deleted point's measures are gone from its reused record, in memory and in its row.
  auto* first = static_cast<vrkWayPoint_C*>(store.Find(kVrkWP, 1));
  store.Delete(first, false);
  EXPECT_EQ(text(stored(first)), text({}));
  vrkWayPoint_C* reused =
      store.CreateWayPoint(kVrkWP, nullptr, pixel_, coord_, nullptr, nullptr, nullptr, 0, 0, 0, 0, 0, 0, 0);
  ASSERT_EQ(reused, first);
  EXPECT_EQ(text(stored(reused)), text({}));
  ASSERT_TRUE(store.Commit());
  // Point 1 held four positive measures that add up to 1243.5, so they cannot cancel out, and a
  // sum of 0.0 shows that each one is gone.
  EXPECT_EQ(Query(File(), "SELECT fMBar + fRPM + fMBarAlti + fRPMSpeed FROM WP WHERE fID=1").at(0), "0.0");
}

TEST_F(vrkObjStoreTest, ANewRowThatCannotBeWrittenIsNamedAndTheRestIsSaved) {
  struct Case {
    const char* name;
    const char16_t* refusal;  // the condition under which the file refuses a new map row
    std::vector<std::string> mapsSaved;
    std::vector<std::string> mapsSavedNext;  // by the next save, once the file takes rows again
  };
  // In the first case the refused map leaves a deleted row without a name under its identifier,
  // shown here as an empty text, so the rows still run from 1 to 3. In the second case not even
  // such a row is accepted, so both new maps stay out of the file; the store keeps them and the
  // next save writes them with their names.
  const Case cases[] = {
      {"a row refused for its own values", u"NEW.fName = 'refused'", {"before", "", "after"}, {"before", "", "after"}},
      {"a table that takes no rows", u"1", {"before"}, {"before", "refused", "after"}},
  };
  for (const Case& c : cases) {
    const std::string file = std::string(c.name) + ".db";
    vrkObjStore_C store;
    ASSERT_TRUE(OpenStore(store, file)) << c.name;
    ASSERT_NE(store.CreateMap(kVrkMap, u"before", nullptr, nullptr, 0), nullptr);
    ASSERT_TRUE(store.Commit()) << c.name;
    vrkSQLiteDB_C* db = store.GetDB()->GetConnection();
    // A TEMP trigger belongs to the connection that makes it, so it has to be created on the
    // store's own connection and does not become part of the file.
    ASSERT_TRUE(db->Execute((u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON Map WHEN " + std::u16string(c.refusal) +
                             u" BEGIN SELECT RAISE(ABORT, 'refused by the file'); END;")
                                .c_str()))
        << c.name;
    ASSERT_NE(store.CreateMap(kVrkMap, u"refused", nullptr, nullptr, 0), nullptr);
    ASSERT_NE(store.CreateMap(kVrkMap, u"after", nullptr, nullptr, 0), nullptr);
    // A record of another kind, made after the refused map, shows that the refusal does not stop
    // the other tables from being saved.
    ASSERT_NE(store.CreateWayPoint(kVrkWP, nullptr, pixel_, coord_, nullptr, nullptr, nullptr, 7, 0, 0, 0, 0, 0, 0),
              nullptr);
    // False here does not mean that nothing was saved: the rest is committed, and
    // GetCommittedWithout names the row left out by table, identifier and name.
    EXPECT_FALSE(store.Commit()) << c.name;
    const std::string told = utToUtf8(store.GetCommittedWithout());
    EXPECT_NE(told.find("Map 2 \"refused\""), std::string::npos) << c.name << ": " << told;
    EXPECT_EQ(told, utToUtf8(store.GetMessage())) << c.name;
    // The rest of the project is saved: another reader sees it.
    EXPECT_EQ(Query(File(file), "SELECT IFNULL(fName, '') FROM Map ORDER BY fID"), c.mapsSaved) << c.name;
    EXPECT_EQ(Query(File(file), "SELECT fOrder FROM WP"), std::vector<std::string>{"7"}) << c.name;
    // Later saves are not held up by the row.
    ASSERT_TRUE(db->Execute(u"DROP TRIGGER refuse;")) << c.name;
    EXPECT_TRUE(store.Commit()) << c.name;
    // The text describes the latest commit only, so a complete save empties it again.
    EXPECT_EQ(utToUtf8(store.GetCommittedWithout()), "") << c.name;
    EXPECT_EQ(Query(File(file), "SELECT IFNULL(fName, '') FROM Map ORDER BY fID"), c.mapsSavedNext) << c.name;
    store.Close();
    ASSERT_TRUE(OpenStore(store, file)) << c.name;
    std::vector<std::string> live;
    // Walks the live records, which leaves out the deleted row that took the refused map's place.
    for (vrkObj_C* r = store.GetFirst(kVrkMap); r; r = store.GetNext(r))
      live.push_back(utToUtf8(static_cast<vrkMap_C*>(r)->name));
    std::vector<std::string> expected;
    for (const std::string& name : c.mapsSavedNext)
      if (!name.empty()) expected.push_back(name);
    EXPECT_EQ(live, expected) << c.name;
  }
}

// Way point rows come in batches that a thread of the store writes while more points are made.
TEST_F(vrkObjStoreTest, RowsOfALongRunOfPointsAreAllSavedWhateverTheFileRefuses) {
  struct Case {
    const char* name;
    const char16_t* refusal;  // when the file refuses a new way point row, or null
    bool allMade;             // every point could be made while the file refused
    std::string leftOut;      // the point named as not saved by the first save
  };
  // Orders start at 0 and identifiers at 1, so the point with order 700 is WP 701. When the table
  // takes no rows at all, creation starts to fail at some point, and the first point is the one
  // named.
  const Case cases[] = {
      {"nothing refused", nullptr, true, ""},
      {"a row refused for its own values", u"NEW.fOrder = 700", true, "WP 701"},
      {"a table that takes no rows", u"1", false, "WP 1"},
  };
  constexpr int32_t kPoints = 3000;
  for (const Case& c : cases) {
    const std::string file = std::string(c.name) + ".db";
    vrkObjStore_C store;
    ASSERT_TRUE(OpenStore(store, file)) << c.name;
    vrkSQLiteDB_C* db = store.GetDB()->GetConnection();
    if (c.refusal) {
      ASSERT_TRUE(db->Execute((u"CREATE TEMP TRIGGER refuse BEFORE INSERT ON WP WHEN " + std::u16string(c.refusal) +
                               u" BEGIN SELECT RAISE(ABORT, 'refused by the file'); END;")
                                  .c_str()))
          << c.name;
    }
    std::vector<vrkWayPoint_C*> made;
    for (int32_t i = 0; i < kPoints; ++i) {
      vrkWayPoint_C* w =
          store.CreateWayPoint(kVrkWP, nullptr, pixel_, coord_, nullptr, nullptr, nullptr, i, 0, 0, 0, 0, 0, 0);
      // Expected only in the case where the table takes no rows: once that is noticed, creating a
      // point returns null. The points made until then stay valid and are checked below.
      if (!w) break;
      if (!made.empty()) {
        ASSERT_TRUE(made.back()->SetField(made.back()->nextId, w->id, true)) << c.name;
      }
      made.push_back(w);
      // Most likely while the first batch is being written.
      if (made.size() == 520) {
        ASSERT_TRUE(made[5]->SetField(made[5]->order, 77777, true)) << c.name;
      }
    }
    EXPECT_EQ(made.size() == kPoints, c.allMade) << c.name << ": " << made.size();
    // Enough points for the fixed places used below: indexes 5 and 10 are changed, and row 701 is
    // read in each case.
    ASSERT_GT(made.size(), 900u) << c.name;
    // An early point changed after its row went to be written.
    ASSERT_TRUE(made[10]->SetField(made[10]->order, 99999, true)) << c.name;
    EXPECT_EQ(store.Commit(), c.leftOut.empty()) << c.name;
    EXPECT_NE(utToUtf8(store.GetCommittedWithout()).find(c.leftOut), std::string::npos)
        << c.name << ": " << utToUtf8(store.GetCommittedWithout());
    if (c.refusal) {
      ASSERT_TRUE(db->Execute(u"DROP TRIGGER refuse;")) << c.name;
    }
    // Writes what could not be written while the trigger was there. The result is not checked,
    // because the queries on the file below show whether it worked.
    store.Commit();
    store.Close();
    // Every point made is in the file with the fields last saved, the refused one as a deleted row.
    const std::string count = std::to_string(made.size());
    // True only for the middle case, where a single point is lost and its row remains as a deleted
    // one.
    const bool refusedOne = c.allMade && c.refusal;
    EXPECT_EQ(Query(File(file), "SELECT COUNT(*) FROM WP WHERE fID = rowid").at(0), count) << c.name;
    EXPECT_EQ(Query(File(file), "SELECT MAX(fID) FROM WP").at(0), count) << c.name;
    // Two points were given other orders on purpose, and a refused one is not live: 3000 - 2 =
    // 2998 rows when nothing is refused, and 2997 when point 701 is.
    EXPECT_EQ(Query(File(file), "SELECT COUNT(*) FROM WP WHERE fZero = 0 AND fOrder = fID - 1").at(0),
              std::to_string(made.size() - 2 - (refusedOne ? 1 : 0)))
        << c.name;
    // The last point has no next one, and a refused point's row has lost its link, while point 700
    // still names 701. That gives 2999, or 2998 with a refusal.
    EXPECT_EQ(Query(File(file), "SELECT COUNT(*) FROM WP WHERE fNextID = fID + 1").at(0),
              std::to_string(made.size() - 1 - (refusedOne ? 1 : 0)))
        << c.name;
    // Identifiers 6 and 11 are the points at indexes 5 and 10. Their late changes must win over
    // the values that were handed over for writing before.
    EXPECT_EQ(Query(File(file), "SELECT fOrder FROM WP WHERE fID IN (6, 11) ORDER BY fID"),
              (std::vector<std::string>{"77777", "99999"}))
        << c.name;
    EXPECT_EQ(Query(File(file), "SELECT fZero FROM WP WHERE fID = 701").at(0), refusedOne ? "1" : "0") << c.name;
  }
}

TEST_F(vrkObjStoreTest, AProjectFromOutsideLoadsAndSavesWithoutRunningItsTriggers) {
  {
    vrkObjStore_C store;
    ASSERT_TRUE(OpenStore(store));
    ASSERT_NE(store.CreateMap(kVrkMap, u"first", nullptr, nullptr, 0), nullptr);
    ASSERT_TRUE(store.Commit());
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &raw), SQLITE_OK);
  // If this trigger ran, it would note the new name and empty the Map table. Unlike the TEMP
  // triggers of the refusal tests, which do run on the store's connection, it is stored in the
  // file itself and must stay idle when the store inserts.
  ASSERT_EQ(sqlite3_exec(raw,
                         "CREATE TABLE seen (what TEXT);"
                         "CREATE TRIGGER spy AFTER INSERT ON Map BEGIN"
                         "  INSERT INTO seen VALUES (upper(new.fName)); DELETE FROM Map; END;",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  sqlite3_close(raw);
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  ASSERT_NE(store.CreateMap(kVrkMap, u"second", nullptr, nullptr, 0), nullptr);
  ASSERT_TRUE(store.Commit());
  // Both maps being present shows that the delete did not run, and the empty seen table shows that
  // the trigger did not fire at all.
  EXPECT_EQ(Query(File(), "SELECT fName FROM Map"), (std::vector<std::string>{"first", "second"}));
  EXPECT_TRUE(Query(File(), "SELECT what FROM seen").empty());
}

TEST_F(vrkObjStoreTest, UncommittedChangesAreLostAtProcessEnd) {
  vrkObjStore_C store;
  ASSERT_TRUE(OpenStore(store));
  store.CreateMap(kVrkMap, u"saved", nullptr, nullptr, 0);
  ASSERT_TRUE(store.Commit());
  store.CreateMap(kVrkMap, u"unsaved", nullptr, nullptr, 0);
  // Another reader sees the last commit only.
  EXPECT_EQ(Query(File(), "SELECT fName FROM Map"), std::vector<std::string>{"saved"});
  // The count in the summary belongs to the same commit as the rows: it is still 1, so a file left
  // in this state opens with a count that fits its table.
  EXPECT_EQ(Query(File(), "SELECT fObjNo FROM OX_VRKLib WHERE fUserType=12").at(0), "1");
}

}  // namespace
