/*
 * Shows rows with tick boxes in a table whose first header section holds a box for all of them.
 * The grid owns a CheckRowsModel, which keeps the ticks and the header's state; the header view
 * reads and flips that state through HeaderCheck_I. A click on the header box goes to
 * SetHeaderChecked, which changes the rows and signals the views; a tick on a row goes through
 * setData. Both end in dataChanged, from which the grid calls the owner's function.
 */
#include "CCheckGridWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

CheckRowsModel::CheckRowsModel(QStringList headers, QObject* parent)
    : QAbstractTableModel(parent), m_headers(std::move(headers)) {}

// The header's state is taken as given, not worked out from the rows. The reset emits no
// dataChanged, so loading rows does not run the owner's change function.
void CheckRowsModel::SetRows(std::vector<CheckRow_S> rows, bool headerChecked) {
  beginResetModel();
  m_rows = std::move(rows);
  m_headerChecked = headerChecked;
  endResetModel();
}

void CheckRowsModel::SetHeaders(QStringList headers) {
  m_headers = std::move(headers);
  // Only texts are announced here, so the new list must be as long as the old one: columnCount
  // follows its length, and views learn of added or removed columns by other signals.
  emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void CheckRowsModel::SetHeaderChecked(bool checked) {
  m_headerChecked = checked;
  for (CheckRow_S& row : m_rows) row.checked = checked;
  // This signal makes CheckHeaderView repaint its box.
  emit headerDataChanged(Qt::Horizontal, 0, 0);
  // One signal spans all rows, so the owner hears of a header click once. An empty grid has no
  // last row to name and sends none.
  if (!m_rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

int CheckRowsModel::CheckedCount() const {
  return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const CheckRow_S& r) { return r.checked; }));
}

int CheckRowsModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int CheckRowsModel::columnCount(const QModelIndex& parent) const {
  // The tick box column has no entry in m_headers: two headers make three columns.
  return parent.isValid() ? 0 : static_cast<int>(m_headers.size()) + 1;
}

QVariant CheckRowsModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const CheckRow_S& row = m_rows[static_cast<size_t>(index.row())];
  if (index.column() == 0)
    return role == Qt::CheckStateRole ? QVariant(row.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
  // Texts are shifted by one, so column 1 shows texts[0]; a row with too few texts shows empty
  // cells.
  if (role == Qt::DisplayRole || role == Qt::ToolTipRole) return row.texts.value(index.column() - 1);
  return {};
}

bool CheckRowsModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= rowCount())
    return false;
  // Any state other than Checked, a partial one included, clears the tick.
  m_rows[static_cast<size_t>(index.row())].checked = value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags CheckRowsModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  // Without this flag the standard delegate would not turn clicks on the box into setData calls.
  if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant CheckRowsModel::headerData(int section, Qt::Orientation orientation, int role) const {
  // Section 0 gets no text, as the header view paints its box there.
  if (orientation != Qt::Horizontal || section <= 0 || section >= columnCount()) return {};
  if (role == Qt::DisplayRole) return m_headers.value(section - 1);
  return {};
}

CheckHeaderView::CheckHeaderView(QAbstractItemModel* model, HeaderCheck_I* check, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_check(check) {
  setSectionsClickable(true);
  connect(model, &QAbstractItemModel::headerDataChanged, viewport(), [this] { viewport()->update(); });
}

QRect CheckHeaderView::BoxIn(const QRect& section) const {
  QStyleOptionButton box;
  const QSize size = style()->sizeFromContents(QStyle::CT_CheckBox, &box, QSize(), this);
  // The box is a square that keeps a pixel free on each side, and is at least 1 wide. With a 16 by
  // 16 style box, a section 20 wide and 24 high gives min(16, 16, 18, 22) = 16; a section 12 wide
  // gives 10.
  const int side = std::max(1, std::min({size.width(), size.height(), section.width() - 2, section.height() - 2}));
  return QRect(section.center().x() - side / 2, section.center().y() - side / 2, side, side);
}

QRect CheckHeaderView::BoxRect() const {
  // The viewport position follows horizontal scrolling, so the click area stays on the painted
  // box.
  return BoxIn(QRect(sectionViewportPosition(0), 0, sectionSize(0), height()));
}

void CheckHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  // The base class may change the painter's pen or font; restoring keeps that out of the box drawn
  // next.
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  if (logicalIndex != 0) return;
  QStyleOptionButton box;
  box.rect = BoxIn(rect);
  box.state = QStyle::State_Enabled | (m_check->HeaderChecked() ? QStyle::State_On : QStyle::State_Off);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

void CheckHeaderView::mouseReleaseEvent(QMouseEvent* event) {
  QHeaderView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && BoxRect().contains(event->position().toPoint()))
    m_check->SetHeaderChecked(!m_check->HeaderChecked());
}

CCheckGridWnd::CCheckGridWnd(QStringList headers, std::vector<int> widths, QWidget* parent)
    : QTableView(parent), m_model(new CheckRowsModel(std::move(headers), this)), m_widths(std::move(widths)) {
  setModel(m_model);
  // The model is passed twice, as the source of header signals and as the holder of the header's
  // tick.
  m_header = new CheckHeaderView(m_model, m_model, this);
  setHorizontalHeader(m_header);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setShowGrid(false);
  if (!m_widths.empty()) {
    // The minimum is only ever lowered, so that a narrow tick box column is not below it.
    m_header->setMinimumSectionSize(std::min(m_widths.front(), m_header->minimumSectionSize()));
    // Section 0 must exist by now, which is why the model and header are set first.
    m_header->setSectionResizeMode(0, QHeaderView::Fixed);
  }
  for (size_t column = 0; column < m_widths.size(); ++column) setColumnWidth(static_cast<int>(column), m_widths[column]);
  connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
    // Tested at each call, because the owner sets the function after construction, if at all.
    if (m_changed) m_changed();
  });
}

void CCheckGridWnd::SetRows(std::vector<CheckRow_S> rows, bool headerChecked) {
  m_model->SetRows(std::move(rows), headerChecked);
  // Puts every column back to its given width, also one the user has dragged.
  for (size_t column = 0; column < m_widths.size(); ++column) setColumnWidth(static_cast<int>(column), m_widths[column]);
}
