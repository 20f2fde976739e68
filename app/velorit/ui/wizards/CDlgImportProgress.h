#pragma once

#include <QWizardPage>

class QLabel;
class QProgressBar;

// The import wizard's second page: the stage text over a 0 to 100 bar while the log is read. Only
// Cancel is usable here; the wizard moves on by itself when the read has ended.
class CDlgImportProgress : public QWizardPage {
 public:
  explicit CDlgImportProgress(QWidget* parent = nullptr);

  bool isComplete() const override { return false; }
  void SetProgress(int percent, const QString& text);

  QLabel* StageLabel() const { return m_stage; }
  QProgressBar* Bar() const { return m_bar; }

 private:
  QLabel* m_stage;
  QProgressBar* m_bar;
};
