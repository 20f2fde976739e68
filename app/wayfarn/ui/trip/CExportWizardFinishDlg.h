#pragma once

#include "wayfarn/ui/trip/CTripWizard.h"

class CExportWizard;
class QCheckBox;
class QLabel;

// The last page of the export wizard: becoming current runs the export; it then tells whether the
// file was written and, for a KMZ package, offers to open it.
class CExportWizardFinishDlg : public CTripWizardPage {
 public:
  explicit CExportWizardFinishDlg(CExportWizard* wizard);

  void SetHideOption(bool hide);
  bool HidesOption() const { return m_hide; }
  bool ViewInGoogleEarth() const;
  enum Outcome { kRunning, kExported };
  // The state of the export run: nothing said while it runs, then that the file was written.
  void ShowOutcome(Outcome outcome);
  // The export failed: the text names the file and the reason.
  void ShowFailure(const QString& text);
  QLabel* Message() const { return m_message; }
  QCheckBox* ViewBox() const { return m_view; }

  void OnSetActive() override;

 private:
  CExportWizard* m_wizard;
  QLabel* m_message;
  QCheckBox* m_view;
  bool m_hide = false;
};
