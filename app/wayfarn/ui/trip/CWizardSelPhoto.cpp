/*
 * Collects the photo folder and the choice to write positions, as the page where Finish becomes
 * available. The two flags hold the choices and ShowFlags copies them into the controls, while the
 * folder itself lives only in its text field.
 */
#include "wayfarn/ui/trip/CWizardSelPhoto.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "FileDialogColumns.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CWizardSelPhoto::CWizardSelPhoto()
    : m_folderBox(new QCheckBox(LangText(IDS_SPECIFY_PHOTO_FOLDER), this)),
      m_folder(new QLineEdit(this)),
      m_browse(new QPushButton(LangText(IDS_BROWSE), this)),
      m_writeBox(new QCheckBox(LangText(IDS_WRITE_GPS_INFO), this)) {
  setTitle(LangText(IDS_SELECT_PHOTO_FOLDER));
  auto* layout = new QGridLayout(this);
  layout->addWidget(m_folderBox, 0, 0, 1, 3);
  layout->addWidget(m_folder, 1, 1);
  layout->addWidget(m_browse, 1, 2);
  layout->addWidget(m_writeBox, 2, 1, 1, 2);
  layout->setColumnMinimumWidth(0, 16);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(3, 1);
  // The default picker; SetFolderPicker can replace it at any time, because the Browse handler
  // looks it up on each click.
  m_pickFolder = [this] { return AskExistingFolder(this, QString(), QStringLiteral("PhotoFolder")); };
  connect(m_folderBox, &QCheckBox::clicked, this, [this](bool on) {
    m_folderWanted = on;
    ShowFlags();
  });
  connect(m_writeBox, &QCheckBox::clicked, this, [this](bool on) { m_writePositions = on; });
  connect(m_browse, &QPushButton::clicked, this, [this] {
    const QString folder = m_pickFolder ? m_pickFolder() : QString();
    // An empty result leaves the folder already in the field untouched.
    if (!folder.isEmpty()) m_folder->setText(QDir::toNativeSeparators(folder));
  });
  ShowFlags();
}

// Returns the text as it stands, which may be empty or typed by hand, even when no folder is
// wanted.
QString CWizardSelPhoto::Folder() const { return m_folder->text(); }

// Clearing the folder box greys the write box but keeps its tick, so WritePositions can be true
// while FolderWanted is false, and a caller has to look at both.
void CWizardSelPhoto::ShowFlags() {
  m_folderBox->setChecked(m_folderWanted);
  m_folder->setEnabled(m_folderWanted);
  m_browse->setEnabled(m_folderWanted);
  m_writeBox->setEnabled(m_folderWanted);
  m_writeBox->setChecked(m_writePositions);
}

// Without kNext, Next is greyed and Finish becomes the default button.
void CWizardSelPhoto::OnSetActive() { Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kFinish); }

void CWizardSelPhoto::OnKillActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
