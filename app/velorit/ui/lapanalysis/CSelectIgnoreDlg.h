#pragma once

#include <QDialog>
#include <QStringList>

#include <vector>

#include "velorit/ui/lapanalysis/CSelIgnoreGridListWnd.h"

class QPushButton;

// "Select Track" with the prompt "Please select ignored laps:": one row per lap with its text and
// an "Ignore" tick box. Its place and size are kept as "CSelectIgnoreDlg-Saved-Position" in the
// program's profile; CSkiSelectIgnoreDlg is the same class.
class CSelectIgnoreDlg : public QDialog {
 public:
  // Texts and flags in lap order.
  CSelectIgnoreDlg(const QStringList& texts, const std::vector<bool>& flags, QWidget* parent = nullptr);

  // The rows' tick states in row order; valid after the dialog has ended.
  std::vector<bool> GetIgnoreFlags() const { return m_grid->GetIgnoreFlags(); }
  CSelIgnoreGridListWnd* grid() const { return m_grid; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  CSelIgnoreGridListWnd* m_grid;
  QPushButton* m_ok;
  QPushButton* m_cancel;
};

using CSkiSelectIgnoreDlg = CSelectIgnoreDlg;
