/*
 * Builds the list of export formats from a table and keeps the chosen one in m_type. Each radio
 * button carries its type number as its id in the button group, so a click hands the type straight
 * to SetType, and SetType finds the button to check the same way.
 */
#include "velorit/ui/wizards/CExportWizardWelcomeDlg.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "velorit/ui/wizards/ExportFileTypes.h"
#include "LangText.h"
#include "velorit/MapPageStrings.h"

CExportWizardWelcomeDlg::CExportWizardWelcomeDlg(QWidget* parent) : QWizardPage(parent), m_types(new QButtonGroup(this)) {
  setTitle(LangText(IDS_EXPORT_WELCOME));
  setCommitPage(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_EXPORT_SELECT_TYPE), this));
  struct Entry {
    uint32_t group;  // a group head before the button, 0 for none
    uint32_t text;
    int32_t type;
  };
  const Entry entries[] = {
      {IDS_EXPORT_GROUP_HTML, IDS_EXPORT_FULL_HTML, kExportFullHtml},
      {0, IDS_EXPORT_SINGLE_HTML, kExportSingleHtml},
      {IDS_EXPORT_GROUP_EARTH, IDS_EXPORT_KMZ_FILE, kExportKmz},
      {IDS_EXPORT_GROUP_TRACK, IDS_EXPORT_KML_FILE, kExportKml},
      {0, IDS_EXPORT_GPX_FILE, kExportGpx},
      {0, IDS_EXPORT_NMEA_FILE, kExportNmea},
      {0, IDS_EXPORT_CSV_FILE, kExportCsv},
  };
  // A heading is added only where the group is not 0: the single page entry has 0 and so stands
  // under the same heading as the full page entry above it.
  for (const Entry& entry : entries) {
    if (entry.group) {
      auto* head = new QLabel(LangText(entry.group), this);
      head->setStyleSheet(QStringLiteral("font-weight: bold; margin-top: 6px;"));
      layout->addWidget(head);
    }
    auto* button = new QRadioButton(LangText(entry.text), this);
    button->setContentsMargins(16, 0, 0, 0);
    m_types->addButton(button, entry.type);
    layout->addWidget(button);
  }
  layout->addStretch(1);
  connect(m_types, &QButtonGroup::idClicked, this, [this](int type) { SetType(type); });
  SetType(0);
}

// Serves clicks and calls from code alike. Checking the button here does not call back, because
// idClicked comes from clicks and not from setChecked. A type without a button is still stored,
// and the checked button then stays as it was.
void CExportWizardWelcomeDlg::SetType(int32_t type) {
  m_type = type;
  if (QAbstractButton* button = m_types->button(type)) button->setChecked(true);
}
