/*
 * Introduces the import and holds the start-up choice, which goes directly between the check box
 * and the registry setting without waiting for the wizard to finish. Both page hooks ask for the
 * same buttons: Next enabled, Back and Finish greyed.
 */
#include "wayfarn/ui/trip/CImportWizardWelcomeView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>

#include "wayfarn/CRegistrySetting.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CImportWizardWelcomeView::CImportWizardWelcomeView() : m_startup(new QCheckBox(LangText(IDS_SHOW_WIZARD_ON_STARTUP), this)) {
  setTitle(LangText(IDS_IMPORT_WELCOME_TITLE));
  auto* icon = new QLabel(this);
  // If the icon theme has no such icon, the pixmap is null and the label stays blank.
  icon->setPixmap(QIcon::fromTheme(QStringLiteral("drive-removable-media")).pixmap(48, 48));
  auto* note = new QLabel(LangText(IDS_IMPORT_CONNECT_NOTE), this);
  QFont font = note->font();
  font.setBold(true);
  note->setFont(font);
  note->setWordWrap(true);
  auto* layout = new QGridLayout(this);
  // The icon spans the four text rows; the stretch in row 4 then pushes the check box to the
  // bottom.
  layout->addWidget(icon, 0, 0, 4, 1, Qt::AlignTop);
  layout->addWidget(new QLabel(LangText(IDS_IMPORT_GUIDE), this), 0, 1);
  layout->addWidget(new QLabel(LangText(IDS_IMPORT_STEP_READ), this), 1, 1);
  layout->addWidget(new QLabel(LangText(IDS_IMPORT_STEP_PHOTOS), this), 2, 1);
  layout->addWidget(note, 3, 1);
  layout->setRowStretch(4, 1);
  layout->addWidget(m_startup, 5, 0, 1, 2, Qt::AlignLeft | Qt::AlignBottom);
  layout->setColumnStretch(1, 1);
  // Loading the stored value does not write it back, since setChecked does not emit clicked.
  m_startup->setChecked(CRegistrySetting::g_GetImportWizardOnStartup());
  connect(m_startup, &QCheckBox::clicked, this, [](bool on) { CRegistrySetting::g_SetImportWizardOnStartup(on); });
}

void CImportWizardWelcomeView::OnSetActive() {
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
}

void CImportWizardWelcomeView::OnKillActive() {
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
