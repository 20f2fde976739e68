#pragma once

#include <QAbstractListModel>

#include <vector>

class CSportEquipment;

// A check list of equipment items: each row shows an item's name and model, checked or not.
class EquipmentCheckModel : public QAbstractListModel {
 public:
  using QAbstractListModel::QAbstractListModel;

  // Every item, checked when it is among the checked ones.
  void Fill(const std::vector<CSportEquipment*>& items, const std::vector<CSportEquipment*>& checked);
  // The checked items in list order.
  std::vector<CSportEquipment*> Checked() const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  struct Row {
    CSportEquipment* item;
    bool checked;
  };
  std::vector<Row> m_rows;
};
