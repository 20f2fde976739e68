#pragma once

#include <QWizardPage>

#include <cstdint>

class QButtonGroup;

// The export wizard's first page: the file type, one radio button per type. It is left only
// once: the next page offers no Back.
class CExportWizardWelcomeDlg : public QWizardPage {
 public:
  explicit CExportWizardWelcomeDlg(QWidget* parent = nullptr);

  int32_t Type() const { return m_type; }
  void SetType(int32_t type);

 private:
  QButtonGroup* m_types;
  int32_t m_type = 0;
};
