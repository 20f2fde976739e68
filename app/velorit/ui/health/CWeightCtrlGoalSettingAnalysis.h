#pragma once

#include "velorit/ui/health/CWeightCtrlGoalSettingWizard.h"

class CBMIBarWnd;
class QLabel;

// The wizard's analysis page: the body-mass bars of the personal page's values and a suggestion.
class CWeightCtrlGoalSettingAnalysis : public CGoalWizardPage {
 public:
  CWeightCtrlGoalSettingAnalysis();
  int32_t ButtonMask() const override;
  void initializePage() override;

  CBMIBarWnd* Bars() const { return m_bars; }
  QString SuggestionText() const;

 private:
  CBMIBarWnd* m_bars;
  QLabel* m_suggestion;
};
