/*
 * Turns a page of the goal wizard into a bit mask of buttons, and a mask into three flags. The
 * disabled finish bit sets no flag: mask 10, next and disabled finish, gives next alone.
 */
#include "velorit/WizardButtonMasks.h"

WizardButtons_S ButtonsOfMask(int32_t mask) {
  return {(mask & kWizardBack) != 0, (mask & kWizardNext) != 0, (mask & kWizardFinish) != 0};
}

int32_t GoalWizardPageMask(int32_t mode, int32_t page, bool valid) {
  switch (page) {
    case kWizardWelcome:
      return kWizardNext | kWizardDisabledFinish;
    case kWizardPersonalInfo:
      return valid ? kWizardNext | kWizardDisabledFinish : kWizardDisabledFinish;
    case kWizardAnalysis:
      return kWizardBack | kWizardNext | kWizardDisabledFinish;
    case kWizardFitnessGoal1:
      return valid ? kWizardBack | kWizardNext | kWizardDisabledFinish : kWizardBack | kWizardDisabledFinish;
    case kWizardFitnessGoal2:
      return mode == 1 ? kWizardBack | kWizardFinish : kWizardBack | kWizardNext | kWizardDisabledFinish;
    default:
      // Also taken by page numbers outside the enum.
      return mode == 2 ? kWizardFinish : kWizardBack | kWizardFinish;
  }
}
