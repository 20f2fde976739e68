/*
 * Assembles the goal page as one HTML string: head, workout part, fitness part and tail.
 * WorkoutSection walks kSections and asks GetGoalAchievement for every period; BlockValues formats
 * the figures and hands back the unit for the title, and Block wraps them with a progress bar.
 * Goal types without a goal leave no trace, and the workout header goes too when none has one,
 * whereas FitnessSection prints its header and two rows in any case.
 */
#include "velorit/GoalInfoPage.h"

#include "velorit/CSportUser.h"
#include "velorit/CheckedLangFormat.h"
#include "velorit/GoalAchievement.h"
#include "velorit/HealthChartScales.h"
#include "velorit/HealthPageHtml.h"
#include "velorit/WeightCtrlStrings.h"
#include "duUnits.h"

namespace {

// One workout goal type on the page; the order of kSections is the order shown.
struct GoalSection_S {
  int32_t type;
  // A printf format with one %d for the period. Five names times three periods give each bar an
  // element id of its own, as HTML requires.
  const char* barId;
  uint32_t title;
};
constexpr GoalSection_S kSections[] = {
    {kGoalWorkoutTime, "AchieveHourPercent_%d", IDS_WC_TOTAL_TIME_COLON},
    {kGoalDistance, "AchieveDistancePercent_%d", IDS_WC_TOTAL_DISTANCE_COLON},
    {kGoalCalories, "AchieveCalPercent_%d", IDS_WC_CALORIES_COLON},
    {kGoalElevation, "AchieveElevationPercent_%d", IDS_WC_ELEVATION_GAIN_COLON},
    {kGoalFrequency, "AchieveFrequencyPercent_%d", IDS_WC_FREQUENCY_COLON},
};
// Indexed by the period number of GetGoalAchievement: 0 year, 1 month, 2 week. The order must not
// change on its own.
constexpr uint32_t kPeriodLabels[] = {IDS_WC_THIS_YEAR, IDS_WC_THIS_MONTH, IDS_WC_THIS_WEEK};

QString Q(const utWString_C& s) { return s.GetStr() ? QString::fromUtf16(s.GetStr()) : QString(); }

// The "(achieved/goal)" text of a block and the unit of the type's title.
QString BlockValues(int32_t type, const GoalAchievement_S& a, QString& unit) {
  const duUnits_C& units = duUnits_C::Instance();
  utWString_C achieved, goal, u;
  switch (type) {
    case kGoalWorkoutTime:
      unit = TableText(IDS_WC_HOURS);
      return QString::asprintf("(%.1f/%d)", a.achieved, static_cast<int>(a.goal));
    case kGoalDistance:
      // The second call overwrites the unit of the first, so the title shows the unit that belongs
      // to the goal value.
      units.FormatDistance(a.achieved, achieved, u, false);
      units.FormatDistance(a.goal, goal, u, false);
      unit = Q(u);
      return QStringLiteral("(%1/%2)").arg(Q(achieved), Q(goal));
    case kGoalCalories:
      unit = TableText(IDS_WC_KCALS);
      return QString::asprintf("(%.1f/%d)", a.achieved, static_cast<int>(a.goal));
    case kGoalElevation:
      units.FormatAltitude(a.achieved, achieved, u, false);
      units.FormatAltitude(a.goal, goal, u, false);
      unit = Q(u);
      return QStringLiteral("(%1/%2)").arg(Q(achieved), Q(goal));
    default:
      unit = TableText(IDS_WC_TIMES);
      return QString::asprintf("(%d/%d)", static_cast<int>(a.achieved), static_cast<int>(a.goal));
  }
}

QString Block(uint32_t label, const QString& values, const QString& barId, double percent) {
  return QStringLiteral("<TABLE cellSpacing=0 cellPadding=0 border=0>\n\t<TBODY>\n\t<TR><TD class=data_var2 noWrap>") +
         TableText(label) + QStringLiteral("</TD>\n\t<TD class=data1 noWrap>") + values +
         QStringLiteral("</TD></TR>\n\t<TR><TD class=data_progress colSpan=2><span class=\"progressBar\" id=\"") +
         barId + QStringLiteral("\">") + QString::asprintf("%.1f%%", percent) +
         QStringLiteral("</span></TD></TR>\n</TABLE>\n");
}

QString WorkoutSection(CSportUser& user, const CSportDate& today) {
  QString types;
  for (const GoalSection_S& section : kSections) {
    QString blocks, unit;
    // Counts down so that the week comes first and the year last.
    for (int32_t period = 2; period >= 0; --period) {
      GoalAchievement_S a;
      // A period without a goal adds no block and leaves unit as it was; unit therefore holds a
      // value whenever blocks is not empty.
      if (!GetGoalAchievement(user, section.type, period, today, a)) continue;
      const QString values = BlockValues(section.type, a, unit);
      blocks += Block(kPeriodLabels[period], values, QString::asprintf(section.barId, period), a.percent);
    }
    // The title is built after the loop because its unit is known only once a block has been
    // formatted. Later periods overwrite it, so the year's unit wins when there is a yearly goal.
    if (!blocks.isEmpty())
      types += HealthPageHeader("data_header_2b", TableText(section.title) + u'(' + unit + u')') + blocks;
  }
  if (types.isEmpty()) return QString();
  return HealthPageHeader("data_header_b", TableText(IDS_WC_WORKOUT_GOAL)) + types + QStringLiteral("<BR />\n");
}

QString FitnessRow(uint32_t caption, const QString& value) {
  return HealthPageRow("data_var1", "data1", TableText(caption), value);
}

QString FitnessSection(CSportUser& user, const CSportDate& today, bool pounds) {
  // These defaults stay when there is no weight plan status; the empty estimate then hides its
  // row.
  QString goal = QStringLiteral("--"), current = goal, estimate;
  WeightPlanStatus_S s;
  if (user.GetGoal().GetWeightPlanStatus(user, today, s)) {
    const QString unit = HealthWeightUnit(pounds);
    goal = QString::asprintf("%.1f ", HealthWeightValue(s.goalWeight, pounds)) + unit;
    const QString day = QString::asprintf("(%04d/%02d/%02d)", today.GetYear(), today.GetMonth(), today.GetDay());
    // A weight of 0 or less counts as not known: the day is still shown, but after "--" instead of
    // a figure.
    current = s.currentWeight > 0
                  ? QString::asprintf("%.1f ", HealthWeightValue(s.currentWeight, pounds)) + unit + u'.' + day
                  : QStringLiteral("-- ") + day;
    // The predicted date is used only while the plan is on and a current weight is known.
    if (s.planOn && s.currentWeight > 0)
      estimate = QString::asprintf("%04d/%02d/%02d", s.predictedDate.GetYear(), s.predictedDate.GetMonth(),
                                   s.predictedDate.GetDay());
  }
  QString out = HealthPageHeader("data_header_b", TableText(IDS_WC_FITNESS));
  out += FitnessRow(IDS_WC_WEIGHT_GOAL_COLON, goal) + FitnessRow(IDS_WC_CURRENT_WEIGHT_COLON, current);
  if (!estimate.isEmpty()) out += FitnessRow(IDS_WC_ESTIMATED_MEET_ON, estimate);
  return out;
}

}  // namespace

QString BuildGoalInfoPage(CSportUser& user, const CSportDate& today, bool pounds) {
  return HealthPageHead("5px", "rgb(255,255,255)", "4px") + WorkoutSection(user, today) +
         FitnessSection(user, today, pounds) + HealthPageTail();
}
