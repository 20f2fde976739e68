/*
 * Builds a wizard page with a stage text above a percentage bar, both held in the middle by equal
 * stretches.
 */
#include "velorit/ui/wizards/CDlgImportProgress.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "LangText.h"
#include "velorit/VeloritShellStrings.h"

CDlgImportProgress::CDlgImportProgress(QWidget* parent)
    : QWizardPage(parent), m_stage(new QLabel(this)), m_bar(new QProgressBar(this)) {
  setTitle(LangText(IDS_IMPORT_WIZARD_TITLE));
  m_bar->setRange(0, 100);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  layout->addWidget(m_stage);
  layout->addWidget(m_bar);
  layout->addStretch(1);
}

void CDlgImportProgress::SetProgress(int percent, const QString& text) {
  m_stage->setText(text);
  // QProgressBar ignores a value outside its range, so the bar then stays put while the text still
  // changes.
  m_bar->setValue(percent);
}
