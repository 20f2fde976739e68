#pragma once

#include <list>
#include <string>
#include <vector>

#include "wayfarn/ui/trip/CTripWizard.h"
#include "utWString.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

// What the two account pages share: the stored accounts' names (one selected), the privacy
// controls of the page below "Privacy Setting:", the largest-edge list, and "Delete Account" and
// "New Account..." that remove the selected account (after asking) and sign in a new one.
class CAccountSettingPage : public CTripWizardPage {
 public:
  QComboBox* AccountBox() const { return m_accounts; }
  QComboBox* EdgeBox() const { return m_edges; }
  QPushButton* DeleteButton() const { return m_delete; }
  QPushButton* NewButton() const { return m_new; }
  std::u16string SelectedAccount() const;
  int SelectedEdge() const;

  void OnDeleteAccount();
  void OnNewAccount();

  void OnSetActive() override;
  void OnKillActive() override;

 protected:
  struct Accounts_S {
    std::vector<std::u16string> names;
    std::u16string active;
  };
  template <typename Account>
  static Accounts_S NamesOf(const std::list<Account>& accounts, const utWString_C& active) {
    Accounts_S stored;
    for (const Account& account : accounts) stored.names.push_back(account.userName);
    stored.active.assign(active.GetStr(), static_cast<size_t>(active.GetLength()));
    return stored;
  }
  // lastMatch: with two accounts of the active name the later one is selected.
  explicit CAccountSettingPage(bool lastMatch);
  // Fills the account list; call once the subclass is made.
  void LoadAccounts(bool selectFirstWithoutMatch);
  // Where the subclass puts its privacy controls.
  QGridLayout* PrivacyLayout() const { return m_privacy; }

  virtual Accounts_S StoredAccounts() const = 0;
  // The question before the deletion of the named account.
  virtual std::u16string DeleteQuestion(const std::u16string& name) const = 0;
  virtual void RemoveAccount(const std::u16string& name) = 0;
  // Runs the sign-in dialog; true when an account was stored.
  virtual bool SignInNewAccount() = 0;

 private:
  void UpdateDeleteButton();

  bool m_lastMatch;
  QComboBox* m_accounts;
  QGridLayout* m_privacy;
  QComboBox* m_edges;
  QPushButton* m_delete;
  QPushButton* m_new;
};
