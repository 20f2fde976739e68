/*
 * Renders the state of a weight plan as one HTML string. BuildFitnessStatusPage first turns the
 * status into display texts and then lays them out in a start block, a current block and a
 * summary, using the pieces of HealthPageHtml. An empty text means "leave this row out", and that
 * is how optional figures disappear without flags of their own.
 */
#include "velorit/FitnessStatusPage.h"

#include <cmath>

#include "velorit/CSportGoal.h"
#include "velorit/CheckedLangFormat.h"
#include "velorit/HealthPageHtml.h"
#include "velorit/WeightCtrlStrings.h"

namespace {

QString DateText(const CSportDate& d) {
  return QString::asprintf("%04d/%02d/%02d", d.GetYear(), d.GetMonth(), d.GetDay());
}

QString Row1(uint32_t label, const QString& value) {
  return HealthPageRow("data_var1", "data1", TableText(label), value);
}

// Unlike Row1, this drops the row when the value is empty, so the summary can be added without a
// check for each line.
QString Row2(uint32_t label, const QString& value) {
  return value.isEmpty() ? QString() : HealthPageRow("data_var", "data", TableText(label), value);
}

}  // namespace

QString AchievedPercentText(double startWeight, double goalWeight, double weightLost) {
  const double span = startWeight - goalWeight;
  // Equal weights would divide by zero. The signs cancel for a plan to gain weight: from 60 to 70
  // with a loss of -5 the span is -10, which gives 50.0%. From 90 to 80 with 4 lost it is 40.0%.
  if (span == 0) return QStringLiteral("--");
  return QString::asprintf("%.1f%%", weightLost / span * 100.0);
}

QString BuildFitnessStatusPage(const WeightPlanStatus_S* s, const CSportDate& today, bool pounds) {
  const QString unit = HealthWeightUnit(pounds);
  const auto weight = [&](double kg) {
    return QString::asprintf("%.1f ", HealthWeightValue(kg, pounds)) + unit;
  };
  // A body fat of 0 or less yields an empty text, which hides its row below instead of printing
  // "0.0".
  const auto positiveWeight = [&](double kg) { return kg > 0 ? weight(kg) : QString(); };
  const auto percent = [](double p) { return p > 0 ? QString::asprintf("%.1f %%", p) : QString(); };
  // The four texts shown in unconditional rows start as "--"; the others start empty, so without a
  // status their rows and the progress bar are omitted.
  QString startDate = QStringLiteral("--"), startWeight = startDate, currentDate = startDate,
          currentWeight = startDate;
  QString startFat, startFatPercent, currentFat, currentFatPercent, elapsed, loss, fatLoss, weekly, achieved;
  if (s) {
    startDate = DateText(s->startDate);
    currentDate = DateText(today);
    startWeight = weight(s->startWeight);
    currentWeight = weight(s->currentWeight);
    startFat = positiveWeight(s->startFatMass);
    currentFat = positiveWeight(s->currentFatMass);
    startFatPercent = percent(s->startFat);
    currentFatPercent = percent(s->currentFat);
    const int32_t days = today.GetDayNumber() - s->startDate.GetDayNumber();
    // Whole weeks and the days left over: 17 days give floor(17 / 7.0) = 2 weeks and 17 % 7 = 3
    // days.
    elapsed = QString::asprintf("%.0f ", std::floor(days / 7.0)) + TableText(IDS_WC_WEEKS) +
              QString::asprintf(" %d ", days % 7) + TableText(IDS_WC_DAYS);
    loss = weight(s->weightLost);
    fatLoss = weight(s->fatMassLost);
    weekly = weight(s->averageWeeklyLoss);
    achieved = AchievedPercentText(s->startWeight, s->goalWeight, s->weightLost);
  }
  QString page = HealthPageHead("3px", "rgb(220,220,226)", "2px");
  page += HealthPageHeader("data_header_2b", TableText(IDS_WC_START_COLON));
  page += Row1(IDS_WC_DATE_COLON, startDate) + Row1(IDS_WC_WEIGHT_COLON, startWeight);
  if (!startFat.isEmpty()) page += Row1(IDS_WC_BODY_FAT_COLON, startFat);
  if (!startFatPercent.isEmpty()) page += Row1(IDS_WC_BODY_FAT_PERCENTAGE_COLON, startFatPercent);
  page += QStringLiteral("<BR />\n");
  page += HealthPageHeader("data_header_2b", TableText(IDS_WC_CURRENT_COLON));
  page += Row1(IDS_WC_DATE_COLON, currentDate) + Row1(IDS_WC_WEIGHT_COLON, currentWeight);
  if (!currentFat.isEmpty()) page += Row1(IDS_WC_BODY_FAT_COLON, currentFat);
  if (!currentFatPercent.isEmpty()) page += Row1(IDS_WC_BODY_FAT_PERCENTAGE_COLON, currentFatPercent);
  page += QStringLiteral("<BR />\n");
  page += Row2(IDS_WC_ELAPSED_TIME_COLON, elapsed) + Row2(IDS_WC_WEIGHT_LOSS_COLON, loss) +
          Row2(IDS_WC_BODY_FAT_LOSS_COLON, fatLoss) + Row2(IDS_WC_WEIGHT_LOSS_PER_WEEK_COLON, weekly);
  if (!achieved.isEmpty())
    page += HealthPageBarRow(TableText(IDS_WC_ACHIEVED_PERCENTAGE_COLON), QStringLiteral("AchievePercent"), achieved);
  return page + HealthPageTail();
}
