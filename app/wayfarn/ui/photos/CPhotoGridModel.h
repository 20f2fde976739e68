#pragma once

#include <QAbstractTableModel>
#include <cstdint>
#include <vector>

#include "wayfarn/PhotoGridCells.h"

// The rows of a photo grid: six cells each, made when the grid is filled, and the record the row
// stands for (a photo or a media item of the photo manager). The model never reads a record, so
// rows of a removed photo stay harmless until the next fill. Column captions are string-table
// numbers, read in the display language when shown; the last column is centred.
class CPhotoGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  struct Column_S {
    uint32_t caption;
    int width;
  };
  // The record of a row: a CPhoto or a CMediaFile.
  struct Row_S {
    void* object = nullptr;
    bool isPhoto = true;
    PhotoGridCells_T cells;
  };

  using QAbstractTableModel::QAbstractTableModel;

  void Reset(std::vector<Column_S> columns, std::vector<Row_S> rows);
  void Clear() { Reset({}, {}); }
  // Shows the captions again (after a change of display language).
  void UpdateCaptions();

  const std::vector<Column_S>& Columns() const { return m_columns; }
  const Row_S* RowAt(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  std::vector<Column_S> m_columns;
  std::vector<Row_S> m_rows;
};
