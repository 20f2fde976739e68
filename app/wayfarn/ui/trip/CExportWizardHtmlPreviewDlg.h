#pragma once

#include "wayfarn/ui/trip/CTripWizard.h"
#include "wayfarn/ui/trip/TripPagePreview.h"

class CExportWizard;
class CGoogleMapView;

// The preview page of the HTML exports: each time it becomes current it writes the preview page of
// the ticked tracks and chosen photos into a new private folder and shows it in its map tab. The
// previous preview's folder goes then, the last one with the page.
class CExportWizardHtmlPreviewDlg : public CTripWizardPage {
 public:
  explicit CExportWizardHtmlPreviewDlg(CExportWizard* wizard);

  const QString& PagePath() const { return m_preview->PagePath(); }
  const QString& Folder() const { return m_preview->Folder(); }
  CGoogleMapView* Browser() const { return m_preview->Browser(); }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  CExportWizard* m_wizard;
  TripPagePreview* m_preview;
};
