/*
 * Shows what the plan from the first goal page means for the user and takes no input but the
 * activity level. UpdateAnalysis does all the work, on entering the page and on each change of
 * level. It reads start weight, height, age and gender from the personal information page and the
 * goal and schedule from the first goal page, so those unsaved entries are the basis, not the
 * stored user. Nothing is kept between runs except the texts in the labels and the curve.
 */
#include "velorit/ui/health/CWeightCtrlGoalSettingFitnessGoalPage2.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "velorit/ui/health/CWeightCtrlGoalSettingFitnessGoalPage1.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingPersonalInfo.h"
#include "velorit/ui/charts/CWeightWnd.h"
#include "LangText.h"
#include "velorit/SportHealthCalc.h"
#include "velorit/WeightCtrlStrings.h"
#include "velorit/WizardButtonMasks.h"
#include "duUnits.h"

CWeightCtrlGoalSettingFitnessGoalPage2::CWeightCtrlGoalSettingFitnessGoalPage2()
    : m_start(new QLabel(QStringLiteral("--"), this)),
      m_remaining(new QLabel(QStringLiteral("--"), this)),
      m_units{new QLabel(this), new QLabel(this)},
      m_weeks(new QLabel(QStringLiteral("--"), this)),
      m_level(new QComboBox(this)),
      m_need(new QLabel(QStringLiteral("--"), this)),
      m_allowance(new QLabel(QStringLiteral("--"), this)),
      m_planLabels{},
      m_curve(new CWeightWnd(this)) {
  setTitle(LangText(IDS_WC_FITNESS_GOAL_SETTING));
  // The level ids must be consecutive in the string table, because both the loop and the item data
  // depend on it. The data is the offset from the first level: 0 for the first entry, 1 for the
  // next.
  for (uint32_t id = IDS_WC_LEVEL_SEDENTARY; id <= IDS_WC_LEVEL_EXTREME; ++id)
    m_level->addItem(LangText(id), static_cast<int>(id - IDS_WC_LEVEL_SEDENTARY));
  auto* grid = new QGridLayout(this);
  const auto label = [this](uint32_t id) { return new QLabel(LangText(id), this); };
  grid->addWidget(label(IDS_WC_CURRENT_WEIGHT_COLON), 0, 0);
  grid->addWidget(m_start, 0, 1);
  grid->addWidget(m_units[0], 0, 2);
  grid->addWidget(label(IDS_WC_REMAINING_WEIGHT), 1, 0);
  grid->addWidget(m_remaining, 1, 1);
  grid->addWidget(m_units[1], 1, 2);
  grid->addWidget(label(IDS_WC_ESTIMATED_COMPLETION_TIME), 2, 0);
  grid->addWidget(m_weeks, 2, 1);
  grid->addWidget(m_planLabels[0] = label(IDS_WC_WEEKS), 2, 2);
  grid->addWidget(m_planLabels[1] = label(IDS_WC_ACTIVITY_LEVEL), 3, 0);
  grid->addWidget(m_level, 3, 1, 1, 3);
  grid->addWidget(label(IDS_WC_DAILY_CALORIES_NEED), 4, 0);
  grid->addWidget(m_need, 4, 1);
  grid->addWidget(m_planLabels[2] = label(IDS_WC_KCAL_PER_DAY), 4, 2);
  grid->addWidget(label(IDS_WC_CALORIE_ALLOWANCE), 5, 0);
  grid->addWidget(m_allowance, 5, 1);
  grid->addWidget(m_planLabels[3] = label(IDS_WC_KCAL_PER_DAY), 5, 2);
  m_curve->setMinimumSize(480, 200);
  grid->addWidget(m_curve, 6, 0, 1, 4);
  grid->setColumnStretch(3, 1);
  grid->setRowStretch(6, 1);
  // Connected after the list is filled, since adding the first item already changes the current
  // index and would start an analysis.
  connect(m_level, &QComboBox::currentIndexChanged, this, [this] { UpdateAnalysis(); });
}

int32_t CWeightCtrlGoalSettingFitnessGoalPage2::ButtonMask() const {
  return GoalWizardPageMask(Wizard() ? Wizard()->GetMode() : 0, kWizardFitnessGoal2, true);
}

void CWeightCtrlGoalSettingFitnessGoalPage2::initializePage() { UpdateAnalysis(); }

void CWeightCtrlGoalSettingFitnessGoalPage2::UpdateAnalysis() {
  CWeightCtrlGoalSettingWizard* w = Wizard();
  // A page has no wizard until it is added to one, and then there are no other pages to read.
  if (!w) return;
  const CWeightCtrlGoalSettingPersonalInfo* p = w->GetPersonalInfoPage();
  const CWeightCtrlGoalSettingFitnessGoalPage1* g = w->GetFitnessGoalPage1();
  const bool pounds = w->GetWeightUnit() == 1;
  const auto shown = [pounds](double kg) { return pounds ? duUnits_C::KgToLbs(kg) : kg; };
  const double start = p->GetStartWeightKg(), goal = g->GetWeightGoalKg();
  m_start->setText(QString::asprintf("%.1f", shown(start)));
  // The difference is taken in kilograms and converted afterwards: 80 kg to 72 kg gives 8.0, or
  // 17.6 in pounds. A goal above the start weight gives a negative number.
  m_remaining->setText(QString::asprintf("%.1f", shown(start - goal)));
  for (QLabel* u : m_units) u->setText(LangText(pounds ? IDS_WC_POUND_UNIT : IDS_WC_KG_UNIT));
  int32_t kind = 0, weeks = 0;
  double weekly = 0;
  CSportDate end;
  const bool plan = g->GetPlan(kind, weekly, weeks, end);
  for (QWidget* l : std::initializer_list<QWidget*>{m_weeks, m_need, m_allowance, m_planLabels[1], m_planLabels[2], m_planLabels[3]})
    l->setEnabled(plan);
  // Without a schedule the weights above are still updated, while the plan labels are only
  // disabled and the curve is left as it was.
  if (!plan) return;
  int32_t deficit = 0, need = 0, allowance = 0;
  // GetAge gives -1 without a birth date. Testing it first keeps that value out of the calorie
  // calculation, and the labels then show dashes, as they do when the calculation itself returns
  // false.
  if (p->GetAge() >= 0 && ComputeDailyCalories(p->GetHeightCm(), start, p->GetAge(), p->GetGender() == 1, goal, weeks,
                           deficit, need, allowance, m_level->currentData().toInt())) {
    m_weeks->setText(QString::number(weeks));
    m_need->setText(QString::number(need));
    m_allowance->setText(QString::number(allowance));
  } else {
    for (QLabel* l : {m_weeks, m_need, m_allowance}) l->setText(QStringLiteral("--"));
  }
  // The curve needs only dates and weights, so it is drawn even when the calories could not be
  // computed. Without a start date, first stays default-constructed.
  CSportDate first;
  p->GetStartDate(first);
  m_curve->SetPlan(CSportDateSpan(first, end), start, goal);
}

QString CWeightCtrlGoalSettingFitnessGoalPage2::WeeksText() const { return m_weeks->text(); }
QString CWeightCtrlGoalSettingFitnessGoalPage2::NeedText() const { return m_need->text(); }
QString CWeightCtrlGoalSettingFitnessGoalPage2::AllowanceText() const { return m_allowance->text(); }
