/*
 * Edits a line width in a table cell with a combo box. The list index is the width less one, so
 * width 3 is index 2, both when the box is filled and when it is read.
 */
#include "wayfarn/ui/destinations/CWidthGridCell.h"

#include <QComboBox>

#include "wayfarn/ui/destinations/TrackListModel.h"

QWidget* CWidthGridCell::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* box = new QComboBox(parent);
  for (int width = 1; width <= TrackListModel::kMaxWidth; ++width) box->addItem(QString::number(width));
  // activated fires on a user's choice, not on setCurrentIndex, so filling the box commits
  // nothing. The commit comes before the close, while the editor still exists.
  connect(box, &QComboBox::activated, this, [this, box] {
    auto* self = const_cast<CWidthGridCell*>(this);
    emit self->commitData(box);
    emit self->closeEditor(box);
  });
  return box;
}

void CWidthGridCell::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // A width outside 1 to 8 shows no choice.
  const int width = index.data(Qt::EditRole).toInt();
  static_cast<QComboBox*>(editor)->setCurrentIndex(width >= 1 && width <= TrackListModel::kMaxWidth ? width - 1 : -1);
}

void CWidthGridCell::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const {
  const int chosen = static_cast<QComboBox*>(editor)->currentIndex();
  if (chosen >= 0 && m_chosen) m_chosen(index.row(), chosen + 1);
}
