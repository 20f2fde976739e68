#pragma once

#include <QString>
#include <QTabWidget>
#include <memory>
#include <vector>

#include "utList.h"

class CGoogleMapView;
class CPhoto;
struct vrkLine_C;

// The map tab in which the HTML exports preview a trip's page. Each Show writes the preview page
// into a new private folder and shows it; the previous preview's folder goes then, the last one
// with the tab.
class TripPagePreview : public QTabWidget {
 public:
  explicit TripPagePreview(QWidget* parent = nullptr);
  ~TripPagePreview() override;

  void Show(const utList_C<vrkLine_C*>& tracks, const std::vector<CPhoto*>& photos, int photoSize);

  const QString& PagePath() const { return m_pagePath; }
  const QString& Folder() const { return m_folder; }
  CGoogleMapView* Browser() const { return m_browser.get(); }

 private:
  std::unique_ptr<CGoogleMapView> m_browser;
  QString m_pagePath;
  QString m_folder;
};
