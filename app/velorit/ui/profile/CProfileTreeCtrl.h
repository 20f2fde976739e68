#pragma once

#include <QTreeWidget>
#include <cstdint>

#include "utMsgHub.h"

class CProfilePageDlg;
class CSportUser;

// The user tree of the profile page: "Profile" over "User" over one item per user of the sport
// database, the active user marked and selected. It rebuilds when users change or the display
// language does, and hands the selected user to the page.
class CProfileTreeCtrl : public QTreeWidget {
 public:
  explicit CProfileTreeCtrl(CProfilePageDlg* owner, QWidget* parent = nullptr);
  ~CProfileTreeCtrl() override;

  void Rebuild();
  // Passes the selected item's user (none for "Profile", "User" or no selection) to the page.
  void SyncPages();

  // The user of an item; null for the "Profile" and "User" items.
  static CSportUser* UserOf(const QTreeWidgetItem* item);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  static int32_t OnHub(int32_t sender, int32_t code, utHubParam_C param, void* self);

  CProfilePageDlg* m_owner;
  int32_t m_listener = 0;
};
