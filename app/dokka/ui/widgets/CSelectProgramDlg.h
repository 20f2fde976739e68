#pragma once

#include <cstdint>

#include "dokka/ui/widgets/DokkaChoiceDlg.h"

// The program-selection dialog shown when a logger is plugged in and the user chose to be asked
// every time: the question above the programs, Wayfarn pre-selected each time; after OK,
// m_nSelection holds the choice.
class CSelectProgramDlg : public DokkaChoiceDlg {
  Q_OBJECT
 public:
  enum ControlId {
    IDC_RADIO_WAYFARN = 1004,
    IDC_RADIO_VELORIT = 1005,
    IDC_RADIO_NO_PROGRAM = 1010,
    IDC_RADIO_SPRINTA = 1012,
    IDC_QUESTION = 1013,
  };

  explicit CSelectProgramDlg(QWidget* parent = nullptr);

  void accept() override;

  // A ProgramSelection: 0 Wayfarn, 1 Velorit, 2 Sprinta, 3 no program.
  int32_t m_nSelection = 0;

 private:
  void OnInitDialog();
  void InitChoice();
};
