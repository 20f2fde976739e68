/*
 * Tests the wizard's line grid through its model: Fill turns the attached line list into rows, the
 * header check sets or clears every row, and an edit in column 1 changes a row's sport type. The
 * lines themselves come from the fixture's MakeLine.
 */
#include <gtest/gtest.h>

#include "velorit/CRegistrySetting.h"
#include "velorit/ui/wizards/CWizardSelLineGridListWnd.h"
#include "velorit/ui/commands/tests/CommandsFixture.h"
#include "duUnits.h"

namespace {

class SelLineGridTest : public CommandsFixture {
 protected:
  // The distance unit is a static setting, so it goes back to 0 here; otherwise the miles chosen
  // in a test would carry over to later ones.
  ~SelLineGridTest() override { CRegistrySetting::g_SetDistanceUnit(0); }
};

TEST_F(SelLineGridTest, RowsShowTheLinesWithTheHeaderCheckForAll) {
  utList_C<vrkLine_C*> lines;
  CWizardSelLineGridListWnd grid;
  grid.SetLineList(&lines);
  grid.Fill();
  EXPECT_EQ(grid.model()->rowCount(), 0);
  EXPECT_EQ(grid.model()->columnCount(), 6);
  for (int column = 1; column < 6; ++column)
    EXPECT_FALSE(grid.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString().isEmpty()) << column;

  // The lines are added after SetLineList, so the second Fill has to read the list anew through
  // the pointer it was given.
  lines.AddTail(MakeLine(u"first", std::vector<int32_t>(14, 0)));
  lines.AddTail(MakeLine(u"second", std::vector<int32_t>(3, 0)));
  CRegistrySetting::g_SetDistanceUnit(1);
  grid.SetDefaultSportType(2);
  grid.Fill();
  ASSERT_EQ(grid.model()->rowCount(), 2);
  const SelLineRow_S& first = grid.model()->Rows()[0];
  EXPECT_FALSE(first.checked);
  EXPECT_EQ(first.sportType, 2);
  EXPECT_TRUE(first.texts[3].endsWith(" mi")) << first.texts[3].toStdString();
  const double miles = duUnits_C::KmToMiles(vrkLine::GetTotalDistance(first.line));
  EXPECT_EQ(first.texts[3], QString::number(miles, 'f', 1) + " mi");
  EXPECT_EQ(grid.model()->data(grid.model()->index(0, 1), Qt::DisplayRole).toString(), "Hiking");

  grid.model()->SetHeaderChecked(true);
  EXPECT_TRUE(grid.model()->Rows()[0].checked && grid.model()->Rows()[1].checked);
  grid.model()->SetHeaderChecked(false);
  EXPECT_FALSE(grid.model()->Rows()[0].checked || grid.model()->Rows()[1].checked);
  EXPECT_TRUE(grid.model()->setData(grid.model()->index(1, 1), 5, Qt::EditRole));
  EXPECT_EQ(grid.model()->Rows()[1].sportType, 5);
}

}  // namespace
