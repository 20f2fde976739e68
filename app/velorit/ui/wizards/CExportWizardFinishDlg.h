#pragma once

#include <QWizardPage>

#include <functional>

class QCheckBox;
class QLabel;

// The export wizard's last page: entering it runs the export; it says what the command answered
// and, for a KMZ package, offers to open the file when the wizard closes.
class CExportWizardFinishDlg : public QWizardPage {
 public:
  // runExport runs the export and answers whether it succeeded; none when it was cancelled.
  explicit CExportWizardFinishDlg(std::function<int()> runExport, QWidget* parent = nullptr);

  enum Outcome_E : int { kCancelled = -1, kFailed = 0, kDone = 1 };

  void initializePage() override;
  void SetHideViewBox(bool hide);
  bool ViewInEarth() const;
  QLabel* Message() const { return m_message; }
  QCheckBox* ViewBox() const { return m_view; }

 private:
  std::function<int()> m_runExport;
  QLabel* m_message;
  QCheckBox* m_view;
  bool m_hideViewBox = false;
};
