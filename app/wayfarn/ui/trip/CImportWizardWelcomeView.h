#pragma once

#include "wayfarn/ui/trip/CTripWizard.h"

class QCheckBox;

// The welcome page of the import wizard: what the wizard does, and whether it shows at start-up
// (stored at once on every click).
class CImportWizardWelcomeView : public CTripWizardPage {
 public:
  CImportWizardWelcomeView();

  QCheckBox* StartupBox() const { return m_startup; }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  QCheckBox* m_startup;
};
