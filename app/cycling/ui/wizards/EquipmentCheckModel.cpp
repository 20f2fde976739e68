#include "EquipmentCheckModel.h"

#include <algorithm>

#include "CSportEquipment.h"

void EquipmentCheckModel::Fill(const std::vector<CSportEquipment*>& items,
                               const std::vector<CSportEquipment*>& checked) {
  beginResetModel();
  m_rows.clear();
  for (CSportEquipment* item : items)
    m_rows.push_back({item, std::find(checked.begin(), checked.end(), item) != checked.end()});
  endResetModel();
}

std::vector<CSportEquipment*> EquipmentCheckModel::Checked() const {
  std::vector<CSportEquipment*> items;
  for (const Row& row : m_rows)
    if (row.checked) items.push_back(row.item);
  return items;
}

int EquipmentCheckModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant EquipmentCheckModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Row& row = m_rows[static_cast<size_t>(index.row())];
  if (role == Qt::CheckStateRole) return row.checked ? Qt::Checked : Qt::Unchecked;
  if (role != Qt::DisplayRole) return {};
  QString text = QString::fromStdU16String(row.item->GetName().GetStr());
  const QString model = QString::fromStdU16String(row.item->GetModelName().GetStr());
  if (!model.isEmpty()) text += QStringLiteral(" (") + model + u')';
  return text;
}

bool EquipmentCheckModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount() || role != Qt::CheckStateRole) return false;
  m_rows[static_cast<size_t>(index.row())].checked = value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {role});
  return true;
}

Qt::ItemFlags EquipmentCheckModel::flags(const QModelIndex& index) const {
  return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}
