/*
 * Turns a borrowed track list into rows of a check grid and reads the ticked tracks back out.
 * SetTrackList only stores the pointer, so FillTracks must follow before the rows show the list,
 * and again whenever the list changes.
 */
#include "wayfarn/ui/trip/CSelTrackGridListWnd.h"

#include "CPhotoManager.h"
#include "wayfarn/CRegistrySetting.h"
#include "LangText.h"
#include "wayfarn/TrackRowText.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

namespace {

QStringList Headers() {
  return {LangText(IDS_TRACK_NAME), LangText(IDS_START_TIME), LangText(IDS_END_TIME), LangText(IDS_TOTAL_DISTANCE)};
}

}  // namespace

CSelTrackGridListWnd::CSelTrackGridListWnd(QWidget* parent) : CCheckGridWnd(Headers(), {22, 150, 140, 140, 100}, parent) {}

void CSelTrackGridListWnd::FillTracks() {
  WaitCursor wait;
  // The headers are looked up again on each fill, together with the bias and the unit that the row
  // texts use.
  SetHeaders(Headers());
  const int32_t bias = CPhotoManager::GetInstance().GetDisplayTimeBias();
  const int32_t system = CRegistrySetting::g_GetDistanceUnit();
  const QLocale locale = QLocale::system();
  std::vector<CheckRow_S> rows;
  // Without a list the grid is emptied rather than left with its old rows.
  if (m_tracks) {
    for (utListNode_S* pos = m_tracks->GetHeadPosition(); pos;) {
      // GetNext returns the track at pos and also moves pos on, which is what ends the loop.
      vrkLine_C* track = utList_C<vrkLine_C*>::GetNext(pos);
      rows.push_back({track, true, TrackRowText::RowTexts(track, bias, system, locale)});
    }
  }
  SetRows(std::move(rows));
}

vrkLine_C* CSelTrackGridListWnd::RowTrack(int row) const {
  // FillTracks stores a track in each row's data, so the cast gives that track back. A row out of
  // range, negative ones included, makes at() throw.
  return static_cast<vrkLine_C*>(Model()->Rows().at(static_cast<size_t>(row)).data);
}

int CSelTrackGridListWnd::TickedTracks(utList_C<vrkLine_C*>& out) const {
  out.RemoveAll();
  for (const CheckRow_S& row : Model()->Rows())
    if (row.checked) out.AddTail(row.data);
  return out.GetCount();
}
