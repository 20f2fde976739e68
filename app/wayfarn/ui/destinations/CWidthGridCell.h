#pragma once

#include <QStyledItemDelegate>
#include <functional>

// The line width cell: a list of the widths 1 to 8; a choice calls the handler with the row and the
// width.
class CWidthGridCell : public QStyledItemDelegate {
  Q_OBJECT

 public:
  using Chosen = std::function<void(int row, int width)>;

  CWidthGridCell(Chosen chosen, QObject* parent) : QStyledItemDelegate(parent), m_chosen(std::move(chosen)) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

 private:
  Chosen m_chosen;
};
