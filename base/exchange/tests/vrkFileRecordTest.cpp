/*
 * Exercises file records in a project database: creating them, binding them to owner objects,
 * unbinding and deleting them. A binding is an FTag in the store that starts at the owner and ends
 * at the file, so the tests judge the calls by reading those tags back rather than by return
 * values alone. Owners are compared as type and id together, because ids repeat between types.
 */
#include "vrkFileRecord.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "LoggerTrackBuilding.h"
#include "TempDir.h"
#include "utUtf8Text.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

class FileRecordTest : public testsupport::TempDirTest {
 protected:
  // Each test gets a fresh project file with two POIs, so ids and record counts start the same
  // every time. ASSERT in SetUp keeps a test from running with a null POI.
  void SetUp() override {
    project_ = std::make_unique<vrkProject_C>(nullptr);
    ASSERT_TRUE(project_->Open(utFromUtf8((tempPath() / "p.db").string()).c_str()));
    vrkType_C* type = project_->GetStore()->CreateType(kVrkTypeD, u"Place Mark", u"i", nullptr, 9);
    a_ = CreatePOI(project_.get(), u"A", type, duPoint_C(), duCoordinate_C(8.0, 47.0, 0.0), nullptr, 0);
    b_ = CreatePOI(project_.get(), u"B", type, duPoint_C(), duCoordinate_C(8.1, 47.1, 0.0), nullptr, 0);
    ASSERT_NE(a_, nullptr);
    ASSERT_NE(b_, nullptr);
  }

  // The owners of the record's FTags as (type, id) pairs, in store order.
  std::vector<std::pair<int, int>> Owners(const vrkFile_C* file) const {
    utList_C<vrkTag_C*> tags;
    // The zeros leave the owner's side open, so tags from POIs and waypoints alike are found; only
    // the file's end is fixed.
    project_->GetStore()->GetByLink(tags, kVrkFTag, 0, 0, kVrkFileD, file->GetID());
    std::vector<std::pair<int, int>> owners;
    for (utListNode_S* pos = tags.GetHeadPosition(); pos;) {
      const vrkTag_C* tag = utList_C<vrkTag_C*>::GetNext(pos);
      owners.emplace_back(tag->startType, tag->startId);
    }
    return owners;
  }
  std::pair<int, int> Of(const vrkObj_C* object) const { return {object->GetTypeCode(), object->GetID()}; }

  std::unique_ptr<vrkProject_C> project_;
  vrkPOI_C* a_ = nullptr;
  vrkPOI_C* b_ = nullptr;
};

TEST_F(FileRecordTest, CreateStoresTheFieldsAndTheOwner) {
  vrkFile_C* photo =
      CreateFileRecord(project_.get(), u"IMG_1", u"/photos/img 1.jpg", vrkMediaKind::kPhoto, u"Lake", a_);
  ASSERT_NE(photo, nullptr);
  EXPECT_EQ(std::u16string(photo->GetName()), u"IMG_1");
  EXPECT_EQ(std::u16string(vrkFile::GetDescription(photo)), u"/photos/img 1.jpg");
  EXPECT_EQ(vrkFile::GetKind(photo), vrkMediaKind::kPhoto);
  EXPECT_EQ(std::u16string(vrkFile::GetUserText(photo)), u"Lake");
  EXPECT_EQ(Owners(photo), (std::vector<std::pair<int, int>>{Of(a_)}));

  // Owner and text are both optional: the record is made without a tag, and the text can be set
  // later.
  vrkFile_C* video =
      CreateFileRecord(project_.get(), u"clip", u"/v.mp4", vrkMediaKind::kOtherMedia, nullptr, nullptr);
  ASSERT_NE(video, nullptr);
  EXPECT_TRUE(Owners(video).empty());
  EXPECT_TRUE(vrkFile::SetText(video, u"Waves"));
  EXPECT_EQ(std::u16string(vrkFile::GetUserText(video)), u"Waves");
}

TEST_F(FileRecordTest, CreateRefusesMissingParts) {
  // Never opened, so it has no database to hold a record.
  vrkProject_C closed(nullptr);
  EXPECT_EQ(CreateFileRecord(&closed, u"x", u"/x", 5, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateFileRecord(nullptr, u"x", u"/x", 5, nullptr, nullptr), nullptr);
  EXPECT_EQ(CreateFileRecord(project_.get(), nullptr, u"/x", 5, nullptr, nullptr), nullptr);
  vrkFile_C* other = CreateFileRecord(project_.get(), u"f", u"/f", 5, nullptr, nullptr);
  EXPECT_EQ(CreateFileRecord(project_.get(), u"x", u"/x", 5, nullptr, other), nullptr)
      << "a file owns no file";
  utList_C<vrkFile_C*> files;
  // Only the record f counts: the refused calls, the one with a file as owner among them, left
  // nothing half made behind.
  EXPECT_EQ(project_->GetFileRecords(files, 0), 1);
}

TEST_F(FileRecordTest, BindingWithAndWithoutReplace) {
  struct Case {
    const char* name;
    bool replaceSecond;
    bool secondIsA;
    std::vector<const vrkPOI_C*> owners;
  };
  // Binding the same owner again adds no second tag, and replacing an owner by itself does not
  // lose it. Only with replace set does the second owner push out the first.
  const std::vector<Case> cases = {
      {"second owner added", false, false, {a_, b_}},
      {"second owner replaces", true, false, {b_}},
      {"same owner once", false, true, {a_}},
      {"same owner replaced by itself", true, true, {a_}},
  };
  for (const Case& c : cases) {
    // A new file for each case, so tags of an earlier case cannot show up in Owners.
    vrkFile_C* file = CreateFileRecord(project_.get(), u"f", u"/f.jpg", 5, nullptr, nullptr);
    ASSERT_TRUE(vrkFile::TagToObject(file, a_, false)) << c.name;
    ASSERT_TRUE(vrkFile::TagToObject(file, c.secondIsA ? a_ : b_, c.replaceSecond)) << c.name;
    std::vector<std::pair<int, int>> expected;
    for (const vrkPOI_C* owner : c.owners) expected.push_back(Of(owner));
    // The order counts as well: a_ was bound first and must come first.
    EXPECT_EQ(Owners(file), expected) << c.name;
  }
}

TEST_F(FileRecordTest, OwnersAreToldApartByType) {
  vrkType_C* lineType = project_->GetStore()->CreateType(kVrkTypeD, u"track", u"i", nullptr, 11);
  int32_t counter = 0;
  vrkLine_C* line = CreateTrackLine(*project_, u"l", lineType, utFileTime_C(), counter);
  vrkWayPoint_C* w = AppendTrackPoint(*project_, line, 8.0, 47.0, 0.0, utFileTime_C(), 0.0);
  ASSERT_NE(w, nullptr);
  // With equal ids, a lookup by id alone would take the waypoint for the POI already bound and add
  // no tag, or untag both below.
  ASSERT_EQ(w->GetID(), a_->GetID()) << "the case needs a waypoint and a POI with one id";
  vrkFile_C* file = CreateFileRecord(project_.get(), u"f", u"/f.jpg", 5, nullptr, a_);
  ASSERT_TRUE(vrkFile::TagToObject(file, w, false));
  EXPECT_EQ(Owners(file), (std::vector<std::pair<int, int>>{Of(a_), Of(w)}));
  vrkFile::UntagObject(file, w);
  EXPECT_EQ(Owners(file), (std::vector<std::pair<int, int>>{Of(a_)}));
}

TEST_F(FileRecordTest, UntagAndDelete) {
  vrkFile_C* file = CreateFileRecord(project_.get(), u"f", u"/f.jpg", 5, nullptr, a_);
  ASSERT_TRUE(vrkFile::TagToObject(file, b_, false));
  vrkFile::UntagObject(file, b_);
  EXPECT_EQ(Owners(file), (std::vector<std::pair<int, int>>{Of(a_)}));
  ASSERT_TRUE(vrkFile::TagToObject(file, b_, false));
  // A null object means all owners: both tags go, but the record stays.
  vrkFile::UntagObject(file, nullptr);
  EXPECT_TRUE(Owners(file).empty());
  utList_C<vrkFile_C*> files;
  EXPECT_EQ(project_->GetFileRecords(files, 0), 1) << "the record itself remains";

  ASSERT_TRUE(vrkFile::TagToObject(file, a_, false));
  // Read before the delete, since the search for leftover tags below needs the id.
  const int32_t id = file->GetID();
  vrkFile::Delete(file);
  utList_C<vrkTag_C*> tags;
  EXPECT_EQ(project_->GetStore()->GetByLink(tags, kVrkFTag, 0, 0, kVrkFileD, id), 0);
  // The list still holds the record found before the delete, so it is emptied before it is used
  // again.
  files.RemoveAll();
  EXPECT_EQ(project_->GetFileRecords(files, 0), 0);
  // The deleted record is still passed to these calls, so Delete must leave the object itself
  // readable and the calls must answer false.
  EXPECT_FALSE(vrkFile::TagToObject(file, a_, false)) << "a deleted record binds nothing";
  EXPECT_FALSE(vrkFile::SetText(file, u"x"));
}

}  // namespace
