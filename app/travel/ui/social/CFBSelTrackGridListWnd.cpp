/*
 * Remembers unticked tracks by pointer. The base grid's change callback updates the set from the
 * rows, and FillTracks applies it to the rows the base has just rebuilt.
 */
#include "CFBSelTrackGridListWnd.h"

CFBSelTrackGridListWnd::CFBSelTrackGridListWnd(QWidget* parent) : CSelTrackGridListWnd(parent) {
  SetChangedFn([this] { RememberTicks(); });
}

void CFBSelTrackGridListWnd::RememberTicks() {
  for (int row = 0; row < RowCount(); ++row) {
    if (RowTicked(row))
      m_unticked.erase(RowTrack(row));
    else
      m_unticked.insert(RowTrack(row));
  }
}

void CFBSelTrackGridListWnd::FillTracks() {
  CSelTrackGridListWnd::FillTracks();
  std::vector<CheckRow_S> rows = Model()->Rows();
  bool all = true;
  for (CheckRow_S& row : rows) {
    // A track not in the set, such as a new one, is ticked.
    row.checked = m_unticked.count(static_cast<const vrkLine_C*>(row.data)) == 0;
    all = all && row.checked;
  }
  SetRows(std::move(rows), all);
}
