/*
 * Builds a static page with an icon and one label for each guide text, and holds no state.
 */
#include "velorit/ui/health/CWeightCtrlGoalSettingWelcome.h"

#include <QLabel>
#include <QVBoxLayout>

#include "LangText.h"
#include "velorit/WeightCtrlStrings.h"
#include "velorit/WizardButtonMasks.h"

CWeightCtrlGoalSettingWelcome::CWeightCtrlGoalSettingWelcome() {
  setTitle(LangText(IDS_WC_WELCOME_PAGE));
  auto* layout = new QVBoxLayout(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon::fromTheme(QStringLiteral("applications-science")).pixmap(48, 48));
  layout->addWidget(icon);
  for (uint32_t id : {IDS_WC_WIZARD_GUIDE, IDS_WC_WIZARD_STEP_1, IDS_WC_WIZARD_STEP_2, IDS_WC_WIZARD_STEP_3,
                      IDS_WC_WIZARD_STEP_4})
    layout->addWidget(new QLabel(LangText(id), this));
  layout->addStretch(1);
}

// Mode 0 is fixed because the wizard adds this page in that mode only; with nothing to fill in,
// the page is valid at once.
int32_t CWeightCtrlGoalSettingWelcome::ButtonMask() const { return GoalWizardPageMask(0, kWizardWelcome, true); }
