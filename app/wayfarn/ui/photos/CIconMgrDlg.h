#pragma once

#include "wayfarn/ui/photos/CIconPoolDlg.h"

// The icon manager: the system pool's icons with import, remove and rename, closed with Close.
// With import first, the file dialog comes before the manager, and Cancel there opens nothing.
class CIconMgrDlg : public CIconPoolDlg {
  Q_OBJECT

 public:
  // Close ends the dialog with this result.
  static constexpr int kClosed = 8;

  explicit CIconMgrDlg(QWidget* parent = nullptr);

  void SetImportFirst(bool importFirst) { m_importFirst = importFirst; }
  // Shows the manager; QDialog::Rejected without opening it when the import first was cancelled.
  int DoModal();

 private:
  bool m_importFirst = false;
};
