#pragma once

#include <QWidget>

class QTabWidget;

// The lower half of the "Photo List" tab: a container on the left for the shared map view and
// one on the right for the properties pages.
class CPhotoMediaPropPane : public QWidget {
  Q_OBJECT

 public:
  explicit CPhotoMediaPropPane(QWidget* parent = nullptr);

  QTabWidget* MapContainer() const { return m_map; }
  QTabWidget* PropertyContainer() const { return m_properties; }

 private:
  QTabWidget* m_map;
  QTabWidget* m_properties;
};
