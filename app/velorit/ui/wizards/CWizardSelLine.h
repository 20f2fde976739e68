#pragma once

#include <QWizardPage>

#include <cstdint>

#include "velorit/ui/wizards/CWizardSelLineGridListWnd.h"

class QCheckBox;
class QLabel;

// The import wizard's third page: the lines the log read found, which to import with which sport
// type, and whether to remove drift points and clear the logger afterwards. Offers Back and
// Finish; the grid is filled again each time the page is entered, and an empty one is told.
class CWizardSelLine : public QWizardPage {
 public:
  CWizardSelLine(uint32_t promptText, QWidget* parent = nullptr);

  void initializePage() override;
  bool isComplete() const override { return true; }

  CWizardSelLineGridListWnd* Grid() const { return m_grid; }
  bool RemoveDriftPoints() const;
  bool ClearLogAfterImport() const;
  QCheckBox* RemoveDriftBox() const { return m_removeDrift; }
  QCheckBox* ClearLogBox() const { return m_clearLog; }
  QLabel* Prompt() const { return m_prompt; }

 private:
  uint32_t m_promptText;
  QLabel* m_prompt;
  CWizardSelLineGridListWnd* m_grid;
  QCheckBox* m_removeDrift;
  QCheckBox* m_clearLog;
};
