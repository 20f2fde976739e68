/*
 * Builds the page shared by the account pages of the upload wizards and runs its account list. The
 * names, the delete question, the removal and the sign-in come from the subclass through virtual
 * calls, so the constructor leaves the list empty and the subclass fills it with LoadAccounts.
 * Deleting takes out the one entry, while a successful sign-in reloads the whole list from the
 * store.
 */
#include "wayfarn/ui/share/CAccountSettingPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "DeleteQuestion.h"
#include "LangText.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/UploadPageRules.h"
#include "wayfarn/WayfarnStrings.h"

CAccountSettingPage::CAccountSettingPage(bool lastMatch)
    : m_lastMatch(lastMatch),
      m_accounts(new QComboBox(this)),
      m_privacy(new QGridLayout),
      m_edges(new QComboBox(this)),
      m_delete(new QPushButton(LangText(IDS_DELETE_ACCOUNT), this)),
      m_new(new QPushButton(LangText(IDS_NEW_ACCOUNT), this)) {
  setTitle(LangText(IDS_UPLOAD_ACCOUNT_SETTING));
  // The edge travels as the item's data, which SelectedEdge reads back, so nothing depends on the
  // translated text.
  for (const UploadEdge_S& size : kUploadEdges) m_edges->addItem(LangText(size.textId), size.edge);
  m_edges->setCurrentIndex(kDefaultUploadEdgeIndex);
  m_accounts->setMinimumWidth(260);
  m_edges->setMinimumWidth(160);
  auto* accountRow = new QHBoxLayout;
  accountRow->addWidget(m_accounts);
  accountRow->addWidget(m_delete);
  accountRow->addWidget(m_new);
  accountRow->addStretch(1);
  // A control that a subclass puts into column 1 stands indented by at least these 16 pixels.
  m_privacy->setColumnMinimumWidth(0, 16);
  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(LangText(IDS_ACCOUNT_NAME), this), 0, 0);
  layout->addLayout(accountRow, 1, 0);
  layout->addWidget(new QLabel(LangText(IDS_PRIVACY_SETTING), this), 2, 0);
  // m_privacy was made without a parent; adding it here gives it to the page's layout. Controls
  // added to it later still appear in this place.
  layout->addLayout(m_privacy, 3, 0);
  layout->addWidget(new QLabel(LangText(IDS_ADJUST_PHOTO_SIZE), this), 4, 0);
  layout->addWidget(m_edges, 5, 0, Qt::AlignLeft);
  layout->setRowStretch(6, 1);
  layout->setVerticalSpacing(10);
  connect(m_delete, &QPushButton::clicked, this, &CAccountSettingPage::OnDeleteAccount);
  connect(m_new, &QPushButton::clicked, this, &CAccountSettingPage::OnNewAccount);
}

void CAccountSettingPage::LoadAccounts(bool selectFirstWithoutMatch) {
  const Accounts_S stored = StoredAccounts();
  m_accounts->clear();
  for (const std::u16string& name : stored.names) m_accounts->addItem(QString::fromStdU16String(name));
  int index = ActiveAccountIndex(stored.names, stored.active, m_lastMatch);
  // Without selectFirstWithoutMatch, an entry that is not the active account is turned down: with
  // names A and B, active C and index 0, A differs from C and the index becomes -1.
  if (!selectFirstWithoutMatch && index >= 0 && stored.names[static_cast<size_t>(index)] != stored.active)
    index = -1;
  // Needed for -1 too, since a combo box selects its first item by itself when it is filled.
  m_accounts->setCurrentIndex(index);
  UpdateDeleteButton();
}

std::u16string CAccountSettingPage::SelectedAccount() const {
  return m_accounts->currentIndex() < 0 ? std::u16string() : m_accounts->currentText().toStdU16String();
}

int CAccountSettingPage::SelectedEdge() const { return m_edges->currentData().toInt(); }

// Goes by the number of entries, not by the selection, so the button stays enabled after a
// deletion while other accounts remain.
void CAccountSettingPage::UpdateDeleteButton() { m_delete->setEnabled(m_accounts->count() > 0); }

void CAccountSettingPage::OnDeleteAccount() {
  const std::u16string name = SelectedAccount();
  if (!AskDefaultNo(this, kWayfarnAppName, utWString_C(DeleteQuestion(name).c_str()))) return;
  const Accounts_S stored = StoredAccounts();
  // The store is read after the question is answered; a name it does not hold changes nothing.
  if (std::find(stored.names.begin(), stored.names.end(), name) == stored.names.end()) return;
  // The list is left without a selection, and no account active.
  m_accounts->removeItem(m_accounts->currentIndex());
  // Removing the current item makes the combo box select a neighbour, so the selection is cleared
  // explicitly.
  m_accounts->setCurrentIndex(-1);
  RemoveAccount(name);
  UpdateDeleteButton();
}

void CAccountSettingPage::OnNewAccount() {
  // With false, the reload selects an account only if its name is the active one.
  if (SignInNewAccount()) LoadAccounts(false);
}

void CAccountSettingPage::OnSetActive() { Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kFinish); }

void CAccountSettingPage::OnKillActive() {
  // Undoes OnSetActive: away from this page Next is back and Finish is disabled.
  Wizard()->SetWizardButtons(CTripWizard::kBack | CTripWizard::kNext | CTripWizard::kDisabledFinish);
}
