/*
 * Checks DestinationMgr::ImportFile and the preload file of a new trip. MakeSource writes a small
 * project folder, Zip or Packer turns it into an archive, and Import copies its destinations into
 * the open trip. The results are compared as text rows from Destinations, which reloads the store
 * from the project first, and the trip list shows whether an import left a project behind.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "wayfarn/tests/DestinationFixture.h"
#include "FileTar.h"
#include "ScopedEnv.h"
#include "FindOrCreateValueDef.h"
#include "wayfarn/TripArchive.h"
#include "ZipTestArchive.h"
#include "utStrPairList.h"
#include "vrkLinkOps.h"
#include "vrkObjStore.h"
#include "vrkProjectFile.h"
#include "vrkTypeDef.h"

namespace {

namespace fs = std::filesystem;

struct Value_S {
  const char16_t* key;
  uint8_t kind;
  const char16_t* text;
};
// Longitude comes before latitude, as in duCoordinate_C, so {121.5, 25.0} lies at 25 degrees
// north.
struct Dest_S {
  const char16_t* name;
  double longitude;
  double latitude;
  std::vector<Value_S> values;
};

class DestinationImportTest : public DestinationFixture {
 protected:
  // A destination file's project folder: the Dest types given (each with its destinations) and
  // a placemark that is not copied.
  fs::path MakeSource(const std::vector<std::vector<Dest_S>>& types) {
    // The counter gives each source its own folder, src0, src1 and so on, so that one test can
    // build several.
    const fs::path folder = tempPath() / ("src" + std::to_string(sources_++));
    fs::create_directories(folder);
    vrkProjectFile_C file;
    vrkProject_C* project = file.Create(Wide(folder / "").GetStr(), 0);
    EXPECT_NE(project, nullptr);
    if (!project) return folder;
    for (const std::vector<Dest_S>& dests : types) {
      // Each outer entry makes a type of its own, all named "Dest", which lets a test build a file
      // with two of them.
      vrkType_C* type = CreateTypeDef(project, u"Dest", u"Dest", nullptr, nullptr, 9, false);
      for (const Dest_S& dest : dests) {
        vrkPOI_C* poi = CreatePOI(project, dest.name, type, duPoint_C(5, 5),
                                  duCoordinate_C(dest.longitude, dest.latitude, 12.0), nullptr, 0);
        for (const Value_S& value : dest.values) {
          SetObjectValue(project, value.text, poi, FindOrCreateValueDef(project, type, value.key, value.kind, false));
        }
      }
    }
    // This type is created with the same kind, 9, as the Dest types, so only its name tells the
    // import to leave its placemark out.
    vrkType_C* other = CreateTypeDef(project, u"Place Mark", u"Place Mark", nullptr, nullptr, 9, false);
    CreatePOI(project, u"Not a destination", other, duPoint_C(1, 1), duCoordinate_C(1, 1, 0), nullptr, 0);
    EXPECT_TRUE(file.Save());
    return folder;
  }
  // Packs the folder with the program's own trip export.
  fs::path Zip(const fs::path& folder) {
    const fs::path archive = folder.string() + ".dst";
    EXPECT_EQ(ExportTripArchive(Wide(folder), Wide(archive)), kTripOk);
    return archive;
  }
  // Builds the other container format, holding just the two project files. The ending ".pk.dst"
  // keeps it apart from the Zip archive of the same folder.
  fs::path Packer(const fs::path& folder) {
    const fs::path archive = folder.string() + ".pk.dst";
    CFileTar tar;
    tar.SetSourceFolder(Wide(folder).GetStr());
    EXPECT_EQ(tar.AddFile(u"oxuser.oxx", nullptr), 0);
    EXPECT_EQ(tar.AddFile(u"oxuser.poi", nullptr), 0);
    EXPECT_EQ(tar.Write(Wide(archive).GetStr()), 0);
    return archive;
  }
  std::vector<std::string> Trips() const {
    utStrPairList_C list;
    workspace.ListProjects(list);
    std::vector<std::string> names;
    for (int32_t i = 0; i < list.GetCount(); ++i) names.push_back(Str(list.GetName(i)));
    return names;
  }
  // The destinations of the open trip as "name lon lat alt | key:kind=text ...".
  std::vector<std::string> Destinations() {
    std::vector<std::string> rows;
    // An import that copied something leaves the store unloaded, so the items have to be built
    // again before they are listed.
    store.Reload(false);
    for (const auto& item : store.Items()) {
      vrkPOI_C* poi = item->GetPOI();
      const duCoordinate_C c = vrkPOI::GetCoordinate(poi);
      // std::to_string writes six decimals, so a longitude of 121.5 appears as "121.500000".
      std::string row = Str(vrkPOI::GetName(poi)) + " " + std::to_string(c.GetLon()) + " " +
                        std::to_string(c.GetLat()) + " " + std::to_string(c.GetAlt()) + " |";
      utList_C<vrkVal_C*> values;
      vrkPOI::GetValues(poi, values, nullptr);
      for (utListNode_S* pos = values.GetHeadPosition(); pos;) {
        const vrkVal_C* value = utList_C<vrkVal_C*>::GetNext(pos);
        row += " " + Str(value->GetValueDef()->GetName()) + ":" + std::to_string(value->GetValueDef()->GetKind()) +
               "=" + Str(value->GetText());
      }
      row += " " + Str(vrkVStyle::GetIconName(GetObjectStyle(poi)));
      rows.push_back(row);
    }
    return rows;
  }
  bool Import(const fs::path& archive) { return store.ImportFile(Wide(archive)); }
  // Asks the project directly and not the store, so it also works before store.Init has run.
  int DestTypesOfTrip() const {
    utList_C<vrkType_C*> types;
    workspace.GetActiveProject()->GetChildTypes(types, nullptr);
    int count = 0;
    for (utListNode_S* pos = types.GetHeadPosition(); pos;) {
      const vrkType_C* type = utList_C<vrkType_C*>::GetNext(pos);
      count += type->GetObjectKind() == 9 && Str(type->GetName()) == "Dest";
    }
    return count;
  }

  int sources_ = 0;
};

TEST_F(DestinationImportTest, ATripWithoutDestinationsGetsTheTypeAndTheFilesDefinitions) {
  const fs::path source = MakeSource({{{u"Museum", 121.5, 25.0, {{u"brief", 12, u"Art"}, {u"catid", 17, u"1"}}},
                                       {u"Harbour", 120.25, 22.5, {{u"localbrief", 12, u"port"}}}}});
  // Both containers must give the same result. The trip is closed and deleted at the end of each
  // round, so the next one again starts with a trip that has no Dest type.
  for (const fs::path& archive : {Zip(source), Packer(source)}) {
    SCOPED_TRACE(archive.filename().string());
    OpenTrip(u"Trip");
    // Imports before store.Init, so the type and its definitions have to come from the import.
    // Init runs afterwards and has to take over that type.
    ASSERT_TRUE(Import(archive));
    EXPECT_EQ(DestTypesOfTrip(), 1);
    store.Init({}, false);
    EXPECT_EQ(Destinations(), (std::vector<std::string>{
                                  "Museum 121.500000 25.000000 12.000000 | brief:12=Art catid:17=1 destination.png",
                                  "Harbour 120.250000 22.500000 12.000000 | localbrief:12=port destination.png"}));
    workspace.CloseProject(true);
    workspace.DeleteProject(utWString_C(u"Trip"));
  }
}

TEST_F(DestinationImportTest, ARatingOfAnotherKindGetsItsOwnDefinition) {
  NewTrip();
  // The file holds its rating as text of kind 12, while the store's own rating definition is of
  // kind 9.
  const fs::path archive = Zip(MakeSource({{{u"Inn", 1.0, 2.0, {{u"rating", 12, u"five"}}}}}));
  ASSERT_TRUE(Import(archive));
  int ratings = 0;
  // Matches the name up to the colon, so definitions of every kind are counted.
  for (const std::string& def : DestDefs()) ratings += def.rfind("rating:", 0) == 0;
  EXPECT_EQ(ratings, 2);
  EXPECT_NE(std::find(DestDefs().begin(), DestDefs().end(), "rating:12"), DestDefs().end());
  ASSERT_EQ(Destinations().size(), 1u);
  EXPECT_EQ(store.Items()[0]->GetRating(), -1) << "the store's rating is the kind 9 one";
}

TEST_F(DestinationImportTest, OnlyTheLastDestTypeOfTheFileIsCopied) {
  NewTrip();
  // Two outer entries give the file two Dest types, with "Old" under the first and "New" under the
  // last.
  const fs::path archive = Zip(MakeSource({{{u"Old", 1.0, 1.0, {}}}, {{u"New", 2.0, 2.0, {}}}}));
  ASSERT_TRUE(Import(archive));
  const std::vector<std::string> rows = Destinations();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].substr(0, 4), "New ");
  ASSERT_TRUE(Import(archive));
  EXPECT_EQ(Destinations().size(), 2u) << "an import never merges";
}

TEST_F(DestinationImportTest, BadFilesCopyNothingAndNoImportLeavesATripBehind) {
  NewTrip();
  Add(u"Kept");
  uint64_t schedule = 0;
  const std::vector<std::string> before = Trips();
  temp().writeFile("broken.dst", "not an archive");
  const fs::path hostile = tempPath() / "hostile.dst";
  // A readable archive with one entry whose path leads out of the folder it is unpacked into. The
  // import has to refuse it as a whole, and the file must not appear beside that folder.
  ASSERT_TRUE(ziptest::Write(hostile, {{"oxuser.oxx", "x"}, {"../escape.poi", "x"}}));
  EXPECT_FALSE(Import(tempPath() / "broken.dst"));
  EXPECT_FALSE(Import(hostile));
  EXPECT_FALSE(Import(tempPath() / "missing.dst"));
  EXPECT_FALSE(fs::exists(tempPath() / "escape.poi"));
  EXPECT_EQ(Destinations().size(), 1u);
  // A schedule serves as a marker on the item itself: it survives as long as the items are kept
  // and is lost when they are rebuilt. It is set after the Destinations call above, and none
  // follows until it has been checked, because that call reloads the store.
  store.Items()[0]->SetSchedule(42);

  // This source holds only the placemark, so there is nothing to copy.
  const fs::path empty = Zip(MakeSource({}));
  EXPECT_TRUE(Import(empty)) << "a file without destinations opens";
  EXPECT_TRUE(store.IsLoaded()) << "and keeps the items";
  EXPECT_TRUE(store.Items()[0]->HasSchedule(schedule));

  ASSERT_TRUE(Import(Zip(MakeSource({{{u"Added", 3.0, 4.0, {}}}}))));
  EXPECT_FALSE(store.IsLoaded());
  EXPECT_EQ(Destinations().size(), 2u);
  EXPECT_FALSE(store.Items()[0]->HasSchedule(schedule)) << "the rebuild drops schedules";
  EXPECT_EQ(Trips(), before);
  fs::create_directories(tempPath() / "ws/TmpWSForImport");
  ASSERT_TRUE(Import(empty));
  // The expected list is the earlier one plus the folder just made. Both lists are sorted, so the
  // order in which the workspace lists its folders does not matter.
  std::vector<std::string> withFolder = before;
  withFolder.push_back("TmpWSForImport");
  std::sort(withFolder.begin(), withFolder.end());
  std::vector<std::string> after = Trips();
  std::sort(after.begin(), after.end());
  EXPECT_EQ(after, withFolder) << "an existing folder of that name is left alone, no numbered one appears";
}

TEST_F(DestinationImportTest, TheUnpackedCopyLiesOutsideTheWorkspaceAndGoesAfterwards) {
  NewTrip();
  const fs::path archive = Zip(MakeSource({{{u"Museum", 1.0, 2.0, {}}}}));
  const fs::path scratch = tempPath() / "scratch";
  fs::create_directories(scratch);
  // TMPDIR is redirected only after the archive has been built, so that anything found in the
  // scratch folder would come from the import.
  testsupport::ScopedEnv tmp("TMPDIR", scratch.string());
  const std::vector<std::string> before = Trips();
  ASSERT_TRUE(Import(archive));
  EXPECT_EQ(Trips(), before);
  EXPECT_TRUE(fs::is_empty(scratch)) << "nothing of the unpacked file is left";
  EXPECT_EQ(Destinations().size(), 1u);
}

TEST_F(DestinationImportTest, ANewTripTakesThePreloadFileWhenAsked) {
  // The program folder is the install folder set by the fixture, which is where Init looks for
  // preload.dst.
  fs::copy_file(Zip(MakeSource({{{u"Preloaded", 5.0, 6.0, {{u"preload", 3, u"1"}}}}})),
                tempPath() / "program/preload.dst");
  OpenTrip(u"Trip");
  store.Init(CRegistrySetting::g_GetDefaultCategories(), true);
  ASSERT_EQ(Destinations().size(), 1u);
  EXPECT_EQ(Str(store.Items()[0]->GetName()), "Preloaded");
  workspace.CloseProject(true);
  OpenTrip(u"Other");
  // The preload file is still in place, but without the request the second trip stays empty.
  store.Init(CRegistrySetting::g_GetDefaultCategories(), false);
  EXPECT_TRUE(Destinations().empty());
}

}  // namespace
