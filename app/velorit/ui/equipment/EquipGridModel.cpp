/*
 * Serves the rows of an equipment grid to a Qt view. Rows are replaced only as a whole through
 * SetRows, and a record is identified by its address, which RowOf and ObjectAt translate to and
 * from row numbers.
 */
#include "velorit/ui/equipment/EquipGridModel.h"

#include "velorit/ui/equipment/EquipIcons.h"
#include "LangText.h"

EquipGridModel::EquipGridModel(std::vector<uint32_t> headerIds, int checkColumn, QObject* parent)
    : QAbstractTableModel(parent), m_headerIds(std::move(headerIds)), m_checkColumn(checkColumn) {}

void EquipGridModel::SetRows(std::vector<EquipGridRow_S> rows) {
  // The swap has to happen inside the reset, which makes attached views drop indexes that refer to
  // the old rows.
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

int EquipGridModel::RowOf(const void* object) const {
  if (!object) return -1;
  for (size_t row = 0; row < m_rows.size(); ++row)
    if (m_rows[row].object == object) return static_cast<int>(row);
  return -1;
}

void* EquipGridModel::ObjectAt(int row) const {
  return row >= 0 && row < rowCount() ? m_rows[static_cast<size_t>(row)].object : nullptr;
}

void EquipGridModel::ReloadHeaders() { emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1); }

int EquipGridModel::rowCount(const QModelIndex& parent) const {
  // The table is flat: a valid parent is a cell, and cells have no children.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int EquipGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_headerIds.size());
}

QVariant EquipGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const EquipGridRow_S& row = m_rows[static_cast<size_t>(index.row())];
  const int column = index.column();
  if (column == 0) return role == Qt::DecorationRole ? QVariant(EquipStateIcon(row.icon)) : QVariant();
  if (column == m_checkColumn)
    return role == Qt::CheckStateRole ? QVariant(row.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
  // Texts start at column 1, so column 3 shows texts[2]. A check column still takes up its place:
  // with it at column 2, texts[1] is skipped. Rows with too few texts show empty cells.
  const auto text = static_cast<size_t>(column - 1);
  if ((role == Qt::DisplayRole || role == Qt::ToolTipRole) && text < row.texts.size()) return row.texts[text];
  return {};
}

Qt::ItemFlags EquipGridModel::flags(const QModelIndex& index) const {
  // Leaving out the user-checkable and editable flags is what keeps the check box and the texts
  // fixed.
  return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

QVariant EquipGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount()) return {};
  const uint32_t id = m_headerIds[static_cast<size_t>(section)];
  return id ? LangText(id) : QString();
}
