#pragma once

#include <memory>

#include "CTripWizard.h"
#include "utWString.h"

class CExportWizard;
class CGoogleMapView;
class QTabWidget;

// The preview page of the HTML exports: each time it becomes current it writes the preview page of
// the ticked tracks and chosen photos into a new private folder and shows it in its map tab. The
// previous preview's folder goes then, the last one with the page.
class CExportWizardHtmlPreviewDlg : public CTripWizardPage {
 public:
  explicit CExportWizardHtmlPreviewDlg(CExportWizard* wizard);
  ~CExportWizardHtmlPreviewDlg() override;

  const utWString_C& PagePath() const { return m_pagePath; }
  const utWString_C& Folder() const { return m_folder; }
  CGoogleMapView* Browser() const { return m_browser.get(); }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  CExportWizard* m_wizard;
  QTabWidget* m_tabs;
  std::unique_ptr<CGoogleMapView> m_browser;
  utWString_C m_pagePath;
  utWString_C m_folder;
};
