#pragma once

#include "wayfarn/ui/trip/CTripWizard.h"

class CPhotoCommentGridListWnd;

// Second page of the social upload: the comments of the chosen photos, written back when the page
// is left. The wizard passes over it when no photo was chosen.
class CFacebookEditPhotoCommentDlg : public CTripWizardPage {
 public:
  CFacebookEditPhotoCommentDlg();

  CPhotoCommentGridListWnd* Grid() const { return m_grid; }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  CPhotoCommentGridListWnd* m_grid;
};
