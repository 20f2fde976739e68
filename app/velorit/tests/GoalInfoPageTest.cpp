/*
 * Checks the HTML that BuildGoalInfoPage writes for a user's goals, by searching the finished page
 * text. The fixture installs the string table and lends ClearWorkoutGoals, which a test calls
 * before setting its own goals so that the user's initial ones do not show. Both tests read the
 * page for LocalToday(); the first also stores a ride on that day, so the ride counts toward its
 * week, month and year alike.
 */
#include "velorit/GoalInfoPage.h"

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>

#include "velorit/CSportGoal.h"
#include "velorit/tests/SportUserFixture.h"
#include "velorit/VeloritStrings.h"

namespace {

class GoalInfoPageTest : public SportUserFixture {
 protected:
  GoalInfoPageTest() { InstallVeloritStrings(); }
  // Takes the string table away again, so that a later test does not run on strings this one left
  // installed.
  ~GoalInfoPageTest() override { SetProgramStringTable(nullptr); }
  // A new user starts with goals of every type; these tests set their own.
  void ClearWorkoutGoals() {
    // Goals are held per period: 0 is the year, 1 the month and 2 the week, the reverse of the
    // order on the page.
    CSportGoal& goal = user->GetGoal();
    for (int32_t period = 0; period < 3; ++period) {
      goal.ClearTimeGoal(period);
      goal.ClearDistanceGoal(period);
      goal.ClearCalorieGoal(period);
      goal.ClearAscentGoal(period);
      goal.ClearFrequencyGoal(period);
    }
  }
};

TEST_F(GoalInfoPageTest, TheWorkoutSectionListsTheGoalsThatAreSetWeekMonthYear) {
  // One ride today: 12 km in one hour.
  StoreTrack(u"Ride", LocalToday(), 12.0);
  ASSERT_EQ(SaveAndReopen(), 0);
  ClearWorkoutGoals();
  CSportGoal& goal = user->GetGoal();
  goal.SetTimeGoal(0, 100);  // year
  goal.SetTimeGoal(2, 5);    // week
  // 12 km of 50 gives the 24.0% expected for the month; one hour of 5 gives 20.0% and of 100 gives
  // 1.0%.
  goal.SetDistanceGoal(1, 50);
  goal.SetFrequencyGoal(0, 10);
  const QString page = BuildGoalInfoPage(*user, LocalToday(), false);

  const QStringList inOrder = {
      QStringLiteral("<DIV class=data_header_b>Workout Goal</DIV>"),
      QStringLiteral("<DIV class=data_header_2b>Total Time:(hours)</DIV>"),
      QStringLiteral("<TD class=data_var2 noWrap>This Week</TD>\n\t<TD class=data1 noWrap>(1.0/5)</TD></TR>"),
      QStringLiteral("<span class=\"progressBar\" id=\"AchieveHourPercent_2\">20.0%</span>"),
      QStringLiteral(
          "<TD class=data_var2 noWrap>This Year</TD>\n\t<TD class=data1 noWrap>(1.0/100)</TD></TR>"),
      QStringLiteral("<span class=\"progressBar\" id=\"AchieveHourPercent_0\">1.0%</span>"),
      QStringLiteral("<DIV class=data_header_2b>Total Distance:(km)</DIV>"),
      QStringLiteral("<TD class=data_var2 noWrap>This Month</TD>"),
      QStringLiteral("<span class=\"progressBar\" id=\"AchieveDistancePercent_1\">24.0%</span>"),
      QStringLiteral("<DIV class=data_header_2b>Frequency:(times)</DIV>"),
      QStringLiteral("<TD class=data_var2 noWrap>This Year</TD>\n\t<TD class=data1 noWrap>(1/10)</TD></TR>"),
      QStringLiteral("<span class=\"progressBar\" id=\"AchieveFrequencyPercent_0\">10.0%</span>"),
      QStringLiteral("<BR />\n<DIV class=data_header_b>Fitness</DIV>"),
  };
  qsizetype at = 0;
  for (const QString& part : inOrder) {
    // Each search starts behind the previous match, so a part that occurs twice, such as "This
    // Year", must be found again in its own block.
    const qsizetype found = page.indexOf(part, at);
    ASSERT_GE(found, 0) << "missing or out of order: " << part.toStdString() << "\n" << page.toStdString();
    at = found + part.size();
  }
  // Periods and types without a goal have no block, and a type without blocks no title.
  for (const char* absent : {"AchieveHourPercent_1", "AchieveDistancePercent_0", "AchieveDistancePercent_2",
                             "AchieveFrequencyPercent_1", "AchieveFrequencyPercent_2", "AchieveCalPercent",
                             "AchieveElevationPercent", "Calories:", "Elevation Gain:"}) {
    EXPECT_FALSE(page.contains(QLatin1String(absent))) << absent;
  }
  // Two time goals, one distance goal and one frequency goal make four bars.
  EXPECT_EQ(page.count(QStringLiteral("class=\"progressBar\"")), 4);
}

TEST_F(GoalInfoPageTest, WithoutWorkoutGoalsOnlyTheFitnessSectionIsWritten) {
  ClearWorkoutGoals();
  const QString page = BuildGoalInfoPage(*user, LocalToday(), false);
  EXPECT_FALSE(page.contains(QStringLiteral("Workout Goal"))) << page.toStdString();
  EXPECT_FALSE(page.contains(QStringLiteral("progressBar")));
  // The line break belongs to the workout section, which it separates from Fitness, so it goes
  // when that section does.
  EXPECT_FALSE(page.contains(QStringLiteral("<BR />")));
  EXPECT_TRUE(page.contains(QStringLiteral("<DIV class=data_header_b>Fitness</DIV>")));
}

}  // namespace
