/*
 * Passes the tree's selection on to the work area and the command panel. The tree exists from
 * construction, while the tab pages are made later by a separate call, so a selection can arrive
 * before there is a page to show it.
 */
#include "velorit/ui/profile/CProfilePageDlg.h"

#include <QPainter>
#include <QVBoxLayout>

#include "velorit/ui/profile/CProfileBikeDlg.h"
#include "velorit/ui/profile/CProfileCmdDlg.h"
#include "velorit/ui/profile/CProfileTreeCtrl.h"
#include "velorit/ui/profile/CProfileUserInfoDlg.h"
#include "velorit/CSportUser.h"
#include "velorit/ui/widgets/CTabPageWnds.h"

CProfilePageDlg::CProfilePageDlg(CProfileCmdDlg* commands, QWidget* parent)
    : QWidget(parent), m_tree(new CProfileTreeCtrl(this, this)), m_commands(commands) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tree);
}

bool CProfilePageDlg::CreateTabPages(QWidget* parent) {
  // A second call changes nothing, so the page pointers stay those of the first container.
  if (!parent || m_container) return false;
  m_container = new CTabPageWnds(parent);
  m_info = new CProfileUserInfoDlg(m_container);
  // The order of adding matters: ShowSelection picks this page as index 0 and the bicycle page as
  // index 1.
  m_container->addTab(m_info, QString());
  m_bike = new CProfileBikeDlg(m_container);
  m_container->addTab(m_bike, QString());
  // The pages are chosen by the tree only.
  m_container->SetStripVisible(false);
  return true;
}

void CProfilePageDlg::ShowSelection(int kind, void* record) {
  if (kind == kUserKind) {
    auto* user = static_cast<CSportUser*>(record);
    if (m_info) {
      m_info->SetUser(user);
      m_container->setCurrentIndex(0);
    }
    // Runs even without tab pages, so the links follow the selection from the start.
    m_commands->SetUser(user);
  } else if (kind == kBicycleKind && m_bike) {
    m_bike->SetBicycle(record);
    m_container->setCurrentIndex(1);
  }
}

void CProfilePageDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}
