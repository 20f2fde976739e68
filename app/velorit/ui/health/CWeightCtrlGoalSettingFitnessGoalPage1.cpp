/*
 * Turns a goal weight and one of three schedule inputs into a full plan. The edits show weights in
 * the unit held in m_shownUnit, while the getters and the plan work in kilograms. initializePage
 * fills the edits from the active user's goal on the first visit and later only converts them if
 * the wizard's unit has changed. User edits then lead to UpdateControls, UpdateScheduleText or
 * both, and the schedule line prints what GetPlan computes. The wizard's finish step and the next
 * page call the same GetPlan, so all of them work from one calculation.
 */
#include "velorit/ui/health/CWeightCtrlGoalSettingFitnessGoalPage1.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "velorit/ui/charts/CBMIBarWnd.h"
#include "velorit/ui/health/CFilledValueEdit.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportGoal.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingPersonalInfo.h"
#include "velorit/CheckedLangFormat.h"
#include "LangText.h"
#include "velorit/WeightCtrlStrings.h"
#include "velorit/WeightPlanMath.h"
#include "velorit/WizardButtonMasks.h"
#include "duUnits.h"

namespace {

double Shown(double kg, int32_t unit) { return unit == 1 ? duUnits_C::KgToLbs(kg) : kg; }
double Stored(double shown, int32_t unit) { return unit == 1 ? duUnits_C::LbsToKg(shown) : shown; }
QString UnitName(int32_t unit) { return LangText(unit == 1 ? IDS_WC_POUND_UNIT : IDS_WC_KG_UNIT); }

}  // namespace

CWeightCtrlGoalSettingFitnessGoalPage1::CWeightCtrlGoalSettingFitnessGoalPage1()
    : m_bars(new CBMIBarWnd(this)),
      m_goal(new CFilledValueEdit(this)),
      m_unit(new QLabel(this)),
      m_schedule(new QCheckBox(LangText(IDS_WC_CALCULATE_SCHEDULE), this)),
      m_kinds{new QRadioButton(LangText(IDS_WC_DESIRED_WEIGHT_LOSS), this),
              new QRadioButton(LangText(IDS_WC_PROJECTED_TIME), this),
              new QRadioButton(LangText(IDS_WC_EXPECTED_COMPLETION_DATE), this)},
      m_weekly(new CFilledValueEdit(this)),
      m_perWeek(new QLabel(this)),
      m_weeks(new CFilledValueEdit(this)),
      m_date(NewWizardDateEdit(this)),
      m_lines{new QLabel(this), new QLabel(this), new QLabel(this)} {
  setTitle(LangText(IDS_WC_FITNESS_GOAL_SETTING));
  auto* grid = new QGridLayout(this);
  m_bars->setMinimumSize(530, 200);
  grid->addWidget(m_bars, 0, 0, 1, 4);
  grid->addWidget(new QLabel(LangText(IDS_WC_WEIGHT_GOAL_COLON), this), 1, 0);
  grid->addWidget(m_goal, 1, 1);
  grid->addWidget(m_unit, 1, 2);
  grid->addWidget(m_schedule, 2, 0, 1, 3);
  grid->addWidget(m_kinds[0], 3, 0);
  grid->addWidget(m_weekly, 3, 1);
  grid->addWidget(m_perWeek, 3, 2);
  grid->addWidget(m_kinds[1], 5, 0);
  grid->addWidget(m_weeks, 5, 1);
  grid->addWidget(new QLabel(LangText(IDS_WC_WEEKS), this), 5, 2);
  grid->addWidget(m_kinds[2], 7, 0);
  grid->addWidget(m_date, 7, 1);
  // Each schedule line sits directly below the row of its radio button: k = 0, 1, 2 gives rows 4,
  // 6, 8 under the buttons in rows 3, 5, 7.
  for (int k = 0; k < 3; ++k) {
    m_lines[k]->hide();
    grid->addWidget(m_lines[k], 4 + 2 * k, 0, 1, 4);
  }
  grid->setColumnStretch(3, 1);
  // The default kind is checked before the signals are connected, so the handlers don't run during
  // construction.
  m_kinds[0]->setChecked(true);
  connect(m_goal, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
  connect(m_schedule, &QCheckBox::toggled, this, [this] {
    UpdateControls();
    UpdateScheduleText();
  });
  // Switching the kind fires toggled on the button that loses the check as well as on the one that
  // gains it, so both updates run twice. That does no harm, because they recompute everything from
  // the current state.
  for (QRadioButton* b : m_kinds)
    connect(b, &QRadioButton::toggled, this, [this] {
      UpdateControls();
      UpdateScheduleText();
    });
  connect(m_weekly, &QLineEdit::textChanged, this, [this] { UpdateScheduleText(); });
  connect(m_weeks, &QLineEdit::textChanged, this, [this] { UpdateScheduleText(); });
  connect(m_date, &QDateEdit::dateChanged, this, [this] { UpdateScheduleText(); });
}

void CWeightCtrlGoalSettingFitnessGoalPage1::Fill() {
  // Set before the early returns, so the page is filled once even without an active user, and a
  // later visit keeps what was typed.
  m_filled = true;
  m_shownUnit = Wizard() ? Wizard()->GetWeightUnit() : 0;
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  CSportGoal& goal = user->GetGoal();
  CSportDate start;
  double startWeight = 0, startFat = 0, weightGoal = 0;
  goal.GetWeightPlan(start, startWeight, startFat, weightGoal);
  // The edit gets the exact kilograms beside the text rounded to one decimal. A goal of zero or
  // less leaves it empty, which UpdateControls treats as no goal.
  if (weightGoal > 0) m_goal->SetFilled(QString::asprintf("%.1f", Shown(weightGoal, m_shownUnit)), weightGoal);
  int32_t kind = 0, weeks = 0;
  double weekly = 0;
  CSportDate date;
  const bool on = goal.ComputeSchedule(kind, weekly, weeks, date);
  // The goal must be filled in before this line: checking the box runs UpdateControls, which
  // unchecks it again while the goal edit is empty.
  m_schedule->setChecked(on);
  if (!on) return;
  // The clamp keeps a stored kind outside 0 to 2 from indexing past the three buttons.
  m_kinds[std::clamp(kind, 0, 2)]->setChecked(true);
  if (kind == CSportGoal::kByWeeklyLoss) m_weekly->SetFilled(QString::asprintf("%.1f", Shown(weekly, m_shownUnit)), weekly);
  else if (kind == CSportGoal::kByWeeks) m_weeks->SetFilled(QString::number(weeks), weeks);
  else SetWizardDate(m_date, date);
}

void CWeightCtrlGoalSettingFitnessGoalPage1::ReshowWeights() {
  const int32_t unit = Wizard() ? Wizard()->GetWeightUnit() : 0;
  if (unit == m_shownUnit) return;
  // The old unit is kept because Reshow needs both: text in the edit is read in the old unit, and
  // kilograms are written out in the new one. A goal typed as 75 in kilograms becomes 165.3 in
  // pounds.
  const int32_t old = m_shownUnit;
  m_shownUnit = unit;
  for (CFilledValueEdit* e : {m_goal, m_weekly})
    e->Reshow([unit](double kg) { return QString::asprintf("%.1f", Shown(kg, unit)); },
              [old](double shown) { return Stored(shown, old); });
}

void CWeightCtrlGoalSettingFitnessGoalPage1::initializePage() {
  // Fill already sets m_shownUnit to the wizard's unit, so on the first visit ReshowWeights
  // returns at once. It does its work when the user goes back, changes the unit and comes forward
  // again.
  if (!m_filled) Fill();
  ReshowWeights();
  m_unit->setText(UnitName(m_shownUnit));
  m_perWeek->setText(FormatCheckedLangText(IDS_WC_PER_WEEK, {UnitName(m_shownUnit)}));
  UpdateControls();
  UpdateScheduleText();
}

int32_t CWeightCtrlGoalSettingFitnessGoalPage1::Kind() const {
  // Weekly loss is the fallback when neither of the other two buttons is checked.
  return m_kinds[1]->isChecked() ? CSportGoal::kByWeeks : m_kinds[2]->isChecked() ? CSportGoal::kByDate : CSportGoal::kByWeeklyLoss;
}

int32_t CWeightCtrlGoalSettingFitnessGoalPage1::ButtonMask() const {
  return GoalWizardPageMask(Wizard() ? Wizard()->GetMode() : 0, kWizardFitnessGoal1, !m_goal->text().isEmpty());
}

void CWeightCtrlGoalSettingFitnessGoalPage1::UpdateControls() {
  const bool empty = m_goal->text().isEmpty();
  m_goal->setStyleSheet(empty ? QStringLiteral("background-color: rgb(208, 232, 255);") : QString());
  RequestButtons();
  // Unchecking a checked box emits toggled and so re-enters this method. The nested call finds the
  // box already unchecked and emits nothing more, so the recursion ends there.
  if (empty) m_schedule->setChecked(false);
  m_schedule->setEnabled(!empty);
  const bool on = m_schedule->isChecked();
  for (QWidget* w : std::initializer_list<QWidget*>{m_kinds[0], m_kinds[1], m_kinds[2], m_perWeek, m_lines[0], m_lines[1], m_lines[2]})
    w->setEnabled(on);
  // Only the input of the chosen kind can be edited; the other two values are results of the plan.
  m_weekly->setEnabled(on && Kind() == CSportGoal::kByWeeklyLoss);
  m_weeks->setEnabled(on && Kind() == CSportGoal::kByWeeks);
  m_date->setEnabled(on && Kind() == CSportGoal::kByDate);
  // The bars take their body data from the personal information page as it stands now, not from
  // the stored user, so unsaved changes show here too.
  if (const CWeightCtrlGoalSettingPersonalInfo* p = Wizard() ? Wizard()->GetPersonalInfoPage() : nullptr) {
    m_bars->SetValues(p->GetHeightCm(), p->GetStartWeightKg(), p->GetBodyFat(), p->GetGender(), p->GetAge());
    if (GetWeightGoalKg() >= 0) m_bars->SetGoalWeight(GetWeightGoalKg());
  }
  m_bars->update();
}

double CWeightCtrlGoalSettingFitnessGoalPage1::GetWeightGoalKg() const {
  const int32_t unit = m_shownUnit;
  return m_goal->Value([unit](double shown) { return Stored(shown, unit); });
}

bool CWeightCtrlGoalSettingFitnessGoalPage1::GetPlan(int32_t& kind, double& weeklyLoss, int32_t& weeks,
                                                     CSportDate& date) const {
  // Without a schedule the output arguments stay untouched, so callers must check the result
  // before using them.
  if (!m_schedule->isChecked()) return false;
  const CWeightCtrlGoalSettingPersonalInfo* p = Wizard() ? Wizard()->GetPersonalInfoPage() : nullptr;
  CSportDate start;
  double startWeight = 0;
  if (p) {
    p->GetStartDate(start);
    startWeight = p->GetStartWeightKg();
  }
  const double goal = GetWeightGoalKg();
  const int32_t unit = m_shownUnit;
  kind = Kind();
  WeightPlan_S plan;
  if (kind == CSportGoal::kByWeeklyLoss) {
    plan = PlanByWeeklyLoss(start, startWeight, goal, m_weekly->Value([unit](double s) { return Stored(s, unit); }));
  } else if (kind == CSportGoal::kByWeeks) {
    // The cast drops a fraction: 7.9 weeks count as 7.
    plan = PlanByWeeks(start, startWeight, goal, static_cast<int32_t>(m_weeks->Value([](double w) { return w; })));
  } else {
    CSportDate end;
    // With no date chosen, end stays default-constructed and is passed on like that.
    ReadWizardDate(m_date, end);
    plan = PlanByDate(start, startWeight, goal, end);
  }
  weeklyLoss = plan.weeklyLoss;
  weeks = plan.weeks;
  date = plan.goalDate;
  return true;
}

void CWeightCtrlGoalSettingFitnessGoalPage1::UpdateScheduleText() {
  for (QLabel* l : m_lines) l->hide();
  int32_t kind = 0, weeks = 0;
  double weekly = 0;
  CSportDate d;
  if (!GetPlan(kind, weekly, weeks, d)) return;
  const QString unit = UnitName(m_shownUnit);
  const double shownWeekly = Shown(weekly, m_shownUnit);
  QString text;
  // Each text leaves out the value the user entered and gives the two derived ones: weeks and
  // date, weekly loss and date, or weekly loss and weeks.
  if (kind == CSportGoal::kByWeeklyLoss)
    text = FormatCheckedLangText(IDS_WC_SCHEDULE_BY_LOSS, {weeks, d.GetYear(), d.GetMonth(), d.GetDay()});
  else if (kind == CSportGoal::kByWeeks)
    text = FormatCheckedLangText(IDS_WC_SCHEDULE_BY_WEEKS, {shownWeekly, unit, d.GetYear(), d.GetMonth(), d.GetDay()});
  else
    text = FormatCheckedLangText(IDS_WC_SCHEDULE_BY_DATE, {shownWeekly, unit, weeks});
  // The kind is used as an index, so the CSportGoal kinds must keep the values 0 to 2 in the order
  // of the labels.
  m_lines[kind]->setText(text);
  m_lines[kind]->show();
}

QString CWeightCtrlGoalSettingFitnessGoalPage1::ScheduleText() const {
  // isHidden tells whether the label itself was hidden, so the text is found even while the page
  // is not on screen. UpdateScheduleText shows one line at most.
  for (const QLabel* l : m_lines)
    if (!l->isHidden()) return l->text();
  return QString();
}
