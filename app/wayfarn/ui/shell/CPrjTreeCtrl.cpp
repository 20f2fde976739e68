#include "wayfarn/ui/shell/CPrjTreeCtrl.h"

#include <QLineEdit>
#include <QStyledItemDelegate>

namespace {

// Reports the edited text instead of writing it into the item.
class LabelEditDelegate : public QStyledItemDelegate {
 public:
  LabelEditDelegate(CPrjTreeCtrl* tree) : QStyledItemDelegate(tree), m_tree(tree) {}

  void setModelData(QWidget* editor, QAbstractItemModel* /*model*/, const QModelIndex& index) const override {
    const auto* line = qobject_cast<QLineEdit*>(editor);
    if (!line) return;
    emit m_tree->labelEdited(m_tree->itemFromIndex(index), line->text());
  }

 private:
  CPrjTreeCtrl* m_tree;
};

}  // namespace

CPrjTreeCtrl::CPrjTreeCtrl(QWidget* parent) : QTreeWidget(parent) {
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setDragDropMode(QAbstractItemView::NoDragDrop);
  // The root never stays selected (selecting it goes back to the open trip), so a double-click
  // edits a label too; the root's renames the open trip.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked |
                  QAbstractItemView::DoubleClicked);
  setItemDelegate(new LabelEditDelegate(this));
  connect(this, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item, QTreeWidgetItem* /*previous*/) {
            if (item) emit tripSelected(item);
          });
}

QTreeWidgetItem* CPrjTreeCtrl::AddTrip(QTreeWidgetItem* root, const QString& name) {
  auto* item = new QTreeWidgetItem(root, QStringList{name});
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
  return item;
}
