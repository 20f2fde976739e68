/*
 * Moves the keyboard focus into a tab page when the current tab changes, from a list of windows
 * kept by page index.
 */
#include "velorit/ui/widgets/CTabPageWnds.h"

#include <QTabBar>

CTabPageWnds::CTabPageWnds(QWidget* parent) : QTabWidget(parent) {
  setDocumentMode(true);
  setTabPosition(QTabWidget::South);
  setUsesScrollButtons(true);
  connect(this, &QTabWidget::currentChanged, this, &CTabPageWnds::FocusPageWindows);
}

void CTabPageWnds::AddFocusWindow(int page, QWidget* window) {
  if (window) m_focusWindows[page].emplace_back(window);
}

void CTabPageWnds::SetStripVisible(bool visible) { tabBar()->setVisible(visible); }

void CTabPageWnds::FocusPageWindows(int page) {
  const auto found = m_focusWindows.find(page);
  if (found == m_focusWindows.end()) return;
  // A window destroyed since it was added reads as null through its QPointer and is skipped.
  for (const QPointer<QWidget>& window : found->second) {
    if (window) window->setFocus(Qt::OtherFocusReason);
  }
}
