#pragma once

#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"

// The wizard's welcome page: what the wizard guides through.
class CWeightCtrlGoalSettingWelcome : public CGoalWizardPage {
 public:
  CWeightCtrlGoalSettingWelcome();
  int32_t ButtonMask() const override;
};
