/*
 * Serves a vector of row values to a table view. SetRows replaces the whole vector, UpdateRow
 * swaps one entry, and both notify the views; data() then answers from the stored copy and does
 * not read the track again. A caller that changes a track must therefore hand in fresh row values
 * before the grid shows them.
 */
#include "wayfarn/ui/destinations/TrackListModel.h"

#include <QColor>

#include "ItemObject.h"
#include "LangText.h"
#include "vrkObj.h"

namespace {

const char* DriftText(DriftState state) {
  switch (state) {
    case kDriftFound:
      return "Drift Detected";
    case kDriftCorrected:
      return "Drift Corrected";
    default:
      return "No Drift Detected";
  }
}

}  // namespace

void TrackListModel::SetRows(std::vector<TrackRow_S> rows) {
  // The reset pair must enclose the swap. Views drop their selection and current row here, so a
  // caller that wants them kept has to restore them.
  beginResetModel();
  m_rows = std::move(rows);
  endResetModel();
}

void TrackListModel::UpdateRow(int row, const TrackRow_S& values) {
  if (row < 0 || row >= rowCount()) return;
  m_rows[static_cast<size_t>(row)] = values;
  emit dataChanged(index(row, 0), index(row, kColumnCount - 1));
}

// The pointer refers into the vector and is good only until the next SetRows.
const TrackRow_S* TrackListModel::Row(int row) const {
  return row >= 0 && row < rowCount() ? &m_rows[static_cast<size_t>(row)] : nullptr;
}

int TrackListModel::RowOf(const vrkLine_C* line) const {
  for (size_t i = 0; i < m_rows.size(); ++i) {
    if (m_rows[i].line == line) return static_cast<int>(i);
  }
  return -1;
}

void TrackListModel::SetHeaderTitles(const QStringList& titles) {
  m_titles = titles;
  emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

int TrackListModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so a valid parent gives 0.
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int TrackListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant TrackListModel::data(const QModelIndex& index, int role) const {
  const TrackRow_S* row = Row(index.row());
  if (!row) return {};
  // Answered before the column switch, so a view can get the track from whichever cell it holds.
  if (role == TrackRole) return ItemObject(row->line);
  switch (index.column()) {
    case kNameColumn:
      if (role == Qt::DisplayRole) return LangQString(row->name);
      break;
    case kDriftColumn:
      if (role == Qt::DisplayRole) return QString::fromLatin1(DriftText(row->drift));
      // Grey marks no drift and red marks drift found; a corrected track gets no colour here and
      // keeps the view's own.
      if (role == Qt::ForegroundRole && row->drift == kNoDrift) return QColor(128, 128, 128);
      if (role == Qt::ForegroundRole && row->drift == kDriftFound) return QColor(255, 0, 0);
      break;
    case kColorColumn:
      if (role == Qt::DecorationRole || role == Qt::EditRole) return QColor(row->red, row->green, row->blue);
      break;
    case kWidthColumn:
      // A width outside the range shows blank, yet the edit role still returns the raw number. A
      // stored 12 thus gives an empty cell, and the editor can tell that it matches no choice.
      if (role == Qt::DisplayRole && row->width >= 1 && row->width <= kMaxWidth) return QString::number(row->width);
      if (role == Qt::EditRole) return row->width;
      if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
      break;
    default:
      break;
  }
  return {};
}

QVariant TrackListModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Without titles (no trip loaded) the columns show none rather than the view's numbers.
  if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
    return section < m_titles.size() ? m_titles[section] : QString();
  return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags TrackListModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  // The width column alone gets the editable flag; without it the view would refuse to open an
  // editor there.
  if (index.column() == kWidthColumn) flags |= Qt::ItemIsEditable;
  return flags;
}
