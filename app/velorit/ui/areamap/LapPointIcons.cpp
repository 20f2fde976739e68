/*
 * Paints the lap point flags and the tool button squares with QPainter on transparent pixmaps.
 * LapPointIcon bounds the type, has Draw make a flag on first use and keeps it in a table shared
 * by later calls, while MapToolIcon paints anew at each call. The table has no lock, so calls
 * belong on the user-interface thread, like other QPixmap work.
 */
#include "velorit/ui/areamap/LapPointIcons.h"

#include <QPainter>

#include <array>

namespace {

struct IconLook {
  QColor colour;
  const char* letter;
};

constexpr std::array<const char*, 4> kLetters{"SF", "S", "F", "|"};

// Indexes its tables by lapType unchecked, so the caller must pass 0 to 3. The two colour sets
// differ for types 0 to 2 only.
QPixmap Draw(int32_t lapType, bool alternate) {
  static const std::array<QColor, 4> standard{QColor(40, 120, 40), QColor(30, 150, 60), QColor(200, 40, 30),
                                             QColor(30, 90, 200)};
  static const std::array<QColor, 4> skiing{QColor(20, 140, 170), QColor(20, 170, 200), QColor(150, 40, 160),
                                           QColor(30, 90, 200)};
  const QColor colour = (alternate ? skiing : standard)[static_cast<size_t>(lapType)];
  QPixmap icon(32, 32);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  // A flag on a pole whose foot is the lap point: (15, 28) for start and finish, (8, 28) else.
  const int foot = lapType == 0 ? 15 : 8;
  painter.setPen(QPen(Qt::black, 2));
  painter.drawLine(foot, 28, foot, 4);
  painter.setPen(QPen(Qt::white, 1));
  painter.setBrush(colour);
  // With the pole at 15, a flag 15 wide ends at 16 + 15 = 31, the icon's last column; 20 would be
  // cut off.
  painter.drawRect(QRect(foot + 1, 4, lapType == 0 ? 15 : 20, 13));
  QFont font = painter.font();
  font.setPixelSize(9);
  font.setBold(true);
  painter.setFont(font);
  painter.drawText(QRect(foot + 1, 4, lapType == 0 ? 15 : 20, 13), Qt::AlignCenter,
                   QLatin1String(kLetters[static_cast<size_t>(lapType)]));
  return icon;
}

}  // namespace

QPixmap LapPointIcon(int32_t lapType, bool alternate) {
  static std::array<std::array<QPixmap, 4>, 2> icons;
  // An unknown type, negative ones included, gets the split icon.
  const int32_t type = lapType >= 0 && lapType < 4 ? lapType : 3;
  QPixmap& icon = icons[alternate ? 1 : 0][static_cast<size_t>(type)];
  if (icon.isNull()) icon = Draw(type, alternate);
  return icon;
}

QPixmap MapToolIcon(const QString& symbol) {
  QPixmap icon(20, 20);
  icon.fill(Qt::transparent);
  QPainter painter(&icon);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(90, 100, 110), 1));
  painter.setBrush(QColor(250, 250, 250, 230));
  // The half-pixel inset puts the one-pixel outline on pixel centres.
  painter.drawRoundedRect(QRectF(0.5, 0.5, 19, 19), 3, 3);
  QFont font = painter.font();
  font.setPixelSize(14);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(30, 40, 60));
  painter.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, symbol);
  return icon;
}
