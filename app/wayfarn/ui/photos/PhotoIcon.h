#pragma once

#include <QIcon>

// The freedesktop icon of the name, or the photo pages' own picture of that name.
inline QIcon PhotoIcon(const char* name) {
  const QString themeName = QString::fromLatin1(name);
  return QIcon::fromTheme(themeName, QIcon(QStringLiteral(":/photos/%1.png").arg(themeName)));
}
