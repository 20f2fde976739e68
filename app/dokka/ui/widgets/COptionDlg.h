#pragma once

#include "dokka/ui/widgets/DokkaChoiceDlg.h"

// The option dialog: which program starts when a logger is plugged in. Shows the stored choice;
// OK stores the checked one, or keeps the stored value when none is checked; Cancel stores nothing.
class COptionDlg : public DokkaChoiceDlg {
  Q_OBJECT
 public:
  enum ControlId {
    IDC_RADIO_ASK = 1003,
    IDC_RADIO_WAYFARN = 1004,
    IDC_RADIO_VELORIT = 1005,
    IDC_LABEL = 1007,
    IDC_RADIO_SPRINTA = 1012,
  };

  explicit COptionDlg(QWidget* parent = nullptr);

  void accept() override;

 private:
  void OnInitDialog();
  void ShowCurrentChoice();
};
