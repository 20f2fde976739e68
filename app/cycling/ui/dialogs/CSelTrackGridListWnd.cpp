#include "CSelTrackGridListWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>

#include "CRegistrySetting.h"
#include "CSportDate.h"
#include "CSportTrack.h"
#include "LangText.h"
#include "ProfileStrings.h"
#include "SummaryPageStrings.h"
#include "duUnits.h"

namespace {

constexpr uint32_t kHeaderIds[] = {0, IDS_TRACK_NAME, IDS_DATE, IDS_START_TIME, IDS_TOTAL_DISTANCE};
constexpr int kWidths[] = {22, 150, 140, 140, 100};

}  // namespace

std::array<QString, 4> SelTrackRowTexts(CSportTrack& track, const duUnits_C& units) {
  SportTime start = 0, end = 0;
  track.GetTimeRange(true, start, end);
  const LocalParts_S parts = FileTimeToLocalParts(start, 0, false);
  utWString_C number, unit;
  units.FormatDistance(track.GetTotalDistance(), number, unit, false);
  return {LangQString(track.GetTrackName()),
          QStringLiteral("%1/%2/%3").arg(parts.year).arg(parts.month).arg(parts.day),
          QStringLiteral("%1:%2").arg(parts.hour, 2, 10, QLatin1Char('0')).arg(parts.minute, 2, 10, QLatin1Char('0')),
          LangQString(number) + QLatin1Char(' ') + LangQString(unit)};
}

void SelTrackModel::SetRows(std::vector<SelTrackRow_S> rows, bool headerChecked) {
  beginResetModel();
  m_rows = std::move(rows);
  m_headerChecked = headerChecked;
  endResetModel();
}

void SelTrackModel::SetHeaderChecked(bool checked) {
  m_headerChecked = checked;
  for (SelTrackRow_S& row : m_rows) row.checked = checked;
  emit headerDataChanged(Qt::Horizontal, 0, 0);
  if (!m_rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

int SelTrackModel::CheckedCount() const {
  return static_cast<int>(std::count_if(m_rows.begin(), m_rows.end(), [](const SelTrackRow_S& r) { return r.checked; }));
}

int SelTrackModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SelTrackModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant SelTrackModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SelTrackRow_S& row = m_rows[static_cast<size_t>(index.row())];
  if (index.column() == 0) return role == Qt::CheckStateRole ? QVariant(row.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
  if (role == Qt::DisplayRole) return row.texts[static_cast<size_t>(index.column() - 1)];
  return {};
}

bool SelTrackModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.column() != 0 || role != Qt::CheckStateRole || index.row() >= rowCount()) return false;
  m_rows[static_cast<size_t>(index.row())].checked = value.toInt() == Qt::Checked;
  emit dataChanged(index, index, {Qt::CheckStateRole});
  return true;
}

Qt::ItemFlags SelTrackModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  return flags;
}

QVariant SelTrackModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount) return {};
  if (role == Qt::DisplayRole && section > 0) return LangText(kHeaderIds[section]);
  return {};
}

CheckHeaderView::CheckHeaderView(QAbstractItemModel* model, HeaderCheck_I* check, QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), m_check(check) {
  setSectionsClickable(true);
  connect(model, &QAbstractItemModel::headerDataChanged, viewport(), [this] { viewport()->update(); });
}

void CheckHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
  painter->save();
  QHeaderView::paintSection(painter, rect, logicalIndex);
  painter->restore();
  if (logicalIndex != 0) return;
  QStyleOptionButton box;
  const QSize size = style()->sizeFromContents(QStyle::CT_CheckBox, &box, QSize(), this);
  const int side = std::min({size.width(), size.height(), rect.width() - 2, rect.height() - 2});
  box.rect = QRect(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
  box.state = QStyle::State_Enabled | (m_check->HeaderChecked() ? QStyle::State_On : QStyle::State_Off);
  style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, this);
}

void CheckHeaderView::mouseReleaseEvent(QMouseEvent* event) {
  QHeaderView::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton && logicalIndexAt(event->position().toPoint()) == 0)
    m_check->SetHeaderChecked(!m_check->HeaderChecked());
}

CSelTrackGridListWnd::CSelTrackGridListWnd(QWidget* parent) : QTableView(parent), m_model(new SelTrackModel(this)) {
  setModel(m_model);
  auto* header = new CheckHeaderView(m_model, m_model, this);
  setHorizontalHeader(header);
  header->setMinimumSectionSize(kWidths[0]);
  verticalHeader()->hide();
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setShowGrid(false);
  for (int column = 0; column < SelTrackModel::kColumnCount; ++column) setColumnWidth(column, kWidths[column]);
  header->setSectionResizeMode(0, QHeaderView::Fixed);
  connect(m_model, &QAbstractItemModel::dataChanged, this, [this] {
    if (m_changed) m_changed();
  });
}

void CSelTrackGridListWnd::SetSource(const std::vector<CSportTrack*>* tracks, bool checkAll) {
  m_tracks = tracks;
  m_checkAll = checkAll;
}

void CSelTrackGridListWnd::Fill() {
  duUnits_C& units = duUnits_C::Instance();
  units.SetDistanceSystem(CRegistrySetting::g_GetDistanceUnit());
  std::vector<SelTrackRow_S> rows;
  if (m_tracks) {
    rows.reserve(m_tracks->size());
    for (CSportTrack* track : *m_tracks) {
      const bool preselected = m_preselection && std::find(m_preselection->begin(), m_preselection->end(), track) !=
                                                     m_preselection->end();
      rows.push_back({track, m_checkAll || preselected, SelTrackRowTexts(*track, units)});
    }
  }
  m_model->SetRows(std::move(rows), m_checkAll);
  for (int column = 0; column < SelTrackModel::kColumnCount; ++column) setColumnWidth(column, kWidths[column]);
}
