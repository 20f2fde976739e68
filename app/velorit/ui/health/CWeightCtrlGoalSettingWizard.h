#pragma once

#include <QWizard>
#include <QWizardPage>

#include <cstdint>

class CWeightCtrlGoalSettingWelcome;
class CWeightCtrlGoalSettingPersonalInfo;
class CWeightCtrlGoalSettingAnalysis;
class CWeightCtrlGoalSettingFitnessGoalPage1;
class CWeightCtrlGoalSettingFitnessGoalPage2;
class CWeightCtrlGoalSettingExerciseGoalSetting;
class CWeightCtrlGoalSettingWizard;

// A page of the goal setting wizard: it names the navigation buttons it needs (a mask of
// WizardButtonMasks.h), which the wizard applies whenever the page becomes current or asks again.
class CGoalWizardPage : public QWizardPage {
 public:
  using QWizardPage::QWizardPage;
  virtual int32_t ButtonMask() const = 0;

 protected:
  CWeightCtrlGoalSettingWizard* Wizard() const;
  // Applies ButtonMask again (after a change of the page's required fields).
  void RequestButtons();
};

// The goal setting wizard of the active user: mode 0 all pages, 1 the fitness goal (personal
// data, analysis, weight goal and schedule, calorie budget), 2 the workout plan. Finish writes what
// the user changed into the user and its goal record, then the unit settings chosen on the
// personal page, and broadcasts hub code 302; Cancel writes nothing.
class CWeightCtrlGoalSettingWizard : public QWizard {
 public:
  CWeightCtrlGoalSettingWizard(const QString& caption, QWidget* parent = nullptr, int firstPage = 0);
  ~CWeightCtrlGoalSettingWizard() override;

  // Adds the pages of the mode; call once before exec.
  void SetMode(int32_t mode);
  int32_t GetMode() const { return m_mode; }
  CWeightCtrlGoalSettingPersonalInfo* GetPersonalInfoPage() const { return m_personal; }
  CWeightCtrlGoalSettingFitnessGoalPage1* GetFitnessGoalPage1() const { return m_goal1; }
  CWeightCtrlGoalSettingExerciseGoalSetting* GetWorkoutPlanPage() const { return m_workout; }

  // The weight and height units the pages show (0 kg / cm, 1 pounds / feet and inches). The
  // personal page changes them, and each change goes into the settings and the unit system at
  // once; it stays when the wizard is cancelled.
  int32_t GetWeightUnit() const { return m_weightUnit; }
  int32_t GetHeightUnit() const { return m_heightUnit; }
  void SetWeightUnit(int32_t unit);
  void SetHeightUnit(int32_t unit);

  // Applies the current page's buttons.
  void ApplyButtons();
  void OnFinish();
  void accept() override;

 private:
  int32_t m_mode = -1;
  int32_t m_weightUnit = 0;
  int32_t m_heightUnit = 0;
  CWeightCtrlGoalSettingWelcome* m_welcome;
  CWeightCtrlGoalSettingPersonalInfo* m_personal;
  CWeightCtrlGoalSettingAnalysis* m_analysis;
  CWeightCtrlGoalSettingFitnessGoalPage1* m_goal1;
  CWeightCtrlGoalSettingFitnessGoalPage2* m_goal2;
  CWeightCtrlGoalSettingExerciseGoalSetting* m_workout;
};
