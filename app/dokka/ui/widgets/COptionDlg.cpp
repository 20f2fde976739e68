#include "dokka/ui/widgets/COptionDlg.h"

#include <QRadioButton>

#include "dokka/DokkaPrograms.h"
#include "dokka/DokkaSettings.h"
#include "dokka/DokkaStrings.h"

COptionDlg::COptionDlg(QWidget* parent)
    : DokkaChoiceDlg(parent, IDC_LABEL,
                     {IDC_RADIO_ASK, IDC_RADIO_WAYFARN, IDC_RADIO_VELORIT, IDC_RADIO_SPRINTA}) {
  OnInitDialog();
}

void COptionDlg::OnInitDialog() {
  ApplyDisplayLanguage();
  SetTexts(IDS_SETTING, IDS_SELECT_DEFAULT_PROGRAM,
           {{IDC_RADIO_ASK, IDS_CHOOSE_EVERY_TIME},
            {IDC_RADIO_WAYFARN, IDS_WAYFARN},
            {IDC_RADIO_VELORIT, IDS_VELORIT},
            {IDC_RADIO_SPRINTA, IDS_SPRINTA}});
  ShowCurrentChoice();
}

void COptionDlg::ShowCurrentChoice() {
  switch (GetDefaultProgramForPlug()) {
    case 0:
      CheckOnly(IDC_RADIO_ASK);
      break;
    case kProgramWayfarn:
      CheckOnly(IDC_RADIO_WAYFARN);
      break;
    case kProgramVelorit:
      CheckOnly(IDC_RADIO_VELORIT);
      break;
    case kProgramSprinta:
      CheckOnly(IDC_RADIO_SPRINTA);
      break;
    default:
      CheckOnly(0);
      break;
  }
  Choice(IDC_RADIO_SPRINTA)->setVisible(!GetRacingProgramPath().IsEmpty());
}

void COptionDlg::accept() {
  int32_t value = GetDefaultProgramForPlug();
  switch (FirstChecked({IDC_RADIO_ASK, IDC_RADIO_WAYFARN, IDC_RADIO_VELORIT, IDC_RADIO_SPRINTA})) {
    case IDC_RADIO_ASK:
      value = 0;
      break;
    case IDC_RADIO_WAYFARN:
      value = kProgramWayfarn;
      break;
    case IDC_RADIO_VELORIT:
      value = kProgramVelorit;
      break;
    case IDC_RADIO_SPRINTA:
      value = kProgramSprinta;
      break;
  }
  SetDefaultProgramForPlug(value);
  QDialog::accept();
}
