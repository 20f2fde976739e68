#pragma once

#include <vector>

#include "wayfarn/ui/trip/CTripWizard.h"
#include "wayfarn/ui/social/CUpload2FacebookWeb.h"
#include "utList.h"

class CPhoto;
class CUpload2FacebookWizard;
class QTabWidget;
struct vrkLine_C;

// Last page of the social upload: the login in the "Web" tab, then the publishing run.
class CUpload2FacebookDlg : public CTripWizardPage {
 public:
  CUpload2FacebookDlg();

  CUpload2FacebookWizard* Sheet() const;
  CUpload2FacebookWeb& Web() { return m_web; }
  QTabWidget* Tabs() const { return m_tabs; }

  // The token arrived: the sheet publishes.
  void OnAccessToken();
  // The photos, then (only when they went up) the map page; true when both went up.
  bool DoUploadPhotos(utList_C<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos, int maxEdge);
  // Ends the sheet, finished or cancelled.
  void EndDialog(bool finished);

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  QTabWidget* m_tabs;
  CUpload2FacebookWeb m_web;
};
