/*
 * Checks a lap point object against the POI record it stands for, inside a real project. The
 * fixture sets up a workspace and a project under a temporary folder; the test then changes type
 * and position, destroys the object and puts a new one on the same record.
 */
#include "velorit/CSportLapPoint.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "TempDir.h"
#include "WorkspaceMgr.h"
#include "vrkObj.h"
#include "vrkPOIOps.h"
#include "vrkProject.h"

namespace {

namespace fs = std::filesystem;

class CSportLapPointTest : public testsupport::TempDirTest {
 protected:
  CSportLapPointTest() : mgr(WorkspaceMgr::Instance()) {
    fs::create_directories(tempPath() / "data");
    mgr.SetInstallDir(utWString_C(tempPath().u16string().c_str()), utWString_C((tempPath() / "data").u16string().c_str()));
    EXPECT_EQ(mgr.SetWorkspaceFolder(utWString_C((tempPath() / "ws").u16string().c_str())), 0);
    int32_t error = -1;
    EXPECT_NE(mgr.NewProject(utWString_C(u"SportProjIndex"), error), nullptr);
  }
  // The workspace manager is a shared instance, so the project has to be closed before the next
  // test sets up its own.
  ~CSportLapPointTest() override { mgr.CloseProject(false); }

  vrkPOI_C* NewPOI() {
    return CreatePOI(mgr.GetActiveProject(), u"Gate", mgr.FindOrCreateType(9, CSportLapPoint::kTypeName),
                     duPoint_C(-1, -1), duCoordinate_C(8.5, 47.25, 400.0), nullptr, 0);
  }

  WorkspaceMgr& mgr;
};

}  // namespace

TEST_F(CSportLapPointTest, TypePositionAndLookup) {
  vrkPOI_C* poi = NewPOI();
  ASSERT_NE(poi, nullptr);
  auto point = std::make_unique<CSportLapPoint>(poi);
  EXPECT_EQ(point->GetLapType(), 0);  // absent reads as start and finish
  EXPECT_EQ(point->GetObjType(), CSportObj::kLapPoint);
  EXPECT_EQ(CSportLapPoint::FromPOI(poi), point.get());
  EXPECT_EQ(std::u16string(point->GetName().GetStr()), u"Gate");
  point->SetLapType(SportLapMarker_S::kSplit);
  point->SetLatLon(47.5, 8.75);
  double lat = 0, lon = 0;
  point->GetLatLon(lat, lon);
  EXPECT_EQ(lat, 47.5);
  EXPECT_EQ(lon, 8.75);
  // Moving the point does not keep the 400 m altitude given in NewPOI: the POI reads -5000
  // afterwards.
  EXPECT_EQ(vrkPOI::GetCoordinate(poi).GetAlt(), -5000.0);
  const SportLapMarker_S m = point->GetMarker();
  EXPECT_EQ(m.type, SportLapMarker_S::kSplit);
  EXPECT_EQ(m.point, point.get());
  // The stored type comes back with a new object on the record.
  point.reset();
  // The POI outlives its CSportLapPoint, and the lookup must forget the destroyed object, or it
  // would hand out a dangling pointer.
  EXPECT_EQ(CSportLapPoint::FromPOI(poi), nullptr);
  CSportLapPoint again(poi);
  EXPECT_EQ(again.GetLapType(), SportLapMarker_S::kSplit);
}
