#include "dokka/ui/widgets/DokkaIcons.h"

#include <QPainter>
#include <QPixmap>

QIcon DokkaIcon(int id) {
  const bool recognised = id == IDR_MAINFRAME;
  const QColor body = recognised ? QColor(0x1e, 0x88, 0x3c) : QColor(0x8a, 0x8a, 0x8a);
  QIcon icon;
  for (int size : {16, 32, 64}) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal unit = size / 16.0;
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(3 * unit, 1 * unit, 10 * unit, 14 * unit), 2 * unit, 2 * unit);
    painter.setBrush(recognised ? QColor(0xd8, 0xf5, 0xdc) : QColor(0xe6, 0xe6, 0xe6));
    painter.drawRect(QRectF(5 * unit, 3 * unit, 6 * unit, 5 * unit));
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(6.5 * unit, 10 * unit, 3 * unit, 3 * unit));
    icon.addPixmap(pixmap);
  }
  return icon;
}
