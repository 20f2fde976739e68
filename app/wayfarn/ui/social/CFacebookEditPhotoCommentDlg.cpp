/*
 * Brings the wizard's chosen photos into the comment grid when the page is entered and has the
 * grid write changed comments back when it is left.
 */
#include "wayfarn/ui/social/CFacebookEditPhotoCommentDlg.h"

#include <QVBoxLayout>

#include "wayfarn/ui/social/CPhotoCommentGridListWnd.h"
#include "wayfarn/ui/social/CUpload2FacebookWizard.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CFacebookEditPhotoCommentDlg::CFacebookEditPhotoCommentDlg() : m_grid(new CPhotoCommentGridListWnd(this)) {
  setTitle(LangText(IDS_FB_EDIT_COMMENTS));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_grid);
}

void CFacebookEditPhotoCommentDlg::OnSetActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
  // The grid is given the address of the wizard's list before FillComments runs. Under another
  // kind of wizard the cast gives null and the grid keeps the list it had.
  if (auto* sheet = qobject_cast<CUpload2FacebookWizard*>(wizard())) m_grid->SetPhotos(&sheet->ChosenPhotos());
  m_grid->FillComments();
}

void CFacebookEditPhotoCommentDlg::OnKillActive() {
  m_grid->WriteChangedComments();
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
