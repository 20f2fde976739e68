/*
 * Collects the wall message, the post's name and its description, which the wizard fetches through
 * GetTexts when it posts. While the page is active the wizard offers Finish; leaving it brings
 * Next back with Finish disabled. Fields left blank come out as empty strings, as nothing is
 * checked here.
 */
#include "wayfarn/ui/social/CSendPrjMsg2FBDlg.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"

CSendPrjMsg2FBDlg::CSendPrjMsg2FBDlg()
    : m_message(new QPlainTextEdit(this)), m_name(new QLineEdit(this)), m_description(new QPlainTextEdit(this)) {
  setTitle(LangText(IDS_FB_POST_MESSAGE));
  m_message->setMaximumHeight(90);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_FB_POST_PROMPT), this), 0, 0, 1, 2);
  layout->addWidget(new QLabel(LangText(IDS_FB_MESSAGE), this), 1, 0, 1, 2);
  layout->addWidget(m_message, 2, 0, 1, 2);
  layout->addWidget(new QLabel(LangText(IDS_NAME_LABEL), this), 3, 0);
  layout->addWidget(m_name, 3, 1);
  layout->addWidget(new QLabel(LangText(IDS_DESCRIPTION_LABEL), this), 4, 0, Qt::AlignTop);
  layout->addWidget(m_description, 4, 1);
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(4, 1);
}

void CSendPrjMsg2FBDlg::GetTexts(std::u16string& message, std::u16string& name, std::u16string& description) const {
  message = m_message->toPlainText().toStdU16String();
  name = m_name->text().toStdU16String();
  description = m_description->toPlainText().toStdU16String();
}

void CSendPrjMsg2FBDlg::OnSetActive() {
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kFinish);
  if (m_visited) return;
  // Set on the first visit only, so a name the user changed or emptied survives going back and
  // returning to this page.
  m_visited = true;
  m_name->setText(QString::fromUtf16(TripMgr::Instance().GetProjectName().GetStr()));
}

void CSendPrjMsg2FBDlg::OnKillActive() {
  Wizard()->SetWizardButtons(CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
