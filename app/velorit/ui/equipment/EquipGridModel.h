#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <cstdint>
#include <vector>

#include "velorit/EquipmentState.h"

// One row of an equipment grid: the record it shows (not owned), its state icon and the texts of
// the columns after the icon column. A check column shows `checked` instead of a text.
struct EquipGridRow_S {
  void* object = nullptr;
  EquipIcon_E icon = kEquipIconNone;
  std::vector<QString> texts;
  bool checked = false;
};

// The rows of an equipment grid: column 0 the state icon, then one column per header text number;
// the column `checkColumn` (-1 for none) is a check box that cannot be changed. No cell is edited.
class EquipGridModel : public QAbstractTableModel {
 public:
  EquipGridModel(std::vector<uint32_t> headerIds, int checkColumn, QObject* parent);

  void SetRows(std::vector<EquipGridRow_S> rows);
  const std::vector<EquipGridRow_S>& Rows() const { return m_rows; }
  // The row of a record, -1 when it has none.
  int RowOf(const void* object) const;
  void* ObjectAt(int row) const;
  // The header texts of the display language again.
  void ReloadHeaders();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<uint32_t> m_headerIds;  // column 0 first, 0 for no text
  int m_checkColumn;
  std::vector<EquipGridRow_S> m_rows;
};
