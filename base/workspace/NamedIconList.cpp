/*
 * Loads a pool's icons at one fixed size and finds them by name. Load fills a list of icons and a
 * map from name to position in it; Find returns such a position, falling back to one of two
 * built-in defaults. Load has to run before Find, since it sets those defaults.
 */
#include "NamedIconList.h"

#include <QBitmap>
#include <QImage>
#include <QPixmap>

#include "IconMgr.h"
#include "utStrPairList.h"

namespace {

QString ToQString(const utWString_C& text) { return QString::fromUtf16(text.GetStr()); }

}  // namespace

NamedIconList::NamedIconList(IconMgr& pool, int width, int height)
    : m_pool(pool), m_size(width, height) {}

int32_t NamedIconList::Add(const QIcon& icon) {
  m_images.push_back(icon);
  return static_cast<int32_t>(m_images.size()) - 1;
}

void NamedIconList::Load() {
  // Names and images are cleared together, because the names hold positions in the images;
  // positions handed out before a reload may no longer fit.
  m_names.clear();
  m_images.clear();
  m_defaultPoi = Add(QIcon(QStringLiteral(":/workspace/default-poi.png")));
  m_defaultRoute = Add(QIcon(QStringLiteral(":/workspace/default-route.png")));
  m_names[QStringLiteral("DefaultRouteIcon")] = m_defaultRoute;

  utStrPairList_C names;
  m_pool.ListIcons(names);
  for (int32_t i = 0; i < names.GetCount(); ++i) {
    const utWString_C name = names.GetName(i);
    utWString_C path;
    m_pool.GetIconPath(path, name);
    QImage image(ToQString(path));
    // A file that does not load leaves its name out.
    if (image.isNull()) continue;
    QPixmap pixmap = QPixmap::fromImage(image.scaled(m_size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // Pictures without their own transparency are transparent where they are white.
    if (!image.hasAlphaChannel()) pixmap.setMask(pixmap.createMaskFromColor(Qt::white));
    // A pool icon called "DefaultRouteIcon" takes over that name, while m_defaultRoute keeps the
    // built-in position.
    m_names[ToQString(name)] = Add(QIcon(pixmap));
  }
}

int32_t NamedIconList::Find(const QString& name) const {
  if (!name.isEmpty()) {
    const auto found = m_names.find(name);
    if (found != m_names.end()) return found->second;
  }
  // Reached only when no entry matches, so a pool icon named "Route" wins over the default.
  return name == QLatin1String("Route") ? m_defaultRoute : m_defaultPoi;
}
