/*
 * Runs the goal pages in the order set by the mode and writes their entries to the active user at
 * the end. The constructor creates the six pages, and SetMode, called once, adds those that the
 * mode needs. While the wizard is open, each page describes its buttons as a mask, and
 * ApplyButtons puts the current page's mask on the real buttons. accept calls OnFinish, which
 * reads the pages through their getters, stores the values and announces the change.
 */
#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"

#include <QAbstractButton>

#include <vector>

#include "velorit/CRegistrySetting.h"
#include "velorit/CSportDB.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingAnalysis.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingExerciseGoalSetting.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingFitnessGoalPage1.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingFitnessGoalPage2.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingPersonalInfo.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingWelcome.h"
#include "velorit/ui/dialogs/ConfirmedEdit.h"
#include "velorit/VeloritHubCodes.h"
#include "velorit/WizardButtonMasks.h"
#include "duUnits.h"

CWeightCtrlGoalSettingWizard* CGoalWizardPage::Wizard() const {
  return dynamic_cast<CWeightCtrlGoalSettingWizard*>(wizard());
}

void CGoalWizardPage::RequestButtons() {
  // ApplyButtons works on the current page, so a request from a page that is not showing is
  // dropped.
  if (CWeightCtrlGoalSettingWizard* w = Wizard(); w && w->currentPage() == this) w->ApplyButtons();
}

CWeightCtrlGoalSettingWizard::CWeightCtrlGoalSettingWizard(const QString& caption, QWidget* parent, int)
    : QWizard(parent),
      m_weightUnit(CRegistrySetting::g_GetWeightUnit()),
      m_heightUnit(CRegistrySetting::g_GetHeightUnit()),
      m_welcome(new CWeightCtrlGoalSettingWelcome),
      m_personal(new CWeightCtrlGoalSettingPersonalInfo),
      m_analysis(new CWeightCtrlGoalSettingAnalysis),
      m_goal1(new CWeightCtrlGoalSettingFitnessGoalPage1),
      m_goal2(new CWeightCtrlGoalSettingFitnessGoalPage2),
      m_workout(new CWeightCtrlGoalSettingExerciseGoalSetting) {
  setWindowTitle(caption);
  setWizardStyle(QWizard::ClassicStyle);
  // Next and Finish are present on every page, so the mask can enable or disable them without
  // buttons appearing and disappearing.
  setOptions(QWizard::HaveFinishButtonOnEarlyPages | QWizard::HaveNextButtonOnLastPage | QWizard::NoBackButtonOnStartPage);
  connect(this, &QWizard::currentIdChanged, this, [this] { ApplyButtons(); });
}

CWeightCtrlGoalSettingWizard::~CWeightCtrlGoalSettingWizard() {
  // Pages never added belong to no one else.
  QList<QWizardPage*> added;
  // addPage hands a page over to the wizard, which then deletes it as its child. In mode 2, for
  // example, only the workout page was added, and the other five are deleted here.
  for (int id : pageIds()) added.append(page(id));
  for (QWizardPage* p : std::initializer_list<QWizardPage*>{m_welcome, m_personal, m_analysis, m_goal1, m_goal2, m_workout})
    if (!added.contains(p)) delete p;
}

void CWeightCtrlGoalSettingWizard::SetMode(int32_t mode) {
  // Only the first mode counts, since a second call would add the pages again.
  if (m_mode != -1) return;
  m_mode = mode;
  std::vector<QWizardPage*> pages;
  if (mode == 0) pages = {m_welcome, m_personal, m_analysis, m_goal1, m_goal2, m_workout};
  else if (mode == 1) pages = {m_personal, m_analysis, m_goal1, m_goal2};
  else if (mode == 2) pages = {m_workout};
  // Pages are visited in the order they are added.
  for (QWizardPage* page : pages) addPage(page);
}

void CWeightCtrlGoalSettingWizard::ApplyButtons() {
  const auto* page = dynamic_cast<const CGoalWizardPage*>(currentPage());
  if (!page) return;
  const WizardButtons_S b = ButtonsOfMask(page->ButtonMask());
  button(QWizard::BackButton)->setEnabled(b.back);
  button(QWizard::NextButton)->setEnabled(b.next);
  button(QWizard::FinishButton)->setEnabled(b.finish);
}

void CWeightCtrlGoalSettingWizard::accept() {
  // The values are read and stored before the base class ends the dialog.
  OnFinish();
  StoreConfirmedEdit(this);
  QWizard::accept();
}

void CWeightCtrlGoalSettingWizard::SetWeightUnit(int32_t unit) {
  // The wizard's copy, the saved setting and the shared converter are updated together so that
  // they agree on the unit; SetHeightUnit does the same.
  m_weightUnit = unit;
  CRegistrySetting::g_SetWeightUnit(unit);
  duUnits_C::Instance().SetWeightUnit(unit);
}

void CWeightCtrlGoalSettingWizard::SetHeightUnit(int32_t unit) {
  m_heightUnit = unit;
  CRegistrySetting::g_SetHeightUnit(unit);
  duUnits_C::Instance().SetHeightUnit(unit);
}

void CWeightCtrlGoalSettingWizard::OnFinish() {
  CSportUser* user = CSportDB::Instance().GetActiveUser();
  if (!user) return;
  CSportGoal& goal = user->GetGoal();
  // In mode 2 these pages are not part of the wizard and were never filled, so their values must
  // not reach the user.
  if (m_mode == 0 || m_mode == 1) {
    CWeightCtrlGoalSettingPersonalInfo& p = *m_personal;
    CSportDate birth, start;
    if (p.GetBirthDate(birth) && !(birth == user->GetBirthDate())) user->SetBirthDate(birth);
    if (p.GetGender() != user->GetGender()) user->SetGender(p.GetGender());
    const double height = p.GetHeightCm();
    // The exact comparison works for an untouched height in feet because GetHeightCm returns the
    // stored number, not one converted back from the rounded text.
    if (height != user->GetHeight()) user->SetHeight(height);
    if (!p.GetStartDate(start)) start = CSportDate();
    goal.SetWeightPlan(start, p.GetBodyFat(), p.GetStartWeightKg(), m_goal1->GetWeightGoalKg());
    int32_t kind = 0, weeks = 0;
    double weekly = 0;
    CSportDate date;
    // An unchecked schedule box removes a schedule stored earlier. Otherwise only the value of the
    // chosen kind is stored.
    if (!m_goal1->GetPlan(kind, weekly, weeks, date)) goal.ClearSchedule();
    else if (kind == CSportGoal::kByWeeklyLoss) goal.SetScheduleByWeeklyLoss(weekly);
    else if (kind == CSportGoal::kByWeeks) goal.SetScheduleByWeeks(weeks);
    else goal.SetScheduleByDate(date);
  }
  if (m_mode == 0 || m_mode == 2) m_workout->WriteGoals(goal);
  SportDataChange_S change;
  // Sent after all values are set, so receivers that read the user find the new ones.
  GetAppMsgHub().Send(-1, kAppHubSportDataChanged, change);
}
