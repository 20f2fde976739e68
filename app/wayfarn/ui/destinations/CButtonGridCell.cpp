/*
 * Draws a grid cell with a small button at its right end and turns a click on that button into a
 * call of the handler. Painting and hit testing share ButtonRect, so the clickable area is the
 * drawn one. Cells for which the subclass reports no button behave as plain delegate cells.
 */
#include "wayfarn/ui/destinations/CButtonGridCell.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

// A square with one pixel free above, below and to the right. For a cell at 0,0 of 100 by 20,
// right() is 99 and the size 18, so the button covers x 81 to 98 and y 1 to 18.
QRect CButtonGridCell::ButtonRect(const QRect& cell) {
  const int size = cell.height() - 2;
  return QRect(cell.right() - size, cell.top() + 1, size, size);
}

void CButtonGridCell::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!HasButton(index)) {
    QStyledItemDelegate::paint(painter, option, index);
    return;
  }
  QStyleOptionViewItem text = option;
  // The text ends one pixel before the button, at x 80 in that example, so a long value does not
  // run beneath it.
  text.rect.setRight(ButtonRect(option.rect).left() - 1);
  QStyledItemDelegate::paint(painter, text, index);
  QStyleOptionButton button;
  button.rect = ButtonRect(option.rect);
  button.text = QStringLiteral("...");
  button.state = QStyle::State_Enabled | QStyle::State_Raised;
  QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
}

bool CButtonGridCell::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) {
  if (event->type() == QEvent::MouseButtonRelease && HasButton(index)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() == Qt::LeftButton && ButtonRect(option.rect).contains(mouse->position().toPoint())) {
      if (m_pressed) m_pressed(index.row());
      // True marks the release as handled and keeps it from the base delegate.
      return true;
    }
  }
  return QStyledItemDelegate::editorEvent(event, model, option, index);
}
