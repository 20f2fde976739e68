/*
 * Builds the preview afresh from the wizard's current tracks, photos and picture size whenever the
 * page becomes current.
 */
#include "wayfarn/ui/trip/CExportWizardHtmlPreviewDlg.h"

#include <QLabel>
#include <QVBoxLayout>

#include "wayfarn/ui/trip/CExportWizard.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"
#include "utList.h"

CExportWizardHtmlPreviewDlg::CExportWizardHtmlPreviewDlg(CExportWizard* wizard)
    : m_wizard(wizard), m_preview(new TripPagePreview(this)) {
  setTitle(LangText(IDS_PREVIEW_TITLE));
  auto* label = new QLabel(LangText(IDS_PREVIEW), this);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_preview, 1);
}

void CExportWizardHtmlPreviewDlg::OnSetActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
  utList_C<vrkLine_C*> tracks;
  m_wizard->CollectTracks(tracks);
  std::vector<CPhoto*> photos;
  // Yields what the photo page stored when it was left, so that page's OnKillActive has to run
  // first.
  m_wizard->CollectPhotos(photos);
  m_preview->Show(tracks, photos, m_wizard->PhotoPage()->GetMaxPhotoEdge());
}

// Withdraws Back and Next; the page shown next sets its own buttons.
void CExportWizardHtmlPreviewDlg::OnKillActive() { Wizard()->SetWizardButtons(CTripWizard::kDisabledFinish); }
