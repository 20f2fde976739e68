/*
 * Lays out the prompt, the grid and the two option boxes once, then leaves the changing part to
 * initializePage. That refills the grid and picks the prompt from the resulting row count.
 */
#include "velorit/ui/wizards/CWizardSelLine.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include "LangText.h"
#include "velorit/MapPageStrings.h"
#include "velorit/VeloritStrings.h"
#include "velorit/ActivityPageStrings.h"

CWizardSelLine::CWizardSelLine(uint32_t promptText, QWidget* parent)
    : QWizardPage(parent),
      m_promptText(promptText),
      m_prompt(new QLabel(LangText(promptText), this)),
      m_grid(new CWizardSelLineGridListWnd(this)),
      m_removeDrift(new QCheckBox(LangText(IDS_REMOVE_DRIFT_POINTS), this)),
      m_clearLog(new QCheckBox(LangText(IDS_CLEAR_LOG_AFTER_IMPORT), this)) {
  setTitle(LangText(IDS_SELECT_TRACKS_PAGE));
  setFinalPage(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_prompt);
  layout->addWidget(m_grid, 1);
  layout->addWidget(m_removeDrift);
  layout->addWidget(m_clearLog);
}

// The fill must come first, because the prompt depends on its row count. The prompt is set in both
// cases, so a page that was empty before gets its normal text back from m_promptText.
void CWizardSelLine::initializePage() {
  m_grid->Fill();
  // An empty list is told, not left to be taken for a failed read.
  m_prompt->setText(
      m_grid->model()->rowCount() > 0
          ? LangText(m_promptText)
          : QStringLiteral(
                "The log holds no activity that is not imported yet: there is nothing new to import."));
}

bool CWizardSelLine::RemoveDriftPoints() const { return m_removeDrift->isChecked(); }
bool CWizardSelLine::ClearLogAfterImport() const { return m_clearLog->isChecked(); }
