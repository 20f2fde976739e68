/*
 * Paints the current colour as a framed icon on the button and opens the colour dialog on a click.
 * Choose goes through SetColor and then emits ColorChanged, so a colour set by code alone sends no
 * signal.
 */
#include "carvello/ui/widgets/CColorButton.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

CColorButton::CColorButton(QWidget* parent) : QPushButton(parent) {
  setIconSize(QSize(40, 14));
  SetColor(m_color);
  connect(this, &QPushButton::clicked, this, &CColorButton::Choose);
}

void CColorButton::SetColor(const QColor& color) {
  m_color = color;
  QPixmap swatch(iconSize());
  swatch.fill(color);
  QPainter painter(&swatch);
  painter.setPen(Qt::darkGray);
  // The outline falls one pixel beyond the given size, so 40 by 14 is drawn as 39 by 13.
  painter.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
  setIcon(QIcon(swatch));
}

void CColorButton::Choose() {
  const QColor chosen = QColorDialog::getColor(m_color, this);
  // A cancelled dialog returns an invalid colour; the old one stays and nothing is emitted.
  if (!chosen.isValid()) return;
  SetColor(chosen);
  emit ColorChanged(chosen);
}
