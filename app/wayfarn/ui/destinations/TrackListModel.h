#pragma once

#include <QAbstractTableModel>
#include <vector>

#include "wayfarn/TrackListRows.h"

// The track list's rows over the trip's tracks: name, drift state, colour and line width. The
// row's track is under TrackRole of every cell.
class TrackListModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { kNameColumn, kDriftColumn, kColorColumn, kWidthColumn, kColumnCount };
  static constexpr int TrackRole = Qt::UserRole + 1;
  static constexpr int kMaxWidth = 8;

  using QAbstractTableModel::QAbstractTableModel;

  void SetRows(std::vector<TrackRow_S> rows);
  // Shows the row's stored values again after one was changed.
  void UpdateRow(int row, const TrackRow_S& values);
  const TrackRow_S* Row(int row) const;
  // The row of the track; -1 when it has none.
  int RowOf(const vrkLine_C* line) const;
  void SetHeaderTitles(const QStringList& titles);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  std::vector<TrackRow_S> m_rows;
  QStringList m_titles;
};
