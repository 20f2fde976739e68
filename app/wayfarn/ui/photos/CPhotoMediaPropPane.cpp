/*
 * Lays two tab containers side by side with stretch 3 to 7, so the right one gets the larger
 * share.
 */
#include "wayfarn/ui/photos/CPhotoMediaPropPane.h"

#include <QHBoxLayout>
#include <QTabWidget>

CPhotoMediaPropPane::CPhotoMediaPropPane(QWidget* parent)
    : QWidget(parent), m_map(new QTabWidget(this)), m_properties(new QTabWidget(this)) {
  m_map->setDocumentMode(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(m_map, 3);
  layout->addWidget(m_properties, 7);
}
