/*
 * Shows the lines about to be exported as a real map page inside the wizard. On entry the page
 * fetches the current lines through m_lines, has a writer make a preview folder, and passes the
 * local file to m_map. The folder list belongs to the creator of this page, which deletes the
 * folders.
 */
#include "velorit/ui/wizards/CExportWizardHtmlPreviewDlg.h"

#include <QLabel>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include "velorit/CRegistrySetting.h"
#include "velorit/ExportFailure.h"
#include "LangText.h"
#include "velorit/MapPageStrings.h"
#include "velorit/ui/mappage/SportMapPageWriter.h"
#include "velorit/VeloritStrings.h"
#include "XMessageBox.h"

CExportWizardHtmlPreviewDlg::CExportWizardHtmlPreviewDlg(std::function<std::vector<vrkLine_C*>()> lines,
                                                         std::vector<QString>* folders, QWidget* parent)
    : QWizardPage(parent), m_lines(std::move(lines)), m_folders(folders), m_tabs(new QTabWidget(this)) {
  setTitle(LangText(IDS_EXPORT_PREVIEW_TITLE));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_PREVIEW_COLON), this));
  layout->addWidget(m_tabs, 1);
  // Without a control no tab is added and the page still opens, with an empty tab widget.
  if (QWidget* control = m_map.Create(CRegistrySetting::g_GetGoogleMapEngine(), m_tabs))
    m_tabs->addTab(control, LangText(IDS_GOOGLE_MAP_TAB));
}

void CExportWizardHtmlPreviewDlg::initializePage() {
  QString page;
  MapPageFailure_S failure;
  SportMapPageWriter writer(
      [this](const QString& path) { m_map.Navigate(QUrl::fromLocalFile(path).toString()); });
  const QString folder = writer.WritePreview(page, m_lines(), {}, 0, failure);
  // Recorded before the failure is looked at, so that a folder left by a failed preview is removed
  // with the others.
  if (!folder.isEmpty()) m_folders->push_back(folder);
  if (const QString error = ExportFailureLine(failure); !error.isEmpty()) {
    const QString text = QString::fromStdU16String(LoadLangString(IDS_EXPORT_TRACKS_FAILED).GetStr()) + u'\n' + error;
    XMessageBox(this, text.toStdU16String().c_str(), u"Velorit", XMB::kOk | XMB::kIconStop);
    return;
  }
  // Reached only without an error: after a failure m_page keeps the path of the last good preview.
  m_page = page;
}
