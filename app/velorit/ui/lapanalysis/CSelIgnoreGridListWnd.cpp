/*
 * Shows one row per lap with a tick box and the lap's text, where the ticks live in the model and
 * are read back as a list of flags. FillRows hands both lists to the model, clicks come back
 * through setData, and GetIgnoreFlags returns the model's current flags in row order.
 */
#include "velorit/ui/lapanalysis/CSelIgnoreGridListWnd.h"

#include <QHeaderView>

#include "LangText.h"
#include "velorit/LapAnalysisStrings.h"

namespace {

constexpr int kIgnoreColumn = 0;
constexpr int kLapColumn = 1;
constexpr int kIgnoreWidth = 50;
constexpr int kLapWidth = 180;

}  // namespace

void IgnoreRowsModel::SetRows(const QStringList& texts, const std::vector<bool>& flags) {
  beginResetModel();
  // Cutting both lists to the shorter one keeps m_texts and m_flags equally long, so data can
  // index either with the same row: 5 texts with 3 flags give 3 rows.
  const size_t rows = std::min(static_cast<size_t>(texts.size()), flags.size());
  m_texts = texts.mid(0, static_cast<qsizetype>(rows));
  m_flags.assign(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(rows));
  endResetModel();
}

// A valid parent is a cell, and cells of this flat table have no children.
int IgnoreRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_flags.size());
}

int IgnoreRowsModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant IgnoreRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const size_t row = static_cast<size_t>(index.row());
  if (index.column() == kIgnoreColumn && role == Qt::CheckStateRole) return m_flags[row] ? Qt::Checked : Qt::Unchecked;
  if (index.column() == kLapColumn && role == Qt::DisplayRole) return m_texts[index.row()];
  return {};
}

bool IgnoreRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != kIgnoreColumn || role != Qt::CheckStateRole) return false;
  // Only Qt::Checked counts as a tick; dataChanged then makes the view redraw the box.
  m_flags[static_cast<size_t>(index.row())] = value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags IgnoreRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  const Qt::ItemFlags base = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // The view turns a click on the box into a setData call only for cells with ItemIsUserCheckable.
  return index.column() == kIgnoreColumn ? base | Qt::ItemIsUserCheckable : base;
}

QVariant IgnoreRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == kIgnoreColumn ? QStringLiteral("Ignore") : LangText(IDS_LAP);
}

CSelIgnoreGridListWnd::CSelIgnoreGridListWnd(QWidget* parent)
    : QTableView(parent), m_model(new IgnoreRowsModel(this)) {
  // setModel takes no ownership; the grid owns the model as its QObject parent.
  setModel(m_model);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  horizontalHeader()->setStretchLastSection(true);
  setColumnWidth(kIgnoreColumn, kIgnoreWidth);
  setColumnWidth(kLapColumn, kLapWidth);
}

void CSelIgnoreGridListWnd::FillRows(const QStringList& texts, const std::vector<bool>& flags) {
  m_model->SetRows(texts, flags);
  setColumnWidth(kIgnoreColumn, kIgnoreWidth);
}
