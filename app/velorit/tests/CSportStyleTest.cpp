/*
 * Checks how four channels pack into one colour value, then sets and reads colour and width on a
 * style record created in a project under a temporary folder.
 */
#include "velorit/CSportStyle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TempDir.h"
#include "WorkspaceMgr.h"
#include "vrkLinkOps.h"
#include "vrkProject.h"

namespace {

utWString_C Wide(const std::filesystem::path& path) { return utWString_C(path.u16string().c_str()); }

TEST(CSportStyleTest, MakeColorPacksRedFirst) {
  // Red takes the lowest byte and alpha the highest: 0x11 + (0x22 << 8) + (0x33 << 16) + (0x44 <<
  // 24) = 0x44332211.
  EXPECT_EQ(MakeColor(0x11, 0x22, 0x33, 0x44), 0x44332211u);
  EXPECT_EQ(MakeColor(255, 0, 0, 0), 0x000000FFu);
}

class CSportStyleProjectTest : public testsupport::TempDirTest {};

TEST_F(CSportStyleProjectTest, ColourAndWidthOfTheLineStyle) {
  WorkspaceMgr& mgr = WorkspaceMgr::Instance();
  mgr.SetInstallDir(Wide(tempPath()), Wide(tempPath() / "data"));
  ASSERT_EQ(mgr.SetWorkspaceFolder(Wide(tempPath() / "ws")), 0);
  int32_t error = -1;
  vrkProject_C* project = mgr.NewProject(utWString_C(u"P"), error);
  ASSERT_NE(project, nullptr);
  vrkVStyle_C* record = CreateObjectStyle(project, nullptr);
  ASSERT_NE(record, nullptr);
  CSportStyle style(record);
  EXPECT_EQ(style.GetObjType(), 0);
  style.SetColor(MakeColor(10, 20, 30, 40));
  EXPECT_EQ(style.GetColor(), MakeColor(10, 20, 30, 255)) << "alpha is always 255";
  style.SetWidth(4);
  EXPECT_EQ(style.GetWidth(), 4);
  // Without a record the setters must do nothing and not crash; the width then reads 0, not the 2
  // just set.
  CSportStyle none(nullptr);
  none.SetWidth(2);
  none.SetColor(1);
  EXPECT_EQ(none.GetWidth(), 0);
  mgr.CloseProject(false);
}

}  // namespace
