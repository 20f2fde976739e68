/*
 * Paints a radio button whose indicator is a picture cut from a strip and whose label is left to
 * the style. paintEvent reads the button's state, StripImage turns it into an index, and the index
 * selects the source rectangle.
 */
#include "velorit/ui/statistics/CPNRadioButton.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace {

constexpr int kBoxSize = 13;

}  // namespace

CPNRadioButton::CPNRadioButton(QWidget* parent)
    : QRadioButton(parent), m_strip(QStringLiteral(":/velorit/statistics/radio-strip.png")) {
  QPalette colours = palette();
  colours.setColor(QPalette::Window, Qt::white);
  colours.setColor(QPalette::Button, Qt::white);
  setPalette(colours);
  setAutoFillBackground(true);
}

int CPNRadioButton::StripImage(bool checked, bool hovered, bool pressed, bool enabled) {
  // Images come in pairs, unchecked before checked: a pressed, checked button gives 4 + 1 = 5, cut
  // from x = 5 * 13 = 65.
  const int base = !enabled ? 6 : pressed ? 4 : hovered ? 2 : 0;
  return base + (checked ? 1 : 0);
}

void CPNRadioButton::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  const QRect box = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
  const int image = StripImage(isChecked(), underMouse(), isDown(), isEnabled());
  painter.fillRect(box, Qt::white);
  const QPoint at(box.left() + (box.width() - kBoxSize) / 2, box.top() + (box.height() - kBoxSize) / 2);
  painter.drawPixmap(at, m_strip, QRect(image * kBoxSize, 0, kBoxSize, kBoxSize));
  option.rect = style()->subElementRect(QStyle::SE_RadioButtonContents, &option, this);
  painter.drawControl(QStyle::CE_RadioButtonLabel, option);
}
