/*
 * Holds the import grid's rows and serves them to the view, and also prepares their texts.
 * SelLineRowTexts formats a line once, when its row is built, so data only hands out finished
 * strings. Checks and sport types are the editable part: they change in the rows through setData
 * or the header check, and each change is signalled to the view.
 */
#include "velorit/ui/wizards/SelLineModel.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>

#include "LangText.h"
#include "velorit/MapPageStrings.h"
#include "velorit/SummaryPageStrings.h"
#include "velorit/ProfileStrings.h"
#include "duUnits.h"
#include "vrkLineOps.h"

namespace {

// 100-ns units from 1601 to 1970.
constexpr int64_t kUnixEpoch = 116444736000000000LL;

// Joins the two halves into 100-ns units, where a minute is 600000000, and divides by 10000 for
// milliseconds. At the 1970 epoch with an offset of 60 this gives 3600000 ms, shown as 01:00. The
// result is marked UTC because the offset is already in it; Qt would otherwise shift it again.
QDateTime LocalTime(uint32_t high, uint32_t low, int32_t offsetMinutes) {
  const int64_t fileTime = (static_cast<int64_t>(high) << 32 | low) + int64_t{offsetMinutes} * 600000000;
  return QDateTime::fromMSecsSinceEpoch((fileTime - kUnixEpoch) / 10000, Qt::UTC);
}

QString Date(const QDateTime& time) { return QLocale::system().toString(time.date(), QLocale::ShortFormat); }
QString Clock(const QDateTime& time) { return QLocale::system().toString(time.time(), QLocale::ShortFormat); }

}  // namespace

std::array<QString, 4> SelLineRowTexts(vrkLine_C* line, int32_t offsetMinutes, const duUnits_C& units) {
  std::array<QString, 4> texts;
  uint32_t high = 0;
  uint32_t low = 0;
  if (vrkLine::GetStartTime(line, high, low)) {
    const QDateTime start = LocalTime(high, low, offsetMinutes);
    texts[0] = Date(start);
    texts[1] = Clock(start);
  }
  // Only the clock is given, so an activity that runs past midnight shows its start date beside an
  // end time of the next day.
  if (vrkLine::GetEndTime(line, high, low)) texts[2] = Clock(LocalTime(high, low, offsetMinutes));
  utWString_C number;
  utWString_C unit;
  units.FormatDistance(vrkLine::GetTotalDistance(line), number, unit, false);
  texts[3] = QString::fromStdU16String(number.GetStr()) + u' ' + QString::fromStdU16String(unit.GetStr());
  return texts;
}

// Replaces all rows within a model reset, so the view drops its old indexes along with them.
void SelLineModel::SetRows(std::vector<SelLineRow_S> rows, bool headerChecked) {
  beginResetModel();
  m_rows = std::move(rows);
  m_headerChecked = headerChecked;
  endResetModel();
}

void SelLineModel::SetHeaderChecked(bool checked) {
  m_headerChecked = checked;
  for (SelLineRow_S& row : m_rows) row.checked = checked;
  emit headerDataChanged(Qt::Horizontal, 0, 0);
  // Without rows the last index would be row -1, so only the header's change is signalled.
  if (!m_rows.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {Qt::CheckStateRole});
}

int SelLineModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int SelLineModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant SelLineModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const SelLineRow_S& row = m_rows[static_cast<size_t>(index.row())];
  // Nothing but the check state is returned here, so the cell shows a box without text.
  if (index.column() == 0) return role == Qt::CheckStateRole ? QVariant(row.checked ? Qt::Checked : Qt::Unchecked) : QVariant();
  if (index.column() == 1) {
    if (role == Qt::EditRole) return row.sportType;
    // A type without a name gives an empty text. Other roles of this column go on to the alignment
    // below.
    if (role == Qt::DisplayRole) return m_sportNames.value(row.sportType);
  }
  // The texts start at column 2, so column 5, the distance, reads texts[3].
  if (role == Qt::DisplayRole && index.column() >= 2) return row.texts[static_cast<size_t>(index.column() - 2)];
  if (role == Qt::TextAlignmentRole && (index.column() == 1 || index.column() == 5)) return int(Qt::AlignCenter);
  return {};
}

// Accepts a check in column 0 and a sport type of 0 or more in column 1. Anything else returns
// false and signals nothing.
bool SelLineModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || index.row() >= rowCount()) return false;
  SelLineRow_S& row = m_rows[static_cast<size_t>(index.row())];
  if (index.column() == 0 && role == Qt::CheckStateRole) {
    row.checked = value.toInt() == Qt::Checked;
  } else if (index.column() == 1 && role == Qt::EditRole && value.toInt() >= 0) {
    row.sportType = value.toInt();
  } else {
    return false;
  }
  emit dataChanged(index, index, {role});
  return true;
}

Qt::ItemFlags SelLineModel::flags(const QModelIndex& index) const {
  Qt::ItemFlags flags = QAbstractTableModel::flags(index);
  if (index.column() == 0) flags |= Qt::ItemIsUserCheckable;
  if (index.column() == 1) flags |= Qt::ItemIsEditable;
  return flags;
}

// Column 0 falls to the default and has no text; its header carries the check box.
QVariant SelLineModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  switch (section) {
    case 1: return LangText(IDS_SPORT_TYPE_COLON);
    case 2: return LangText(IDS_DATE);
    case 3: return LangText(IDS_START_TIME);
    case 4: return LangText(IDS_END_TIME);
    case 5: return LangText(IDS_TOTAL_DISTANCE);
    default: return {};
  }
}
