#pragma once

#include <QDialog>

#include "wayfarn/ui/social/CManageFacebookPrjWeb.h"

class QTabWidget;

// "Manage Uploaded Projects": the social-network pane as the only tab "Web", a separator, Reload
// and Close. Every opening, and every Reload, logs in anew.
class CManageFacebookPrjDlg : public QDialog {
 public:
  explicit CManageFacebookPrjDlg(QWidget* parent = nullptr);

  CManageFacebookPrjWeb& Web() { return m_web; }
  QTabWidget* Tabs() const { return m_tabs; }

 private:
  CManageFacebookPrjWeb m_web;
  QTabWidget* m_tabs;
};
