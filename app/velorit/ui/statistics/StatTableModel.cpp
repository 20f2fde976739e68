/*
 * Turns collected periods into ready-made texts for a table view. SetPeriods builds headers and
 * rows from kStatTableColumns in the same order, so each row is as long as the header list, and
 * columnCount, taken from the headers, bounds the cells too. A change of units or language shows
 * only after another SetPeriods.
 */
#include "velorit/ui/statistics/StatTableModel.h"

#include "velorit/CSportDB.h"
#include "LangText.h"
#include "velorit/SportStatTable.h"

void StatTableModel::SetPeriods(const StatPeriods_S& periods) {
  beginResetModel();
  m_headers.assign(1, QStringLiteral("Date"));
  for (const StatTableColumn_S& column : kStatTableColumns)
    m_headers.push_back(LangQString(CSportDB::Instance().GetStatCaption(column.kind)));
  m_rows.clear();
  for (int32_t i = 0; i < periods.Count(); ++i) {
    // Rows count only the periods kept: with tracks in periods 2 and 5 alone, those become rows 0
    // and 1.
    if (periods.tracks[static_cast<size_t>(i)].empty()) continue;
    const std::vector<SportStatTrack_S>& tracks = periods.figures[static_cast<size_t>(i)];
    std::vector<QString>& row = m_rows.emplace_back();
    row.push_back(LangQString(periods.DateText(i)));
    for (const StatTableColumn_S& column : kStatTableColumns)
      row.push_back(LangQString(StatTableCellText(column.kind, tracks)));
  }
  endResetModel();
}

void StatTableModel::Clear() {
  beginResetModel();
  // Unlike SetPeriods without tracks, which keeps the captions, this brings columnCount to 0.
  m_headers.clear();
  m_rows.clear();
  endResetModel();
}

int StatTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int StatTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_headers.size());
}

QVariant StatTableModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
    return {};
  return m_rows[static_cast<size_t>(index.row())][static_cast<size_t>(index.column())];
}

QVariant StatTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // The base class answers the rest, numbering the rows from 1 at the side.
  if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
    return QAbstractTableModel::headerData(section, orientation, role);
  return m_headers[static_cast<size_t>(section)];
}
