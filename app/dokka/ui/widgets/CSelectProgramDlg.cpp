#include "dokka/ui/widgets/CSelectProgramDlg.h"

#include <QRadioButton>

#include "dokka/DokkaPlug.h"
#include "dokka/DokkaSettings.h"
#include "dokka/DokkaStrings.h"

CSelectProgramDlg::CSelectProgramDlg(QWidget* parent)
    : DokkaChoiceDlg(parent, IDC_QUESTION,
                     {IDC_RADIO_WAYFARN, IDC_RADIO_VELORIT, IDC_RADIO_SPRINTA, IDC_RADIO_NO_PROGRAM}) {
  OnInitDialog();
}

void CSelectProgramDlg::OnInitDialog() {
  ApplyDisplayLanguage();
  // The title alone asks nothing of a window that appears unasked: the label says why it came.
  SetTexts(IDS_SELECT_PROGRAM, IDS_PLUGGED_QUESTION,
           {{IDC_RADIO_WAYFARN, IDS_WAYFARN},
            {IDC_RADIO_VELORIT, IDS_VELORIT},
            {IDC_RADIO_SPRINTA, IDS_SPRINTA},
            {IDC_RADIO_NO_PROGRAM, IDS_NO_THANKS}});
  InitChoice();
}

void CSelectProgramDlg::InitChoice() {
  CheckOnly(IDC_RADIO_WAYFARN);
  Choice(IDC_RADIO_SPRINTA)->setVisible(!GetRacingProgramPath().IsEmpty());
}

void CSelectProgramDlg::accept() {
  switch (FirstChecked({IDC_RADIO_WAYFARN, IDC_RADIO_VELORIT, IDC_RADIO_SPRINTA, IDC_RADIO_NO_PROGRAM})) {
    case IDC_RADIO_WAYFARN:
      m_nSelection = kSelectWayfarn;
      break;
    case IDC_RADIO_VELORIT:
      m_nSelection = kSelectVelorit;
      break;
    case IDC_RADIO_SPRINTA:
      m_nSelection = kSelectSprinta;
      break;
    case IDC_RADIO_NO_PROGRAM:
      m_nSelection = kSelectNoProgram;
      break;
  }
  QDialog::accept();
}
