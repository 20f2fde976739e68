/*
 * Checks how value objects keep named values on a POI of the active project. FamilyObj gives the
 * base class a type name and a kind, and the fixture sets up a workspace with a new project in a
 * temporary folder. Tests create a POI with NewPOI, write through one object, often save and
 * reopen the project, then find the POI again by its identifier and read through a new object.
 * They cover which type owns a key, values stored under an older type, defaults, a closed project
 * and lookup by POI.
 */
#include "velorit/CSportValueObj.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "TempDir.h"
#include "WorkspaceMgr.h"
#include "utList.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"
#include "vrkTypeDef.h"
#include "vrkValueDef.h"

namespace {

namespace fs = std::filesystem;

utWString_C Wide(const fs::path& path) { return utWString_C(path.u16string().c_str()); }

// A value object of a given family, as the equipment and lap point classes are.
class FamilyObj : public CSportValueObj {
 public:
  FamilyObj(vrkPOI_C* record, const char16_t* typeName, int kind)
      : CSportValueObj(record, typeName), m_kind(kind) {}
  int GetObjType() const override { return m_kind; }

 private:
  int m_kind;
};

class CSportValueObjTest : public testsupport::TempDirTest {
 protected:
  // The install and workspace folders are set before the project is created. WorkspaceMgr is one
  // shared instance, so the destructor closes the project to keep it out of the next test.
  CSportValueObjTest() : mgr(WorkspaceMgr::Instance()) {
    fs::create_directories(tempPath() / "data");
    mgr.SetInstallDir(Wide(tempPath()), Wide(tempPath() / "data"));
    EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "ws")), 0);
    int32_t error = -1;
    EXPECT_NE(mgr.NewProject(utWString_C(u"SportProjIndex"), error), nullptr);
  }
  ~CSportValueObjTest() override { mgr.CloseProject(false); }

  // The type is created on first use, so a test can name any family without preparing it.
  vrkPOI_C* NewPOI(const char16_t* typeName) {
    vrkType_C* type = mgr.FindOrCreateType(9, typeName);
    return CreatePOI(mgr.GetActiveProject(), u"item", type, duPoint_C(-1, -1),
                     duCoordinate_C(-5000.0, -5000.0, -5000.0), nullptr, 0);
  }
  // Each POI pointer from before the call belongs to the closed copy of the project. Tests carry
  // the integer identifier across and look the POI up again.
  void Reopen() {
    ASSERT_EQ(mgr.SaveProject(), 0);
    mgr.CloseProject(false);
    int32_t error = -1;
    ASSERT_NE(mgr.OpenProject(utWString_C(u"SportProjIndex"), error), nullptr);
  }
  vrkPOI_C* POI(int32_t id) {
    return static_cast<vrkPOI_C*>(mgr.GetActiveProject()->FindObject(kVrkPOI, id));
  }
  // Name of the type that holds the value definition of that key name, or empty.
  std::u16string KeyTypeOf(const char16_t* key) {
    utList_C<vrkType_C*> types;
    mgr.GetActiveProject()->GetChildTypes(types, nullptr);
    for (utListNode_S* pos = types.GetHeadPosition(); pos;) {
      vrkType_C* type = utList_C<vrkType_C*>::GetNext(pos);
      for (vrkValD_C* def : ValueDefChain(type))
        if (std::u16string(def->GetName()) == key) return type->GetName();
    }
    return u"";
  }

  WorkspaceMgr& mgr;
};

TEST_F(CSportValueObjTest, EveryFamilyKeepsItsKeysUnderOneTypeWhicheverIsTouchedFirst) {
  int32_t lapId = 0;
  int32_t equipmentId = 0;
  {
    // The inner block ends the life of both objects before the project they refer to is closed;
    // just their identifiers leave it.
    FamilyObj lap(NewPOI(u"LapPointTypeName"), u"LapPointTypeName", 15);
    lap.SetInt(u"LapPointFieldLapType", 2);  // the first value-object key of the run
    FamilyObj equipment(NewPOI(u"VrkTypeNameEquipment"), u"VrkTypeNameEquipment", 12);
    equipment.SetDouble(u"EquipmentValuePrice", 99.5);
    lapId = lap.GetID();
    equipmentId = equipment.GetID();
  }
  // The lap key also lands under the equipment type, although the lap object was the first to
  // write and carries another type name.
  EXPECT_EQ(KeyTypeOf(u"LapPointFieldLapType"), u"VrkTypeNameEquipment");
  EXPECT_EQ(KeyTypeOf(u"EquipmentValuePrice"), u"VrkTypeNameEquipment");

  Reopen();
  // Next run: equipment first this time; both values are still there.
  FamilyObj equipment(POI(equipmentId), u"VrkTypeNameEquipment", 12);
  double price = 0;
  EXPECT_TRUE(equipment.GetDouble(u"EquipmentValuePrice", price));
  EXPECT_EQ(price, 99.5);
  FamilyObj lap(POI(lapId), u"LapPointTypeName", 15);
  int32_t lapType = 0;
  EXPECT_TRUE(lap.GetInt(u"LapPointFieldLapType", lapType));
  EXPECT_EQ(lapType, 2);
}

TEST_F(CSportValueObjTest, ValuesThatAnOlderRunKeptUnderAnotherFamilyTypeAreStillRead) {
  // An older run touched a maintenance record first: its keys went under that family's name.
  vrkPOI_C* poi = NewPOI(u"VrkTypeNameMaintainRecord");
  vrkType_C* olderType = mgr.FindOrCreateType(9, u"MAINTAIN_RECORD_TYPE_NAME");
  for (const auto& [key, text] : {std::pair{u"MRecordNote", u"chain oiled"}, {u"MRecordCost", u"12.000000"}})
    ASSERT_NE(
        SetObjectValue(mgr.GetActiveProject(), text, poi, mgr.FindOrCreateValueDef(olderType, key, 1, false)),
        nullptr);
  const int32_t id = poi->GetID();
  Reopen();

  FamilyObj record(POI(id), u"MAINTAIN_RECORD_TYPE_NAME", 13);
  EXPECT_EQ(std::u16string(record.GetText(u"MRecordNote").GetStr()), u"chain oiled");
  // The new value goes under the shared type and from then on hides the older one, which still
  // read as chain oiled just before.
  record.SetText(u"MRecordNote", utWString_C(u"chain replaced"));
  EXPECT_EQ(std::u16string(record.GetText(u"MRecordNote").GetStr()), u"chain replaced");
  record.SetText(u"MRecordCost", utWString_C());
  // Starts at 1 so that the 0.0 checked below proves GetDouble resets its output even when it
  // returns false.
  double cost = 1;
  EXPECT_FALSE(record.GetDouble(u"MRecordCost", cost)) << "a cleared value does not bring the older one back";
  EXPECT_EQ(cost, 0.0);

  Reopen();
  FamilyObj again(POI(id), u"MAINTAIN_RECORD_TYPE_NAME", 13);
  EXPECT_EQ(std::u16string(again.GetText(u"MRecordNote").GetStr()), u"chain replaced");
  // Asks for the shared type's definition directly. If the value had been written elsewhere, this
  // definition would hold nothing for the POI and the assertion after it would stop the test.
  vrkValD_C* key =
      mgr.FindOrCreateValueDef(mgr.FindOrCreateType(9, u"VrkTypeNameEquipment"), u"MRecordNote", 1, false);
  ASSERT_NE(key->GetPOIValue(POI(id)), nullptr);
  EXPECT_EQ(std::u16string(key->GetPOIValue(POI(id))->GetText()), u"chain replaced")
      << "new values go under the one type";
}

// The getters differ when a value is absent: GetDouble sets its output to 0.0, while GetDate and
// GetBool leave the caller's value alone. A caller can preset a default for the last two but not
// for a double.
TEST_F(CSportValueObjTest, AbsentValuesReadAsTheirDefaults) {
  FamilyObj equipment(NewPOI(u"VrkTypeNameEquipment"), u"VrkTypeNameEquipment", 12);
  double price = 7;
  EXPECT_FALSE(equipment.GetDouble(u"EquipmentValuePrice", price));
  EXPECT_EQ(price, 0.0);
  CSportDate date(2000, 1, 2);
  EXPECT_FALSE(equipment.GetDate(u"EquipmentValueBuyDate", date));
  EXPECT_EQ(date, CSportDate(2000, 1, 2));
  equipment.SetDate(u"EquipmentValueBuyDate", CSportDate(2011, 3, 7));
  EXPECT_TRUE(equipment.GetDate(u"EquipmentValueBuyDate", date));
  EXPECT_EQ(date, CSportDate(2011, 3, 7));
  bool flag = true;
  EXPECT_FALSE(equipment.GetBool(u"EquipmentValueRetired", flag));
  EXPECT_TRUE(flag);
  equipment.SetPair(u"EquipmentValuePair", 4, 5);
  // A pair is stored as one text, the two numbers separated by a blank.
  EXPECT_EQ(std::u16string(equipment.GetText(u"EquipmentValuePair").GetStr()), u"4 5");
}

TEST_F(CSportValueObjTest, NothingIsReadOrWrittenWithoutTheDatabase) {
  vrkPOI_C* poi = NewPOI(u"VrkTypeNameEquipment");
  FamilyObj equipment(poi, u"VrkTypeNameEquipment", 12);
  equipment.SetInt(u"EquipmentValueSportType", 3);
  // Closed without saving, so the 3 written above never reaches the disk.
  mgr.CloseProject(false);
  EXPECT_TRUE(equipment.GetText(u"EquipmentValueSportType").IsEmpty());
  equipment.SetInt(u"EquipmentValueSportType", 4);  // must not touch the closed store
  int32_t error = -1;
  ASSERT_NE(mgr.OpenProject(utWString_C(u"SportProjIndex"), error), nullptr);
  // An object is not attached again when its project is reopened. It stays tied to the record of
  // the closed copy, so a new object is needed for the new one.
  EXPECT_TRUE(equipment.GetText(u"EquipmentValueSportType").IsEmpty())
      << "its record went with the closed copy";
  // Neither call has a result to check; the test only requires that both return normally with a
  // stale record.
  equipment.SetInt(u"EquipmentValueSportType", 5);
  equipment.DeleteFromDB();
  FamilyObj noRecord(nullptr, u"VrkTypeNameEquipment", 12);
  EXPECT_EQ(noRecord.GetID(), 0);
  EXPECT_TRUE(noRecord.GetText(u"EquipmentValueSportType").IsEmpty());
}

TEST_F(CSportValueObjTest, ObjectsAreFoundByTheirPOIWhileTheyLive) {
  vrkPOI_C* poi = NewPOI(u"LapPointTypeName");
  const int32_t id = poi->GetID();
  EXPECT_EQ(CSportValueObj::FromPOI(id), nullptr);
  {
    // The constructor registers the object under its POI's identifier and the destructor takes it
    // out again, which the inner block makes visible.
    FamilyObj lap(poi, u"LapPointTypeName", 15);
    EXPECT_EQ(CSportValueObj::FromPOI(id), &lap);
    EXPECT_EQ(CSportValueObj::FromPOI(id)->GetObjType(), 15);
  }
  EXPECT_EQ(CSportValueObj::FromPOI(id), nullptr) << "a destroyed object is not handed out";

  auto lap = std::make_unique<FamilyObj>(poi, u"LapPointTypeName", 15);
  lap->SetText(u"LapPointFieldLapType", utWString_C(u"1"));
  // Removes the POI and the lookup entry but not the C++ object, which can still be asked and then
  // reports a null record and identifier 0. The unique_ptr frees it.
  lap->DeleteFromDB();
  EXPECT_EQ(CSportValueObj::FromPOI(id), nullptr);
  EXPECT_EQ(lap->GetRecord(), nullptr);
  EXPECT_EQ(lap->GetID(), 0);
  EXPECT_EQ(mgr.GetActiveProject()->FindObject(kVrkPOI, id), nullptr) << "the POI is gone";
}

}  // namespace
