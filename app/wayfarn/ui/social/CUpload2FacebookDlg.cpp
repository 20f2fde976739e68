/*
 * Hosts the login browser and passes control between it and the wizard. Activating the page starts
 * the browser; when a token arrives, OnAccessToken has the sheet run Upload2Facebook, which comes
 * back here through DoUploadPhotos.
 */
#include "wayfarn/ui/social/CUpload2FacebookDlg.h"

#include <QTabWidget>
#include <QVBoxLayout>

#include "wayfarn/ui/social/CUpload2FacebookWizard.h"
#include "LangText.h"
#include "TraceLog.h"
#include "wayfarn/WayfarnStrings.h"

CUpload2FacebookDlg::CUpload2FacebookDlg() : m_tabs(new QTabWidget(this)), m_web(this) {
  setTitle(LangText(IDS_FB_AUTHORIZATION));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tabs);
  // Without a browser from Create the tab widget stays empty and the page still opens.
  if (QWidget* browser = m_web.Create(1, m_tabs)) m_tabs->addTab(browser, QStringLiteral("Web"));
}

// Null while the page is in no wizard or in one of another type, which is why OnAccessToken tests
// the result.
CUpload2FacebookWizard* CUpload2FacebookDlg::Sheet() const { return qobject_cast<CUpload2FacebookWizard*>(wizard()); }

void CUpload2FacebookDlg::OnAccessToken() {
  if (CUpload2FacebookWizard* sheet = Sheet()) sheet->Upload2Facebook();
}

bool CUpload2FacebookDlg::DoUploadPhotos(utList_C<vrkLine_C*>& lines, const std::vector<CPhoto*>& photos,
                                         int maxEdge) {
  TraceLog::Instance().Write(u">DoUploadPhotos()\n");
  if (!m_web.UploadPhotos(photos, maxEdge)) {
    TraceLog::Instance().Write(u"!!!failed to upload photos\n");
    return false;
  }
  // Reached only once the photos are up; each failure leaves its own trace line, which tells the
  // two steps apart.
  if (!m_web.UploadGMapHtml(lines, photos)) {
    TraceLog::Instance().Write(u"!!!failed to upload GMapHtml\n");
    return false;
  }
  return true;
}

void CUpload2FacebookDlg::EndDialog(bool finished) {
  if (CTripWizard* sheet = Wizard()) sheet->EndWizard(finished);
}

void CUpload2FacebookDlg::OnSetActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kDisabledFinish);
  m_web.Start();
}

void CUpload2FacebookDlg::OnKillActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
