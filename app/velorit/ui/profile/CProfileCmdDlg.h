#pragma once

#include <QWidget>
#include <cstdint>
#include <functional>

#include "utMsgHub.h"

class CPNHyperLinkButton;
class CSportUser;

// The command panel under the user tree: "Add New User...", and "Remove User" and
// "Edit User Profile..." for the selected user, which are enabled only while a user is selected.
class CProfileCmdDlg : public QWidget {
 public:
  explicit CProfileCmdDlg(QWidget* parent = nullptr);
  ~CProfileCmdDlg() override;

  void SetUser(CSportUser* user);
  void LoadCaptions();
  // Runs after a user was added (the page rebuilds its tree and shows itself).
  void SetAfterAdd(std::function<void()> afterAdd) { m_afterAdd = std::move(afterAdd); }

  CPNHyperLinkButton* addLink() const { return m_add; }
  CPNHyperLinkButton* removeLink() const { return m_remove; }
  CPNHyperLinkButton* editLink() const { return m_edit; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void AddUser();
  void RemoveUser();
  void EditUser();
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* self);

  CPNHyperLinkButton* m_add;
  CPNHyperLinkButton* m_remove;
  CPNHyperLinkButton* m_edit;
  CSportUser* m_user = nullptr;
  int32_t m_listener = 0;
  std::function<void()> m_afterAdd;
};
