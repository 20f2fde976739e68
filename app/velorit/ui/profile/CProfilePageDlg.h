#pragma once

#include <QWidget>

class CProfileBikeDlg;
class CProfileCmdDlg;
class CProfileTreeCtrl;
class CProfileUserInfoDlg;
class CTabPageWnds;

// The "User Profile" page: the user tree (this pane), the command panel under it, and the
// two-page container of the work area with the selected user's information page and the bicycle
// placeholder.
class CProfilePageDlg : public QWidget {
 public:
  enum SelectionKind { kUserKind = 0, kBicycleKind = 1 };

  // The command panel is a window of its own (the pane under the tree), not owned.
  CProfilePageDlg(CProfileCmdDlg* commands, QWidget* parent);

  // Makes the container and its two pages as children of the work area, once; false without a
  // work area or when they exist already.
  bool CreateTabPages(QWidget* parent);
  // Kind 0: the user (null for none) goes to the information page and the command panel; kind 1:
  // the bicycle page is shown; other kinds do nothing.
  void ShowSelection(int kind, void* record);

  CProfileTreeCtrl* tree() const { return m_tree; }
  CProfileCmdDlg* commandPanel() const { return m_commands; }
  CTabPageWnds* container() const { return m_container; }
  CProfileUserInfoDlg* infoPage() const { return m_info; }
  CProfileBikeDlg* bikePage() const { return m_bike; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CProfileTreeCtrl* m_tree;
  CProfileCmdDlg* m_commands;
  CTabPageWnds* m_container = nullptr;
  CProfileUserInfoDlg* m_info = nullptr;
  CProfileBikeDlg* m_bike = nullptr;
};
