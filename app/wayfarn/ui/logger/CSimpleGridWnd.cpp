/*
 * Presents a list of log records as a read-only table and fills that list from a file.
 * RawRecordModel keeps a reference to the caller's list and formats a cell only when it is asked
 * for, so nothing is cached per row. CSimpleGridWnd reads the file into a separate list, moves it
 * into the caller's and then resets the model. The records must therefore outlive their use by the
 * model, and a change to them needs a Reload.
 */
#include "wayfarn/ui/logger/CSimpleGridWnd.h"

#include <QHeaderView>
#include <algorithm>
#include <utility>

#include "CPDlgThread.h"
#include "LangText.h"
#include "LogRecord.h"
#include "LogRecordText.h"
#include "wayfarn/RawBinRecords.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

struct Column {
  const char* caption;
  int width;
};

// The order must match the case numbers in RawRecordModel::data. A surplus entry does not compile,
// but a missing one would leave a null caption and a width of 0.
constexpr Column kColumns[RawRecordModel::kColumns] = {
    {"Index", 50},    {"RCR", 50},     {"UTC Time", 130}, {"Local Time", 130}, {"MS", 50},    {"Valid", 50},
    {"Latitude", 80}, {"N/S", 30},     {"Longitude", 80}, {"E/W", 30},         {"Height", 50}, {"Speed", 50},
    {"Heading", 50},  {"DSTA", 50},    {"DAGE", 50},      {"PDOP", 50},        {"HDOP", 50},   {"VDOP", 50},
    {"NSAT", 50},     {"SAT INFO", 130}, {"Distance", 70},
};

// Rows measured for the column widths, and the room around a cell's text.
constexpr int kMeasuredRows = 64;
constexpr int kCellMargin = 12;

QString Text(const utWString_C& text) { return LangQString(text); }

// Takes the texts by reference because callers fill them in the call that yields the first
// argument. The body runs after that call, so it sees the filled texts whatever order the
// arguments are evaluated in.
QString DateTime(bool shown, const utWString_C& date, const utWString_C& time) {
  return shown ? Text(date) + QStringLiteral(" ") + Text(time) : QString();
}

}  // namespace

RawRecordModel::RawRecordModel(const LogRecordList& records, int32_t localOffsetMinutes, QObject* parent)
    : QAbstractTableModel(parent), m_records(records), m_offset(localOffsetMinutes) {}

// A valid parent has no children, as Qt expects of a flat table.
int RawRecordModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_records.Count(); }

int RawRecordModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

// The leading :: picks this file's table; a plain kColumns here is the class's column count.
int RawRecordModel::ColumnWidth(int column) { return column >= 0 && column < kColumns ? ::kColumns[column].width : 0; }

QVariant RawRecordModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= kColumns) return {};
  return QString::fromLatin1(::kColumns[section].caption);
}

// Formats one cell from the current list. The text helpers that return a bool leave the cell empty
// when they answer false.
QVariant RawRecordModel::data(const QModelIndex& index, int role) const {
  if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_records.Count()) return {};
  const LogRecord& r = m_records.GetAt(index.row());
  utWString_C a;
  utWString_C b;
  utWString_C c;
  utWString_C d;
  switch (index.column()) {
    case 0:
      return QString::number(index.row() + 1);
    case 1:
      return RecordReasonText(r, a) ? Text(a) : QString();
    case 2:
      return DateTime(UtcDateTimeText(r, a, b), a, b);
    case 3:
      return DateTime(LocalDateTimeText(r, m_offset, a, b), a, b);
    case 4:
      return QString::asprintf("%03d", r.milliseconds);
    case 5:
      return FixNameText(r, a) ? Text(a) : QString();
    case 6:
    case 7:
    case 8:
    case 9: {
      // One call fills all four position texts and the column picks one: column 8 takes parts[2],
      // the longitude.
      PositionText(r, a, b, c, d);
      const utWString_C* parts[] = {&a, &b, &c, &d};
      return Text(*parts[index.column() - 6]);
    }
    case 10:
      return QString::asprintf("%.3f", static_cast<double>(r.height));
    case 11:
      return QString::asprintf("%.3f", static_cast<double>(r.speed));
    case 12:
      return QString::asprintf("%.6f", static_cast<double>(r.heading));
    case 13:
      return QString::number(r.dsta);
    case 14:
      return QString::asprintf("%.2f", static_cast<double>(r.dage));
    case 15:
      // The DOP values are held in hundredths, so 135 shows as "1.35".
      return QString::asprintf("%.2f", r.pdop / 100.0);
    case 16:
      return QString::asprintf("%.2f", r.hdop / 100.0);
    case 17:
      return QString::asprintf("%.2f", r.vdop / 100.0);
    case 18:
      return SatelliteCountText(r, a) ? Text(a) : QString();
    case 19:
      return SatelliteListText(r, true, true, true, a) ? Text(a) : QString();
    case 20:
      return QString::asprintf("%.2f", r.distance);
    default:
      return {};
  }
}

// A full reset, since the model holds only a reference and the view cannot notice a replaced list
// by itself. Indexes taken before it are no longer valid.
void RawRecordModel::Reload() {
  beginResetModel();
  endResetModel();
}

CSimpleGridWnd::CSimpleGridWnd(const LogRecordList& records, int32_t localOffsetMinutes, QWidget* parent)
    : QTableView(parent), m_model(new RawRecordModel(records, localOffsetMinutes, this)) {
  setModel(m_model);
  verticalHeader()->hide();
  verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  for (int column = 0; column < RawRecordModel::kColumns; ++column) setColumnWidth(column, RawRecordModel::ColumnWidth(column));
}

// The list passed in must be the one given to the constructor, because the model goes on reading
// that one.
int CSimpleGridWnd::LoadAndShow(const utWString_C& path, LogRecordList& records) {
  WaitCursor wait;
  // The worker reads into a list of its own, which the grid's list takes once the worker ended.
  LogRecordList read;
  int count = -1;
  {
    CPDlgThread progress;
    progress.SetCancelText(LoadLangString(IDS_CANCEL).GetStr());
    progress.SetPosRange(0, 100);
    count = progress.Run([&] {
      // The worker's lambda uses read and progress by reference, so both must stay alive until Run
      // returns.
      return RawBinRecords::ReadLogFile(path, read, [&progress](int percent) { progress.SetPos(percent); });
    });
    progress.Collapse();
  }
  // Only a cancelled read leaves here with the old records in place. A count of -1 goes on, so the
  // grid then shows whatever the new list holds, and the caller gets the -1.
  if (count == RawBinRecords::kReadCancelled) return count;
  records = std::move(read);
  m_model->Reload();
  // The columns' own widths, or wider where the texts of the first screen need it; the other rows
  // are not formatted before they are shown.
  const int rows = std::min(m_model->rowCount(), kMeasuredRows);
  for (int column = 0; column < RawRecordModel::kColumns; ++column) {
    int width = RawRecordModel::ColumnWidth(column);
    for (int row = 0; row < rows; ++row) {
      const QString text = m_model->data(m_model->index(row, column), Qt::DisplayRole).toString();
      // A text 150 pixels wide in a column of 130 makes it 162; with no rows the table's width
      // stands.
      width = std::max(width, fontMetrics().horizontalAdvance(text) + kCellMargin);
    }
    setColumnWidth(column, width);
  }
  return count;
}
