/*
 * Holds the columns and rows that a grid view displays, both replaced together by Reset. Texts are
 * stored ready to show, while captions are stored as ids and looked up when asked for.
 */
#include "wayfarn/ui/photos/CPhotoGridModel.h"

#include "LangText.h"

void CPhotoGridModel::Reset(std::vector<Column_S> columns, std::vector<Row_S> rows) {
  // The swap must stay between these two calls, so that views drop their old indexes. Pointers
  // from RowAt do not survive it.
  beginResetModel();
  m_columns = std::move(columns);
  m_rows = std::move(rows);
  endResetModel();
}

void CPhotoGridModel::UpdateCaptions() {
  // Without columns the last index would be 0 - 1 = -1, no valid section. The signal is enough
  // after a language change, as headerData looks the text up again.
  if (!m_columns.empty()) emit headerDataChanged(Qt::Horizontal, 0, static_cast<int>(m_columns.size()) - 1);
}

const CPhotoGridModel::Row_S* CPhotoGridModel::RowAt(int row) const {
  return row >= 0 && row < static_cast<int>(m_rows.size()) ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

int CPhotoGridModel::rowCount(const QModelIndex& parent) const {
  // A table's cells have no children, so a valid parent has no rows.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CPhotoGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QVariant CPhotoGridModel::data(const QModelIndex& index, int role) const {
  const Row_S* row = RowAt(index.row());
  if (row == nullptr || index.column() < 0 || index.column() >= kPhotoGridColumns) return {};
  if (role == Qt::DisplayRole) return QString::fromStdU16String(row->cells[static_cast<size_t>(index.column())]);
  if (role == Qt::TextAlignmentRole && index.column() == kGeoTaggedColumn) return int(Qt::AlignCenter);
  return {};
}

QVariant CPhotoGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= static_cast<int>(m_columns.size())) {
    return QAbstractTableModel::headerData(section, orientation, role);
  }
  return LangText(m_columns[static_cast<size_t>(section)].caption);
}
