#pragma once

#include <QAbstractTableModel>
#include <QString>

#include <vector>

#include "velorit/SportStatPeriods.h"

// The rows of the statistics report: one per period that holds tracks (or per activity), with the
// date text and one cell per statistic column; headers "Date" and the sport database's captions.
// The texts are made when the rows are set.
class StatTableModel : public QAbstractTableModel {
 public:
  using QAbstractTableModel::QAbstractTableModel;

  // Replaces every row and reloads the headers.
  void SetPeriods(const StatPeriods_S& periods);
  // Drops rows and headers: no columns at all.
  void Clear();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<QString> m_headers;
  std::vector<std::vector<QString>> m_rows;
};
