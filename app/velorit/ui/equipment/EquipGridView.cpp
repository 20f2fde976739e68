/*
 * Connects the grid's model, column widths and input events. SetRows hands the rows to the model
 * and then sizes the columns. Mouse and key events go to QTableView first, so that the current row
 * is up to date when Notify passes its record to a handler.
 */
#include "velorit/ui/equipment/EquipGridView.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <algorithm>

namespace {

// Room beside a header text for the section's margins.
constexpr int kHeaderPadding = 16;

std::vector<uint32_t> HeaderIds(const std::vector<EquipGridView::Column_S>& columns) {
  std::vector<uint32_t> ids;
  for (const EquipGridView::Column_S& column : columns) ids.push_back(column.headerId);
  return ids;
}

}  // namespace

// m_columns is declared before m_model, so HeaderIds reads the vector already moved into the
// member.
EquipGridView::EquipGridView(std::vector<Column_S> columns, int checkColumn, QWidget* parent)
    : QTableView(parent), m_columns(std::move(columns)), m_model(new EquipGridModel(HeaderIds(m_columns), checkColumn, this)) {
  setModel(m_model);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setWordWrap(false);
  setIconSize(QSize(16, 16));
  horizontalHeader()->setHighlightSections(false);
  // Lowers Qt's minimum to the first column's width, as the style's default could force the narrow
  // icon column wider.
  horizontalHeader()->setMinimumSectionSize(m_columns.empty() ? 0 : m_columns.front().width);
  SetRows({});
}

// A column is as wide as its design width, or as its header text needs.
void EquipGridView::SetRows(std::vector<EquipGridRow_S> rows) {
  m_model->SetRows(std::move(rows));
  const QFontMetrics metrics(horizontalHeader()->font());
  for (size_t column = 0; column < m_columns.size(); ++column) {
    const QString header = m_model->headerData(static_cast<int>(column), Qt::Horizontal, Qt::DisplayRole).toString();
    // A header 70 pixels wide needs 86; a design width of 60 then grows to 86, while one of 100
    // stays.
    const int needed = header.isEmpty() ? 0 : metrics.horizontalAdvance(header) + kHeaderPadding;
    setColumnWidth(static_cast<int>(column), std::max(m_columns[column].width, needed));
  }
}

void* EquipGridView::FocusedObject() const {
  const QModelIndex current = currentIndex();
  return current.isValid() ? m_model->ObjectAt(current.row()) : nullptr;
}

void EquipGridView::FocusObject(const void* object) {
  const int row = m_model->RowOf(object);
  // A null or unknown record leaves the focus where it was.
  if (row < 0) return;
  setCurrentIndex(m_model->index(row, 1));
  scrollTo(currentIndex());
}

void EquipGridView::Notify(const RowHandler& handler) {
  void* object = FocusedObject();
  if (object && handler) handler(object);
}

void EquipGridView::mouseReleaseEvent(QMouseEvent* event) {
  QTableView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) Notify(m_released);
}

void EquipGridView::mouseDoubleClickEvent(QMouseEvent* event) {
  QTableView::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton) Notify(m_doubleClicked);
}

void EquipGridView::keyReleaseEvent(QKeyEvent* event) {
  QTableView::keyReleaseEvent(event);
  // A held key repeats its release events; the handler runs once, at the real release.
  if (!event->isAutoRepeat()) Notify(m_released);
}
