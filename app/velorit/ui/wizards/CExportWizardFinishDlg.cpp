#include "velorit/ui/wizards/CExportWizardFinishDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWizard>

#include "LangText.h"
#include "velorit/MapPageStrings.h"
#include "velorit/VeloritStrings.h"

CExportWizardFinishDlg::CExportWizardFinishDlg(std::function<int()> runExport, QWidget* parent)
    : QWizardPage(parent),
      m_runExport(std::move(runExport)),
      m_message(new QLabel(this)),
      m_view(new QCheckBox(LangText(IDS_EXPORT_VIEW_KMZ), this)) {
  setTitle(LangText(IDS_EXPORT_WIZARD));
  setFinalPage(true);
  m_view->setChecked(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_message);
  layout->addWidget(m_view);
  layout->addStretch(1);
}

void CExportWizardFinishDlg::SetHideViewBox(bool hide) {
  m_hideViewBox = hide;
  m_view->setVisible(!hide);
}

bool CExportWizardFinishDlg::ViewInEarth() const { return !m_hideViewBox && m_view->isChecked(); }

void CExportWizardFinishDlg::initializePage() {
  const int outcome = m_runExport();
  if (outcome == kCancelled) {
    // The wizard ends as cancelled once this page is set up.
    QTimer::singleShot(0, wizard(), &QWizard::reject);
    return;
  }
  m_message->setText(outcome == kDone ? LangText(IDS_EXPORT_DONE) : LangText(IDS_EXPORT_TRACKS_FAILED));
  // A written file is not taken back: Finish alone ends the wizard.
  if (outcome == kDone) wizard()->setButtonLayout({QWizard::Stretch, QWizard::FinishButton});
  // After a failed write the user goes back for another file: the page before stops being the
  // point of no return until it is entered again.
  if (outcome == kFailed) {
    QList<int> visited = wizard()->visitedIds();
    visited.removeAll(wizard()->currentId());
    if (!visited.isEmpty()) wizard()->page(visited.last())->setCommitPage(false);
  }
}
