#pragma once

#include <QTableView>

#include <vector>

#include "CCheckGridWnd.h"

class CSportEquipment;

// The rows of an equipment check grid: the tick box carrying the item, its name and model, and
// when asked for the item's in-use flag as a box of its own that cannot be ticked.
class EquipCheckRowsModel : public CheckRowsModel {
 public:
  explicit EquipCheckRowsModel(QObject* parent = nullptr);

  void Fill(const std::vector<CSportEquipment*>& items, const std::vector<CSportEquipment*>& bound, bool showInUse);
  void Clear();
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  bool m_showInUse = false;
};

// A grid of equipment items, each with a tick box that starts ticked for the bound items.
class CEquipCheckGridListWnd : public QTableView {
 public:
  explicit CEquipCheckGridListWnd(QWidget* parent = nullptr);

  // The rows of the items in order, ticked when bound; the "Current In Use" column with showInUse.
  void Fill(const std::vector<CSportEquipment*>& items, const std::vector<CSportEquipment*>& bound, bool showInUse);
  void Clear();
  // The rows' items, and those ticked, in row order.
  std::vector<CSportEquipment*> Items() const;
  std::vector<CSportEquipment*> Checked() const;
  EquipCheckRowsModel* Model() const { return m_model; }

 private:
  EquipCheckRowsModel* m_model;
};
