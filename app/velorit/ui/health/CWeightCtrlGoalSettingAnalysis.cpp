/*
 * Draws body-mass bars and a suggestion from the values on the wizard's personal page. It keeps no
 * copy of them: initializePage reads them again on each call, so changes made on the personal page
 * show up when this page is entered anew.
 */
#include "velorit/ui/health/CWeightCtrlGoalSettingAnalysis.h"

#include <QLabel>
#include <QVBoxLayout>

#include "velorit/BodyMassScales.h"
#include "velorit/ui/charts/CBMIBarWnd.h"
#include "velorit/ui/health/CWeightCtrlGoalSettingPersonalInfo.h"
#include "LangText.h"
#include "velorit/WeightCtrlStrings.h"
#include "velorit/WizardButtonMasks.h"

CWeightCtrlGoalSettingAnalysis::CWeightCtrlGoalSettingAnalysis()
    : m_bars(new CBMIBarWnd(this)), m_suggestion(new QLabel(this)) {
  setTitle(LangText(IDS_WC_ANALYSIS_SUGGESTION));
  auto* layout = new QVBoxLayout(this);
  m_bars->setMinimumSize(530, 230);
  layout->addWidget(m_bars, 3);
  m_suggestion->setWordWrap(true);
  m_suggestion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  layout->addWidget(m_suggestion, 1);
}

int32_t CWeightCtrlGoalSettingAnalysis::ButtonMask() const { return GoalWizardPageMask(0, kWizardAnalysis, true); }

void CWeightCtrlGoalSettingAnalysis::initializePage() {
  // Without a wizard or its personal page the bars and the text stay as they are.
  const CWeightCtrlGoalSettingPersonalInfo* p = Wizard() ? Wizard()->GetPersonalInfoPage() : nullptr;
  if (!p) return;
  m_bars->SetValues(p->GetHeightCm(), p->GetStartWeightKg(), p->GetBodyFat(), p->GetGender(), p->GetAge());
  m_bars->update();
  // The weight is passed in kilograms either way; the last argument only reports whether the
  // wizard's weight unit is 1.
  m_suggestion->setText(BmiSuggestionText(p->GetHeightCm(), p->GetStartWeightKg(), Wizard()->GetWeightUnit() == 1));
}

QString CWeightCtrlGoalSettingAnalysis::SuggestionText() const { return m_suggestion->text(); }
