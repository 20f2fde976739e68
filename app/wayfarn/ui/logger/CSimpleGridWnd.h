#pragma once

#include <QAbstractTableModel>
#include <QTableView>
#include <cstdint>

class LogRecordList;

// The 21 columns of a raw log's records, each text made when the view asks for it.
class RawRecordModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  static constexpr int kColumns = 21;

  RawRecordModel(const LogRecordList& records, int32_t localOffsetMinutes, QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  // Tells the view that the list was filled.
  void Reload();
  static int ColumnWidth(int column);

 private:
  const LogRecordList& m_records;
  int32_t m_offset;
};

// The raw data manager's grid: a table view over the records.
class CSimpleGridWnd : public QTableView {
  Q_OBJECT

 public:
  CSimpleGridWnd(const LogRecordList& records, int32_t localOffsetMinutes, QWidget* parent = nullptr);
  // Reads the file (session records or a flash copy by its name and content) behind a progress
  // window with Cancel, puts its records in place of the list's and shows them; the number read,
  // -1 when the file cannot be opened. A Cancel or a quit ends the read and leaves the list as it
  // was: RawBinRecords::kReadCancelled.
  int LoadAndShow(const class utWString_C& path, LogRecordList& records);
  RawRecordModel* Model() const { return m_model; }

 private:
  RawRecordModel* m_model;
};
