#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "LoggerTextNumbers.h"
#include "carvello/CPlanProject.h"
#include "carvello/CarvelloStrings.h"
#include "carvello/PlanList.h"
#include "TempDir.h"
#include "WorkspaceMgr.h"
#include "vrkLineLayout.h"
#include "vrkLineOps.h"
#include "vrkObj.h"
#include "vrkProject.h"
#include "vrkWayPointOps.h"

// The workspace project "plannerPrj" in a temporary workspace, and plans built in code: routes
// along a road running east on the equator (0.001 degree of longitude is about 0.111 km). Base is
// the temporary-folder fixture or one built on it. Carvello's string table is installed, as at start.
template <class Base>
class PlanFixtureOn : public Base {
 protected:
  static constexpr double kKmPerMilliDegree = 0.11119;

  PlanFixtureOn() : mgr(WorkspaceMgr::Instance()) {
    InstallCarvelloStrings();
    const std::filesystem::path& temp = this->tempPath();
    std::filesystem::create_directories(temp / "install");
    std::filesystem::create_directories(temp / "data");
    mgr.SetInstallDir(Wide(temp / "install"), Wide(temp / "data"));
    EXPECT_EQ(mgr.SetWorkspaceFolder(Wide(temp / "ws")), 0);
    int32_t error = -1;
    EXPECT_NE(mgr.NewProject(utWString_C(u"plannerPrj"), error), nullptr);
    EXPECT_EQ(error, 0);
  }
  ~PlanFixtureOn() override {
    g_pCurrentPlanProject = nullptr;
    g_planProjects.clear();
    mgr.CloseProject(false);
    SetLoggerTextNumbers(nullptr);
    SetProgramStringTable(nullptr);
  }

  static utWString_C Wide(const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); }
  static std::u16string Text(const utWString_C& text) {
    return std::u16string(text.GetStr(), text.GetLength());
  }

  // A UTF-16LE file's units after its byte-order mark.
  static std::u16string ReadUtf16(const std::filesystem::path& file) {
    const std::string bytes = testsupport::TempDir::readFile(file);
    std::u16string text;
    for (size_t i = 2; i + 1 < bytes.size(); i += 2)
      text.push_back(
          static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | static_cast<uint8_t>(bytes[i + 1]) << 8));
    return text;
  }

  vrkProject_C* Store() const { return mgr.GetActiveProject(); }

  // Appends points at longitudes first, first + step, ... (milli-degrees) on the equator.
  void AddPoints(vrkLine_C* line, int count, double firstMilli, double stepMilli, int level = -1) {
    vrkWayPoint_C* last = vrkLine::GetLastWayPoint(line);
    for (int i = 0; i < count; ++i) {
      const duCoordinate_C c((firstMilli + stepMilli * i) / 1000.0, 0.0, 0.0);
      last = InsertWayPointAfter(Store(), line, duPoint_C(), c, nullptr, last, 0, false, vrkMeasures_S());
      ASSERT_NE(last, nullptr);
      SetDisplayLevel(last, level);
    }
  }

  // A route of `count` points along the road from longitude firstMilli.
  CPlanRoute* MakeRoute(CPlanProject* project, int count, double firstMilli = 0.0, double stepMilli = 1.0) {
    CPlanRoute* route = project->CreateRoute(false);
    EXPECT_NE(route, nullptr);
    if (route) AddPoints(route->m_pLine, count, firstMilli, stepMilli);
    return route;
  }

  static int Points(const vrkLine_C* line) {
    utList_C<vrkWayPoint_C*> points;
    return vrkLine::GetWayPoints(line, points, false, -1);
  }

  // Closes and reopens the workspace project, then loads the plan list again.
  void Reload() {
    g_pCurrentPlanProject = nullptr;
    g_planProjects.clear();
    ASSERT_EQ(mgr.SaveProject(), 0);
    int32_t error = -1;
    ASSERT_NE(mgr.OpenProject(utWString_C(u"plannerPrj"), error), nullptr);
    LoadPlanProjects(g_planProjects);
  }

  WorkspaceMgr& mgr;
};

using PlanFixture = PlanFixtureOn<testsupport::TempDirTest>;
