/*
 * Lets the user edit workout goals in a grid of five kinds by three periods, along with the sport
 * types that count. Fill loads the active user's goals once, converted to the distance unit set at
 * that moment, and GetGoal turns typed values back into stored units. A row's tick governs its
 * three edits, both for input and for reading. Nothing reaches the goal record until WriteGoals is
 * called, which sets or clears every goal of the grid.
 */
#include "velorit/ui/health/CWeightCtrlGoalSettingExerciseGoalSetting.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

#include <cmath>

#include "velorit/ui/health/CFilledValueEdit.h"
#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportGoal.h"
#include "velorit/CSportUser.h"
#include "LangText.h"
#include "velorit/WeightCtrlStrings.h"
#include "velorit/WizardButtonMasks.h"
#include "duUnits.h"

namespace {

// In the order of Row_E, as are the unit texts in the constructor.
constexpr uint32_t kRowTexts[] = {IDS_WC_TOTAL_WORKOUT_TIME_COLON, IDS_WC_DISTANCE_GOAL_COLON,
                                  IDS_WC_CALORIES_BURNED_COLON, IDS_WC_ELEVATION_GAIN_COLON, IDS_WC_FREQUENCY_COLON};
constexpr uint32_t kPeriodTexts[] = {IDS_WC_YEARLY, IDS_WC_MONTHLY, IDS_WC_WEEKLY};
// The boxes of the sport types, in order; type 7 has none.
constexpr int32_t kBoxTypes[] = {0, 1, 2, 3, 4, 5, 6, 8};
// Runs parallel to kBoxTypes, where index and type differ at the end: index 7 is type 8, Other.
constexpr uint32_t kTypeTexts[] = {IDS_WC_CYCLING, IDS_WC_RUNNING, IDS_WC_HIKING,     IDS_WC_MOTOR_CYCLING,
                                   IDS_WC_ROWING,  IDS_WC_SKIING,  IDS_WC_MULTISPORT, IDS_WC_OTHER};

// The stored goal of a row and period; 0 for none.
double StoredGoal(const CSportGoal& goal, int row, int period) {
  int32_t whole = 0;
  double real = 0;
  switch (row) {
    case CWeightCtrlGoalSettingExerciseGoalSetting::kTime:
      return goal.GetTimeGoal(period, whole) ? whole : 0;
    case CWeightCtrlGoalSettingExerciseGoalSetting::kDistance:
      return goal.GetDistanceGoal(period, real) ? real : 0;
    case CWeightCtrlGoalSettingExerciseGoalSetting::kCalories:
      return goal.GetCalorieGoal(period, whole) ? whole : 0;
    case CWeightCtrlGoalSettingExerciseGoalSetting::kAscent:
      return goal.GetAscentGoal(period, real) ? real : 0;
    default:
      return goal.GetFrequencyGoal(period, whole) ? whole : 0;
  }
}

}  // namespace

CWeightCtrlGoalSettingExerciseGoalSetting::CWeightCtrlGoalSettingExerciseGoalSetting() {
  setTitle(LangText(IDS_WC_SET_WORKOUT_PLAN));
  auto* grid = new QGridLayout(this);
  for (int p = 0; p < kPeriodCount; ++p) {
    auto* head = new QLabel(LangText(kPeriodTexts[p]), this);
    head->setAlignment(Qt::AlignCenter);
    grid->addWidget(head, 0, 1 + p);
  }
  const uint32_t unitTexts[] = {IDS_WC_HOURS, IDS_WC_KM, IDS_WC_KCALS, IDS_WC_M_UNIT, IDS_WC_TIMES};
  for (int r = 0; r < kRowCount; ++r) {
    m_rows[r] = new QCheckBox(LangText(kRowTexts[r]), this);
    grid->addWidget(m_rows[r], 1 + r, 0);
    for (int p = 0; p < kPeriodCount; ++p) {
      m_edits[r][p] = new CFilledValueEdit(this);
      grid->addWidget(m_edits[r][p], 1 + r, 1 + p);
    }
    auto* unit = new QLabel(LangText(unitTexts[r]), this);
    // These two labels are kept because Fill replaces their texts once the distance unit is known.
    if (r == kDistance) m_distanceUnitLabel = unit;
    if (r == kAscent) m_ascentUnitLabel = unit;
    grid->addWidget(unit, 1 + r, 4);
    // The toggled signal also comes when Fill changes a tick in code, so the edits follow there as
    // well.
    connect(m_rows[r], &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
  }
  grid->addWidget(new QLabel(LangText(IDS_WC_ENERGY_NOTE), this), 6, 0, 1, 5);
  auto* types = new QGroupBox(LangText(IDS_WC_ACTIVITY_TYPE), this);
  auto* typeGrid = new QGridLayout(types);
  for (int i = 0; i < 8; ++i) {
    m_types[i] = new QCheckBox(LangText(kTypeTexts[i]), types);
    typeGrid->addWidget(m_types[i], i / 4, i % 4);
  }
  grid->addWidget(types, 7, 0, 1, 5);
  grid->setRowStretch(8, 1);
  grid->setColumnStretch(5, 1);
}

int32_t CWeightCtrlGoalSettingExerciseGoalSetting::ButtonMask() const {
  return GoalWizardPageMask(Wizard() ? Wizard()->GetMode() : 0, kWizardWorkoutPlan, true);
}

// Looks the type up in kBoxTypes instead of using it as an index: type 8 gives the box at index 7,
// type 7 gives null.
QCheckBox* CWeightCtrlGoalSettingExerciseGoalSetting::TypeBox(int type) const {
  for (int i = 0; i < 8; ++i)
    if (kBoxTypes[i] == type) return m_types[i];
  return nullptr;
}

void CWeightCtrlGoalSettingExerciseGoalSetting::initializePage() {
  // Filled only once, so that what the user typed survives leaving the page and coming back.
  if (!m_filled) Fill();
  UpdateEnabling();
}

void CWeightCtrlGoalSettingExerciseGoalSetting::Fill() {
  m_filled = true;
  // Remembered for GetGoal, which must convert back with the same unit the edits were filled in,
  // even if the setting changes meanwhile.
  m_distanceUnit = CRegistrySetting::g_GetDistanceUnit();
  const bool miles = m_distanceUnit != 0;
  m_distanceUnitLabel->setText(LangText(miles ? IDS_WC_MILES : IDS_WC_KM));
  m_ascentUnitLabel->setText(LangText(miles ? IDS_WC_FT_UNIT : IDS_WC_M_UNIT));
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  const CSportGoal& goal = user->GetGoal();
  for (int r = 0; r < kRowCount; ++r) {
    m_rows[r]->setChecked(false);
    for (int p = 0; p < kPeriodCount; ++p) {
      const double v = StoredGoal(goal, r, p);
      // One goal is enough to tick the row. With only a monthly goal of 20 hours the row is
      // ticked, and the year and week edits stay empty.
      if (v <= 0) continue;
      m_rows[r]->setChecked(true);
      QString text;
      if (r == kDistance) text = QString::asprintf("%.1f", miles ? duUnits_C::KmToMiles(v) : v);
      else if (r == kAscent)
        text = QString::number(static_cast<int>(miles ? duUnits_C::MetersToFeet(v) : v));
      else text = QString::number(static_cast<int>(v));
      // The text is rounded, so the exact stored value goes along with it: 100 km shows as 62.1
      // miles, which alone would convert back to about 99.9 km.
      m_edits[r][p]->SetFilled(text, v);
    }
  }
  for (int i = 0; i < 8; ++i) m_types[i]->setChecked(goal.GetSportType(kBoxTypes[i]));
}

// Disabled edits keep their text, so unticking a row and ticking it again brings its numbers back.
void CWeightCtrlGoalSettingExerciseGoalSetting::UpdateEnabling() {
  for (int r = 0; r < kRowCount; ++r)
    for (CFilledValueEdit* e : m_edits[r]) e->setEnabled(m_rows[r]->isChecked());
}

bool CWeightCtrlGoalSettingExerciseGoalSetting::GetGoal(int32_t row, int32_t period, double& value) const {
  if (row < 0 || row >= kRowCount || period < 0 || period >= kPeriodCount || !m_rows[row]->isChecked()) return false;
  const CFilledValueEdit* e = m_edits[row][period];
  if (e->text().isEmpty()) return false;
  const bool miles = m_distanceUnit != 0;
  // The function converts a typed number from the shown unit to the stored one. Time, calories and
  // frequency are whole numbers, so a typed 2.5 hours becomes 2.
  value = e->Value([row, miles](double typed) {
    if (row == kDistance) return miles ? duUnits_C::MilesToKm(typed) : typed;
    if (row == kAscent) return miles ? duUnits_C::FeetToMeters(typed) : typed;
    return std::trunc(typed);
  });
  return true;
}

bool CWeightCtrlGoalSettingExerciseGoalSetting::GetSportTypeFlag(int32_t type) const {
  const QCheckBox* box = TypeBox(type);
  return box && box->isChecked();
}

// A goal that GetGoal does not deliver is cleared, so unticking a row removes its goals of all
// three periods and emptying one edit removes just that one.
void CWeightCtrlGoalSettingExerciseGoalSetting::WriteGoals(CSportGoal& goal) const {
  for (int32_t p = 0; p < kPeriodCount; ++p) {
    double v = 0;
    if (GetGoal(kTime, p, v)) goal.SetTimeGoal(p, static_cast<int32_t>(v));
    else goal.ClearTimeGoal(p);
    if (GetGoal(kDistance, p, v)) goal.SetDistanceGoal(p, v);
    else goal.ClearDistanceGoal(p);
    if (GetGoal(kCalories, p, v)) goal.SetCalorieGoal(p, static_cast<int32_t>(v));
    else goal.ClearCalorieGoal(p);
    if (GetGoal(kAscent, p, v)) goal.SetAscentGoal(p, v);
    else goal.ClearAscentGoal(p);
    if (GetGoal(kFrequency, p, v)) goal.SetFrequencyGoal(p, static_cast<int32_t>(v));
    else goal.ClearFrequencyGoal(p);
  }
  // Going through kBoxTypes leaves out type 7; GetSportTypeFlag would return false for it, having
  // no box, and its stored flag would be lost.
  for (int32_t type : kBoxTypes) goal.SetSportType(type, GetSportTypeFlag(type));
}
