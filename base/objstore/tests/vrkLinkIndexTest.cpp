// Links found by start through the store's index against a scan of every record, through a run of
// changes that move, delete, reuse and reload links.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "TempDir.h"
#include "utList.h"
#include "utUtf8Text.h"
#include "vrkObjStore.h"
#include "vrkObjTable.h"
#include "vrkSQLiteDB.h"

namespace {

constexpr uint8_t kLinkTables[] = {kVrkNTag, kVrkFTag, kVrkVal};

class vrkLinkIndexTest : public testsupport::TempDirTest {
 protected:
  void SetUp() override {
    testsupport::TempDirTest::SetUp();
    path_ = utFromUtf8((tempPath() / "links.db").string());
    ASSERT_TRUE(Open());
  }

  bool Open() { return store_.Open(kVrkObjectTypes, path_.c_str(), nullptr); }

  template <typename R>
  R* Get(uint8_t typeCode, int32_t id) {
    return static_cast<R*>(store_.Find(typeCode, id));
  }
  vrkVal_C* Value(int32_t id) { return Get<vrkVal_C>(kVrkVal, id); }
  vrkValD_C* Def(int32_t id) { return Get<vrkValD_C>(kVrkValD, id); }
  vrkPOI_C* POI(int32_t id) { return Get<vrkPOI_C>(kVrkPOI, id); }
  vrkLine_C* Line(int32_t id) { return Get<vrkLine_C>(kVrkLine, id); }

  // The live links of the table that match, in identifier order, by a walk over every record.
  std::vector<int32_t> Scan(uint8_t table, uint8_t startType, int32_t startId, uint8_t endType,
                            int32_t endId) {
    std::vector<int32_t> ids;
    const vrkObjTable_C* records = store_.GetDB()->GetTable(table);
    for (int32_t id = 1; id <= records->GetHighest(); ++id) {
      const auto* link = static_cast<const vrkTag_C*>(records->Find(id));
      if (!link || link->deleted) continue;
      if (startType != 0 && (link->startType != startType || link->startId != startId)) continue;
      if (endType != 0 && (link->endType != endType || link->endId != endId)) continue;
      ids.push_back(id);
    }
    return ids;
  }

  std::vector<int32_t> Lookup(uint8_t table, uint8_t startType, int32_t startId, uint8_t endType,
                              int32_t endId) {
    utList_C<vrkTag_C*> list;
    const int32_t count = store_.GetByLink(list, table, startType, startId, endType, endId);
    std::vector<int32_t> ids;
    for (utListNode_S* pos = list.GetHeadPosition(); pos;)
      ids.push_back(utList_C<vrkTag_C*>::GetNext(pos)->id);
    EXPECT_EQ(count, static_cast<int32_t>(ids.size()));
    return ids;
  }

  // Every start and end the records of the test use, and ones no record uses, in each link table.
  void ExpectLookupsMatchScan(const std::string& step) {
    std::vector<std::pair<uint8_t, int32_t>> starts = {{0, 0}};
    for (const uint8_t type : {kVrkPOI, kVrkLine, kVrkVP, kVrkTagD, kVrkValD})
      for (int32_t id = 0; id <= 5; ++id) starts.emplace_back(type, id);
    const std::vector<std::pair<uint8_t, int32_t>> ends = {{0, 0},        {kVrkValD, 1}, {kVrkValD, 2},
                                                           {kVrkValD, 3}, {kVrkTagD, 1}, {kVrkTagD, 2},
                                                           {kVrkPOI, 1},  {kVrkFileD, 1}};
    for (const uint8_t table : kLinkTables)
      for (const auto& [startType, startId] : starts)
        for (const auto& [endType, endId] : ends)
          ASSERT_EQ(Lookup(table, startType, startId, endType, endId),
                    Scan(table, startType, startId, endType, endId))
              << step << ": table " << int(table) << " start " << int(startType) << "/" << startId << " end "
              << int(endType) << "/" << endId;
  }

  void Reopen() {
    store_.Close();
    ASSERT_TRUE(Open());
  }

  std::u16string path_;
  vrkObjStore_C store_;
};

TEST_F(vrkLinkIndexTest, LookupsFollowEveryChange) {
  const duPoint_C pixel(1, 2);
  const duCoordinate_C coord(8.5, 47.25, 400.0);
  // POIs 1 to 4, lines 1 and 2, value definitions 1 to 3, tag definitions 1 and 2, file 1.
  for (int i = 0; i < 4; ++i)
    ASSERT_NE(store_.CreatePOI(kVrkPOI, u"p", pixel, coord, nullptr, nullptr, 0), nullptr);
  for (int i = 0; i < 2; ++i)
    ASSERT_NE(store_.CreateLine(kVrkLine, u"l", nullptr, nullptr, nullptr, nullptr, 0), nullptr);
  for (int i = 0; i < 3; ++i) ASSERT_NE(store_.CreateValD(kVrkValD, u"d", nullptr, 0, nullptr, 0), nullptr);
  for (int i = 0; i < 2; ++i) ASSERT_NE(store_.CreateTagD(kVrkTagD, u"t", nullptr, 0, nullptr), nullptr);
  ASSERT_NE(store_.CreateTagD(kVrkFileD, u"f.jpg", nullptr, 1, nullptr), nullptr);

  struct Case {
    const char* name;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"create",
       [&] {
         for (const auto& [owner, def] : std::vector<std::pair<vrkObj_C*, int32_t>>{
                  {POI(1), 1}, {POI(1), 2}, {POI(2), 1}, {Line(1), 1}, {POI(1), 1}, {POI(3), 3}})
           ASSERT_NE(store_.CreateVal(kVrkVal, owner, Def(def), u"v"), nullptr);
         ASSERT_NE(store_.CreateLink(kVrkNTag, POI(1), Get<vrkObj_C>(kVrkTagD, 1)), nullptr);
         ASSERT_NE(store_.CreateLink(kVrkNTag, POI(3), Get<vrkObj_C>(kVrkTagD, 1)), nullptr);
         ASSERT_NE(store_.CreateLink(kVrkNTag, nullptr, Get<vrkObj_C>(kVrkTagD, 2)), nullptr);
         ASSERT_NE(store_.CreateLink(kVrkNTag, nullptr, nullptr), nullptr);
         ASSERT_NE(store_.CreateLink(kVrkFTag, POI(2), Get<vrkObj_C>(kVrkFileD, 1)), nullptr);
         // Of two values of one owner and definition the older one counts.
         EXPECT_EQ(Def(1)->GetPOIValue(POI(1)), Value(1));
         EXPECT_EQ(Def(1)->GetLineValue(Line(1)), Value(4));
         EXPECT_EQ(Def(2)->GetPOIValue(POI(2)), nullptr);
       }},
      {"delete",
       [&] {
         store_.Delete(Value(1), false);
         EXPECT_EQ(Def(1)->GetPOIValue(POI(1)), Value(5));
       }},
      {"re-create reuses the identifier",
       [&] {
         vrkVal_C* value = store_.CreateVal(kVrkVal, POI(2), Def(2), u"again");
         ASSERT_NE(value, nullptr);
         EXPECT_EQ(value->id, 1);
         EXPECT_EQ(Def(2)->GetPOIValue(POI(2)), value);
         EXPECT_EQ(Def(1)->GetPOIValue(POI(1)), Value(5));
       }},
      {"start moved to another object", [&] { EXPECT_TRUE(Value(2)->SetStart(POI(3))); }},
      {"start moved to an object of another type with the same identifier",
       [&] {
         EXPECT_TRUE(Value(3)->SetStart(Line(2)));
         EXPECT_EQ(Def(1)->GetPOIValue(POI(2)), nullptr);
         EXPECT_EQ(Def(1)->GetLineValue(Line(2)), Value(3));
       }},
      {"end moved", [&] { EXPECT_TRUE(Value(6)->SetEnd(Def(1))); }},
      {"start set to none deletes",
       [&] {
         EXPECT_TRUE(Value(4)->SetStart(nullptr));
         EXPECT_TRUE(Value(4)->IsDeleted());
       }},
      {"fields written by hand and saved",
       [&] {
         vrkVal_C* value = Value(5);
         value->startType = kVrkPOI;
         value->startId = 4;
         ASSERT_TRUE(value->Save());
         EXPECT_EQ(Def(1)->GetPOIValue(POI(4)), value);
         EXPECT_EQ(Def(1)->GetPOIValue(POI(1)), nullptr);
       }},
      {"saved, closed and opened again",
       [&] {
         ASSERT_TRUE(store_.Commit());
         Reopen();
         EXPECT_EQ(Def(1)->GetLineValue(Line(2)), Value(3));
         EXPECT_EQ(Def(1)->GetPOIValue(POI(4)), Value(5));
       }},
      {"closed without saving in another process",
       [&] {
         store_.Close();
         const pid_t child = fork();
         ASSERT_GE(child, 0);
         if (child == 0) {
           // Unsaved work: the process ends without a commit.
           if (!Open()) _exit(2);
           store_.Delete(Value(3), false);
           store_.CreateVal(kVrkVal, POI(1), Def(3), u"lost");
           _exit(0);
         }
         int status = 0;
         ASSERT_EQ(waitpid(child, &status, 0), child);
         ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
         ASSERT_TRUE(Open());
         EXPECT_EQ(Def(1)->GetLineValue(Line(2)), Value(3));
         EXPECT_EQ(Def(3)->GetPOIValue(POI(1)), nullptr);
       }},
      {"owner deleted and its identifier reused",
       [&] {
         store_.Delete(POI(3), false);
         ASSERT_NE(store_.CreatePOI(kVrkPOI, u"new", pixel, coord, nullptr, nullptr, 0), nullptr);
         EXPECT_TRUE(Scan(kVrkVal, kVrkPOI, 3, 0, 0).empty());
         EXPECT_TRUE(Scan(kVrkNTag, kVrkPOI, 3, 0, 0).empty());
         ASSERT_NE(store_.CreateVal(kVrkVal, POI(3), Def(2), u"new"), nullptr);
       }},
      {"rows refused",
       [&] {
         // Without its table no value row can be written: a reused value goes back to the deleted
         // records; a new one keeps its place and its row waits, so the save fails.
         const vrkObjTable_C* values = store_.GetDB()->GetTable(kVrkVal);
         while (values->GetFreeCount() > 0)
           ASSERT_NE(store_.CreateVal(kVrkVal, POI(2), Def(2), u"v"), nullptr);
         ASSERT_TRUE(store_.GetDB()->GetConnection()->Execute(u"DROP TABLE Val;"));
         const int32_t highest = values->GetHighest();
         vrkVal_C* waiting = store_.CreateVal(kVrkVal, POI(1), Def(3), u"waits");
         ASSERT_NE(waiting, nullptr);
         EXPECT_EQ(values->GetHighest(), highest + 1);
         EXPECT_EQ(Def(3)->GetPOIValue(POI(1)), waiting);
         EXPECT_FALSE(store_.Commit());
         store_.Delete(waiting, false);
         store_.Delete(Value(Scan(kVrkVal, 0, 0, 0, 0).front()), false);
         EXPECT_EQ(store_.CreateVal(kVrkVal, POI(4), Def(3), u"refused"), nullptr);
         EXPECT_EQ(values->GetFreeCount(), 2);
         EXPECT_EQ(Def(3)->GetPOIValue(POI(1)), nullptr);
         EXPECT_EQ(Def(3)->GetPOIValue(POI(4)), nullptr);
       }},
  };
  for (const Case& c : cases) {
    c.run();
    ASSERT_FALSE(HasFatalFailure()) << c.name;
    ASSERT_TRUE(store_.IsOpen()) << c.name;
    ExpectLookupsMatchScan(c.name);
  }
}

// Values made, deleted and made again in a changing order: each owner's values are listed from
// the index as a scan lists them, and the first value of an owner and definition is the scan's.
TEST_F(vrkLinkIndexTest, ManyValuesInIdentifierOrder) {
  const duPoint_C pixel(0, 0);
  const duCoordinate_C coord(8.0, 47.0, 0.0);
  std::vector<vrkPOI_C*> pois;
  for (int i = 0; i < 5; ++i)
    pois.push_back(store_.CreatePOI(kVrkPOI, u"p", pixel, coord, nullptr, nullptr, 0));
  std::vector<vrkValD_C*> defs;
  for (int i = 0; i < 3; ++i) defs.push_back(store_.CreateValD(kVrkValD, u"d", nullptr, 0, nullptr, 0));
  for (int round = 0; round < 4; ++round) {
    for (int i = 0; i < 60; ++i) {
      vrkPOI_C* owner = pois[static_cast<size_t>((i * 7 + round) % 5)];
      ASSERT_NE(store_.CreateVal(kVrkVal, owner, defs[static_cast<size_t>((i + round) % 3)], u"v"), nullptr);
    }
    // Every third live value goes, so that the next round reuses identifiers out of order.
    const vrkObjTable_C* values = store_.GetDB()->GetTable(kVrkVal);
    for (int32_t id = 1 + round; id <= values->GetHighest(); id += 3)
      if (vrkVal_C* value = Value(id); value && !value->deleted) store_.Delete(value, false);
    for (vrkPOI_C* poi : pois)
      for (vrkValD_C* def : defs) {
        const std::vector<int32_t> expected = Scan(kVrkVal, kVrkPOI, poi->id, kVrkValD, def->id);
        ASSERT_EQ(Lookup(kVrkVal, kVrkPOI, poi->id, kVrkValD, def->id), expected)
            << "round " << round << " poi " << poi->id << " def " << def->id;
        EXPECT_EQ(def->GetPOIValue(poi), expected.empty() ? nullptr : Value(expected.front()))
            << "round " << round << " poi " << poi->id << " def " << def->id;
      }
  }
  ASSERT_TRUE(store_.Commit());
  Reopen();
  ExpectLookupsMatchScan("reopened");
}

}  // namespace
