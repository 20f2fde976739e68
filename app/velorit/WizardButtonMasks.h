#pragma once

#include <cstdint>

// The navigation buttons a wizard page asks for: back 1, next 2, finish 4, disabled finish 8.
enum WizardButtonMask_E : int32_t { kWizardBack = 1, kWizardNext = 2, kWizardFinish = 4, kWizardDisabledFinish = 8 };

struct WizardButtons_S {
  bool back = false;
  bool next = false;
  bool finish = false;  // Finish can be pressed
  friend bool operator==(const WizardButtons_S&, const WizardButtons_S&) = default;
};
WizardButtons_S ButtonsOfMask(int32_t mask);

// The pages of the goal setting wizard and the wizard's modes: 0 all pages, 1 the fitness goal
// pages, 2 the workout plan page.
enum GoalWizardPage_E : int32_t {
  kWizardWelcome = 0,
  kWizardPersonalInfo,
  kWizardAnalysis,
  kWizardFitnessGoal1,
  kWizardFitnessGoal2,
  kWizardWorkoutPlan,
};
// The mask a page asks for in a mode; valid: the page's required fields are filled.
int32_t GoalWizardPageMask(int32_t mode, int32_t page, bool valid);
