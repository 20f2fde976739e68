/*
 * Offers the export formats and turns the chosen one into the wizard's page sequence. A click or
 * SetFormat stores the format in m_format; OnWizardNext then either exports the trip file and ends
 * the wizard, or adds the pages the format needs in the order they are shown. The decisions
 * compare Format values by size, so the order of that enum matters.
 */
#include "wayfarn/ui/trip/CExportWizardWelcomeDlg.h"

#include <QButtonGroup>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include "wayfarn/ui/trip/CExportWizard.h"
#include "CPhotoManager.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

QLabel* GroupLabel(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

CExportWizardWelcomeDlg::CExportWizardWelcomeDlg(CExportWizard* wizard) : m_wizard(wizard) {
  setTitle(LangText(IDS_EXPORT_WELCOME_TITLE));
  auto* layout = new QGridLayout(this);
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon::fromTheme(QStringLiteral("document-save-as")).pixmap(48, 48));
  layout->addWidget(icon, 0, 0, 12, 1, Qt::AlignTop);
  layout->addWidget(new QLabel(LangText(IDS_SELECT_FILE_TYPE), this), 0, 1, 1, 2);
  auto* group = new QButtonGroup(this);
  // The format serves as both array index and button id, so idClicked delivers it directly. The
  // order on screen is free to differ from the enum: KML stands above KMZ here.
  const auto radio = [&](int format, const QString& text) {
    m_radios[static_cast<size_t>(format)] = new QRadioButton(text, this);
    group->addButton(m_radios[static_cast<size_t>(format)], format);
    return m_radios[static_cast<size_t>(format)];
  };
  int row = 1;
  layout->addWidget(GroupLabel(LangText(IDS_GROUP_HTML), this), row++, 1, 1, 2);
  layout->addWidget(radio(kFullHtml, LangText(IDS_TYPE_FULL_HTML)), row++, 2);
  layout->addWidget(radio(kMht, LangText(IDS_TYPE_MHT)), row++, 2);
  layout->addWidget(GroupLabel(LangText(IDS_GROUP_GOOGLE_EARTH), this), row++, 1, 1, 2);
  layout->addWidget(radio(kKml, LangText(IDS_TYPE_KML)), row++, 2);
  layout->addWidget(radio(kKmz, LangText(IDS_TYPE_KMZ)), row++, 2);
  layout->addWidget(GroupLabel(LangText(IDS_GROUP_TRACK_FILE), this), row++, 1, 1, 2);
  layout->addWidget(radio(kGpx, LangText(IDS_TYPE_GPX)), row++, 2);
  layout->addWidget(radio(kNmea, LangText(IDS_TYPE_NMEA)), row++, 2);
  layout->addWidget(radio(kCsv, LangText(IDS_TYPE_CSV)), row++, 2);
  layout->addWidget(GroupLabel(tr("4. Project File (Whole Trip)"), this), row++, 1, 1, 2);
  layout->addWidget(radio(kTripFile, tr("OXM File (Proprietary Format)")), row++, 2);
  layout->setColumnMinimumWidth(1, 16);
  layout->setColumnStretch(2, 1);
  // The rows above use 1 to 12, so row is 13 here: an empty row that takes the spare height and
  // keeps the choices together at the top.
  layout->setRowStretch(row, 1);
  // idClicked follows user clicks, not setChecked, which is why SetFormat stores m_format itself.
  connect(group, &QButtonGroup::idClicked, this, [this](int format) { m_format = format; });
  SetFormat(kFullHtml);
}

void CExportWizardWelcomeDlg::SetFormat(int format) {
  m_format = format;
  // at() throws for a value outside 0 to 7. Checking one button clears the others, since a button
  // group is exclusive by default.
  m_radios.at(static_cast<size_t>(format))->setChecked(true);
}

void CExportWizardWelcomeDlg::OnSetActive() {
  SetFormat(m_format);
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
}

bool CExportWizardWelcomeDlg::OnWizardNext() {
  if (m_format == kTripFile) {
    m_wizard->ExportTripFile();
    m_wizard->EndWizard(true);
    // The wizard has already been ended, so there is no next page to go to.
    return false;
  }
  // The track page offers no Back, so the type is chosen once a run.
  if (!m_pagesAdded) {
    m_pagesAdded = true;
    const bool photos = CPhotoManager::GetInstance().GetPhotoCount() > 0;
    m_wizard->FinishPage()->SetHideOption(m_format != kKmz);
    // Photos alone make a page or a KMZ file; every other run needs a track.
    const bool photoPage = m_format <= kKmz && photos;
    m_wizard->TrackPage()->SetTickNeeded(!photoPage);
    if (photoPage) m_wizard->AddPage(m_wizard->PhotoPage());
    if (m_format <= kMht) m_wizard->AddPage(m_wizard->PreviewPage());
    if (m_format == kKml) m_wizard->TrackPage()->ShowCreateWayPoints();
    m_wizard->AddPage(m_wizard->FinishPage());
  }
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
  return true;
}
