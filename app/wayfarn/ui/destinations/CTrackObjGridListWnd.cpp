/*
 * Lists tracks in a table and carries out the edits started from its cells. Each column's delegate
 * calls back with a row number; the handler looks the row up in the model, asks the user through
 * m_dialogs where a question is needed and changes the line. Name, colour and width edits then
 * read the row again with RefreshRow() and announce the change with Confirmed(), while the drift
 * correction sends a message of its own and leaves the refresh to the listeners. A move of the
 * current row is announced as a track selection unless FocusTrack() made it.
 */
#include "wayfarn/ui/destinations/CTrackObjGridListWnd.h"

#include <QColorDialog>
#include <QHeaderView>
#include <algorithm>

#include "wayfarn/ui/destinations/CColorGridCell.h"
#include "wayfarn/ui/destinations/CDriftGridCell.h"
#include "wayfarn/ui/destinations/CEditTrackNameGridCell.h"
#include "wayfarn/ui/destinations/CWidthGridCell.h"
#include "LangText.h"
#include "SportDriftRemoval.h"
#include "wayfarn/ui/destinations/TrackListModel.h"
#include "wayfarn/TrackListRows.h"
#include "wayfarn/TrackUndo.h"
#include "wayfarn/TravelStartup.h"
#include "UndoStacks.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnHubCodes.h"
#include "wayfarn/WayfarnStrings.h"
#include "wayfarn/TripMgr.h"
#include "XMessageBox.h"
#include "vrkLineOps.h"
#include "vrkLinkOps.h"

namespace {

constexpr int kColumnWidths[] = {150, 95, 60, 80};

// The registration serves to get a listener id for sending; messages that arrive for the grid are
// dropped here.
int32_t NoHub(int32_t, int32_t, utHubParam_C, void*) { return 0; }

utWString_C ToWide(const QString& text) { return utWString_C(reinterpret_cast<const char16_t*>(text.utf16())); }

}  // namespace

CTrackObjGridListWnd::CTrackObjGridListWnd(QWidget* parent) : QTableView(parent), m_model(new TrackListModel(this)) {
  m_listenerId = GetPrjMsgHub().Register(&NoHub, this);
  setModel(m_model);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked);
  verticalHeader()->hide();
  setWordWrap(false);
  horizontalHeader()->setStretchLastSection(true);
  setItemDelegateForColumn(TrackListModel::kNameColumn,
                           new CEditTrackNameGridCell([this](int row) { RenameTrack(row); }, this));
  setItemDelegateForColumn(TrackListModel::kDriftColumn,
                           new CDriftGridCell([this](int row) { CorrectDrift(row); }, this));
  setItemDelegateForColumn(TrackListModel::kColorColumn,
                           new CColorGridCell([this](int row) { PickColor(row); }, this));
  setItemDelegateForColumn(TrackListModel::kWidthColumn,
                           new CWidthGridCell([this](int row, int width) { SetTrackWidth(row, width); }, this));
  // setModel() gives the view a new selection model, so both connections have to come after it.
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) { OnCurrentRowChanged(current); });
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CTrackObjGridListWnd::selectedRowsChanged);
  m_dialogs.pickColor = [this](const QColor& current) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(current, this);
    // A cancelled colour dialog returns an invalid colour, which becomes an empty result so that
    // PickColor() changes nothing.
    if (!chosen.isValid()) return std::nullopt;
    return chosen;
  };
  m_dialogs.tell = [this](const QString& text) { XMessageBox(this, ToWide(text).GetStr(), kWayfarnAppName, XMB::kOk); };
  m_dialogs.ask = [this](const QString& question) {
    return XMessageBox(this, ToWide(question).GetStr(), kWayfarnAppName,
                       XMB::kYesNo | XMB::kIconQuestion | XMB::kDefaultButton2) == XMB::kIdYes;
  };
}

CTrackObjGridListWnd::~CTrackObjGridListWnd() { GetPrjMsgHub().Unregister(m_listenerId); }

void CTrackObjGridListWnd::Clear() {
  m_model->SetRows({});
  m_model->SetHeaderTitles({});
}

void CTrackObjGridListWnd::RetitleColumns() {
  m_model->SetHeaderTitles({LangText(IDS_TRACK_NAME), QStringLiteral("Drift Filter"), LangText(IDS_COLOR),
                            LangText(IDS_LINE_WIDTH)});
}

void CTrackObjGridListWnd::Rebuild() {
  WaitCursor wait;
  // New rows disturb the current index and the selection. With the selection model silenced, a
  // rebuild is not announced as the user's choice of a track.
  const QSignalBlocker quiet(selectionModel());
  m_model->SetRows(BuildTrackRows(TripMgr::Instance().GetActiveProject(), DriftStateTable::Instance()));
  RetitleColumns();
  // The drift texts fit whole in the font of this desktop, beside the cell's button.
  const int drift = fontMetrics().horizontalAdvance(QStringLiteral("No Drift Detected")) + 12;
  const int driftWithButton = fontMetrics().horizontalAdvance(QStringLiteral("Drift Detected")) + 12 +
                              verticalHeader()->defaultSectionSize();
  for (int column = 0; column < TrackListModel::kColumnCount; ++column) setColumnWidth(column, kColumnWidths[column]);
  // The widest need wins. With texts 110 and 90 pixels wide and rows 30 high, the candidates are
  // 95, 110 + 12 = 122 and 90 + 12 + 30 = 132, so the column gets 132.
  setColumnWidth(TrackListModel::kDriftColumn, std::max({kColumnWidths[1], drift, driftWithButton}));
  // Sent by hand because the blocked selection model could not report the change; the remove
  // button depends on it.
  emit selectedRowsChanged();
}

void CTrackObjGridListWnd::FocusTrack(const vrkLine_C* line) {
  // A null line or one without a row leaves the focus and the selection untouched.
  const int row = line ? m_model->RowOf(line) : -1;
  if (row < 0) return;
  // Keeps OnCurrentRowChanged() from sending a selection message for a move the program made. The
  // change of selection is still reported, so the remove button follows.
  m_quiet = true;
  selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  m_quiet = false;
}

vrkLine_C* CTrackObjGridListWnd::GetFocusedTrack() const {
  // Without a current index the row number is -1; the null test covers that case.
  const TrackRow_S* row = m_model->Row(currentIndex().row());
  return row ? row->line : nullptr;
}

int32_t CTrackObjGridListWnd::GetSelectedTracks(std::vector<vrkLine_C*>& tracks) const {
  tracks.clear();
  QModelIndexList rows = selectionModel()->selectedRows();
  // selectedRows() promises no order, so the tracks are sorted to come out as they stand in the
  // list.
  std::sort(rows.begin(), rows.end(), [](const QModelIndex& a, const QModelIndex& b) { return a.row() < b.row(); });
  for (const QModelIndex& index : rows) {
    if (const TrackRow_S* row = m_model->Row(index.row())) tracks.push_back(row->line);
  }
  return static_cast<int32_t>(tracks.size());
}

void CTrackObjGridListWnd::OnCurrentRowChanged(const QModelIndex& current) {
  const TrackRow_S* row = m_model->Row(current.row());
  if (m_quiet || !row) return;
  utHubSelection_S selection{row->line, 1};
  TrackSelectedMsg::Send(m_listenerId, selection);
}

void CTrackObjGridListWnd::Confirmed(int row) {
  const TrackRow_S* values = m_model->Row(row);
  if (!values) return;
  utHubObjectChange_S change{kTripObjectEdited, values->line, 0};
  ObjectChangedMsg::Send(m_listenerId, change);
}

void CTrackObjGridListWnd::RefreshRow(int row) {
  const TrackRow_S* values = m_model->Row(row);
  // The known drift state is carried over, as the edits that lead here change only the name,
  // colour or width.
  if (values) m_model->UpdateRow(row, ReadTrackRow(values->line, values->drift));
}

void CTrackObjGridListWnd::RenameTrack(int row) {
  const TrackRow_S* values = m_model->Row(row);
  if (!values || !m_dialogs.rename) return;
  const std::optional<QString> name = m_dialogs.rename(LangQString(values->name));
  if (!name) return;
  // Copied out first, since RefreshRow() replaces the row that values points to.
  vrkLine_C* line = values->line;
  // An empty or unchanged name leaves the line as it is, but the edit still counts as confirmed
  // below; only a cancelled dialog ends without a message.
  if (!name->isEmpty() && *name != QString::fromUtf16(vrkLine::GetName(line) ? vrkLine::GetName(line) : u"")) {
    vrkLine::SetName(line, ToWide(*name).GetStr());
    RefreshRow(row);
  }
  Confirmed(row);
}

void CTrackObjGridListWnd::PickColor(int row) {
  const TrackRow_S* values = m_model->Row(row);
  if (!values || !m_dialogs.pickColor) return;
  const std::optional<QColor> color = m_dialogs.pickColor(QColor(values->red, values->green, values->blue));
  if (!color) return;
  // A line without a style has nowhere to keep the colour; the row is then simply read again with
  // its old values.
  if (vrkVStyle_C* style = vrkLine::GetStyle(values->line)) {
    vrkVStyle::SetFillColor(style, static_cast<uint8_t>(color->red()), static_cast<uint8_t>(color->green()),
                            static_cast<uint8_t>(color->blue()), 255);
  }
  RefreshRow(row);
  Confirmed(row);
}

void CTrackObjGridListWnd::SetTrackWidth(int row, int width) {
  const TrackRow_S* values = m_model->Row(row);
  if (!values) return;
  if (vrkVStyle_C* style = vrkLine::GetStyle(values->line)) vrkVStyle::SetWidth(style, width);
  RefreshRow(row);
  Confirmed(row);
}

void CTrackObjGridListWnd::CorrectDrift(int row) {
  const TrackRow_S* values = m_model->Row(row);
  if (!values || values->drift != kDriftFound) return;
  vrkLine_C* line = values->line;
  // The removal can take most of a track: the user sees how much first and may keep it.
  utList_C<vrkWayPoint_C*> points;
  // The name goes in last, so a %1 or %2 inside a track name is not taken for a placeholder. The
  // points list only receives the points; the number shown is the call's return value.
  const QString question =
      QStringLiteral("%1 of the %2 points of the track \"%3\" are taken for drift. Remove them?")
          .arg(CountDriftPoints(line))
          .arg(vrkLine::ListWayPoints(line, points, -1))
          .arg(LangQString(values->name));
  if (m_dialogs.ask && !m_dialogs.ask(question)) return;
  std::unique_ptr<CorrectDriftUndo_C> correction;
  {
    WaitCursor wait;
    // Creating the undo step does the removal itself. The block ends the wait cursor before the
    // result is shown.
    correction = std::make_unique<CorrectDriftUndo_C>(line);
  }
  // Kept in a variable because the step is given away to the undo stack on the next line. A run
  // that removed nothing leaves no undo step.
  const int32_t removed = correction->Removed();
  if (removed > 0) PushUndo(std::move(correction));
  if (m_dialogs.tell) m_dialogs.tell(QStringLiteral("%1 drift points corrected").arg(removed));
  // The trip is marked modified and every view follows, this list among them.
  utHubObjectChange_S change{kTripLineCleaned, line, 0};
  ObjectChangedMsg::Send(m_listenerId, change);
}
