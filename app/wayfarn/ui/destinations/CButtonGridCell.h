#pragma once

#include <QStyledItemDelegate>
#include <functional>

// A cell of the track list that is not edited in place: its value, and at the right a small
// button that calls the handler with the cell's row.
class CButtonGridCell : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using Pressed = std::function<void(int row)>;

  CButtonGridCell(Pressed pressed, QObject* parent) : QStyledItemDelegate(parent), m_pressed(std::move(pressed)) {}

  // The button's place in a cell.
  static QRect ButtonRect(const QRect& cell);
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

 protected:
  virtual bool HasButton(const QModelIndex& index) const = 0;

 private:
  Pressed m_pressed;
};
