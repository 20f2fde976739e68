#pragma once

#include <QTabWidget>
#include <map>
#include <vector>

// The tab container of the main frame's right-hand pane. It knows the windows of each page and the
// inner container of each page that can host the one shared map view; selecting a page gives its
// windows the focus and moves the map view into that page's container as the page "Google Map".
class CTabPageWnds : public QTabWidget {
  Q_OBJECT

 public:
  explicit CTabPageWnds(QWidget* parent = nullptr);

  void AddTabWindow(int tab, QWidget* window);
  // The container of the page that hosts the map view (replacing an earlier one).
  void SetTabContainer(int tab, QTabWidget* container);
  void SetMapView(QWidget* mapView) { m_mapView = mapView; }
  QWidget* MapView() const { return m_mapView; }
  QTabWidget* TabContainer(int tab) const;

 signals:
  // The map view moved into the page's container: it refreshes its page.
  void mapViewMoved(int tab);

 private:
  void OnCurrentChanged(int tab);

  std::map<int, std::vector<QWidget*>> m_windows;
  std::map<int, QTabWidget*> m_containers;
  QWidget* m_mapView = nullptr;
  int m_current = -1;
};
