/*
 * Moves one shared map view between tab pages. The setters fill the tables, and a change of the
 * current page then focuses that page's windows and moves the map into its container.
 */
#include "wayfarn/ui/shell/CTabPageWnds.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CTabPageWnds::CTabPageWnds(QWidget* parent) : QTabWidget(parent) {
  connect(this, &QTabWidget::currentChanged, this, &CTabPageWnds::OnCurrentChanged);
}

void CTabPageWnds::AddTabWindow(int tab, QWidget* window) { m_windows[tab].push_back(window); }

void CTabPageWnds::SetTabContainer(int tab, QTabWidget* container) { m_containers[tab] = container; }

QTabWidget* CTabPageWnds::TabContainer(int tab) const {
  const auto found = m_containers.find(tab);
  return found == m_containers.end() ? nullptr : found->second;
}

void CTabPageWnds::OnCurrentChanged(int tab) {
  const int old = m_current;
  m_current = tab;
  const auto windows = m_windows.find(tab);
  if (windows != m_windows.end()) {
    for (QWidget* window : windows->second) {
      if (window != m_mapView) window->setFocus();
    }
  }
  if (!m_mapView) return;
  QTabWidget* oldContainer = TabContainer(old);
  QTabWidget* newContainer = TabContainer(tab);
  // A page without a container leaves the map view where it is, and mapViewMoved is not sent.
  if (!newContainer) return;
  // removeTab does not delete the page widget, so the map view survives and can be added again.
  if (oldContainer) {
    while (oldContainer->count() > 0) oldContainer->removeTab(0);
  }
  while (newContainer->count() > 0) newContainer->removeTab(0);
  newContainer->setCurrentIndex(newContainer->addTab(m_mapView, LangText(IDS_GOOGLE_MAP)));
  emit mapViewMoved(tab);
}
