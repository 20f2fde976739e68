#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTableView>

#include <vector>

// The rows of the ignore grid: an "Ignore" tick box and the lap's text ("Lap", text 607).
class IgnoreRowsModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // As many rows as both lists last.
  void SetRows(const QStringList& texts, const std::vector<bool>& flags);
  const std::vector<bool>& Flags() const { return m_flags; }

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList m_texts;
  std::vector<bool> m_flags;
};

// The grid of the laps to ignore, one row per lap; CSkiSelIgnoreGridListWnd is the same class.
class CSelIgnoreGridListWnd : public QTableView {
 public:
  explicit CSelIgnoreGridListWnd(QWidget* parent = nullptr);

  void FillRows(const QStringList& texts, const std::vector<bool>& flags);
  // The rows' tick states in row order.
  std::vector<bool> GetIgnoreFlags() const { return m_model->Flags(); }
  IgnoreRowsModel* model() const { return m_model; }

 private:
  IgnoreRowsModel* m_model;
};

using CSkiSelIgnoreGridListWnd = CSelIgnoreGridListWnd;
