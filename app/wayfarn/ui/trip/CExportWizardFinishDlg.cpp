/*
 * Shows the last page and starts the export from it. OnSetActive calls back into the wizard's
 * RunExport, which reports through ShowOutcome or ShowFailure while that call is still running.
 * The box for opening the result is only a stored choice here; the wizard reads it on Finish.
 */
#include "wayfarn/ui/trip/CExportWizardFinishDlg.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>

#include "wayfarn/ui/trip/CExportWizard.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CExportWizardFinishDlg::CExportWizardFinishDlg(CExportWizard* wizard)
    : m_wizard(wizard), m_message(new QLabel(this)), m_view(new QCheckBox(LangText(IDS_VIEW_KMZ), this)) {
  setTitle(LangText(IDS_EXPORT_WIZARD));
  QFont font = m_message->font();
  font.setBold(true);
  m_message->setFont(font);
  m_message->setWordWrap(true);
  m_view->setChecked(true);
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon::fromTheme(QStringLiteral("document-save-as")).pixmap(48, 48));
  auto* layout = new QGridLayout(this);
  layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
  layout->addWidget(m_message, 0, 1);
  layout->addWidget(m_view, 1, 1);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(2, 1);
}

void CExportWizardFinishDlg::SetHideOption(bool hide) {
  // Kept as a flag of its own because a widget's visibility also depends on whether its page is
  // showing.
  m_hide = hide;
  m_view->setVisible(!hide);
}

bool CExportWizardFinishDlg::ViewInGoogleEarth() const { return m_view->isChecked(); }

void CExportWizardFinishDlg::ShowOutcome(Outcome outcome) {
  switch (outcome) {
    case kRunning:
      m_message->clear();
      return;
    case kExported:
      m_message->setText(LangText(IDS_EXPORTED));
      return;
  }
}

void CExportWizardFinishDlg::ShowFailure(const QString& text) { m_message->setText(text); }

void CExportWizardFinishDlg::OnSetActive() {
  // The buttons are set first because RunExport may wait in a file dialog, and on Cancel it ends
  // the wizard.
  Wizard()->SetWizardButtons(CTripWizard::kFinish);
  m_wizard->RunExport();
}
