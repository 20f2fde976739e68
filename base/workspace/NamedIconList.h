#pragma once

#include <QIcon>
#include <QSize>
#include <QString>

#include <cstdint>
#include <unordered_map>
#include <vector>

class IconMgr;

// The named images of the POI and route icons drawn on the map: the default POI and route icons
// and every icon of the pool, each under its name. Built empty by the program and filled at start.
class NamedIconList {
 public:
  NamedIconList(IconMgr& pool, int width, int height);

  // Refills the list: the two default icons, then each pool icon whose file loads.
  void Load();
  // The image index of a name; "Route" and names not in the list give the default icons.
  int32_t Find(const QString& name) const;

  const QIcon& Image(int32_t index) const { return m_images.at(static_cast<size_t>(index)); }
  int32_t Count() const { return static_cast<int32_t>(m_images.size()); }
  int32_t DefaultPoiIndex() const { return m_defaultPoi; }
  int32_t DefaultRouteIndex() const { return m_defaultRoute; }
  QSize IconSize() const { return m_size; }

 private:
  int32_t Add(const QIcon& icon);

  IconMgr& m_pool;
  QSize m_size;
  std::vector<QIcon> m_images;
  std::unordered_map<QString, int32_t> m_names;
  int32_t m_defaultPoi = -1;
  int32_t m_defaultRoute = -1;
};
