#pragma once

#include "CCheckGridWnd.h"
#include "utList.h"

struct vrkLine_C;

// The track check grid: one row per track of the owner's list with a tick box, the name, start and
// end time and the total distance, and a header tick box that ticks or clears every row. Filling it
// ticks every row; the grid never changes a track.
class CSelTrackGridListWnd : public CCheckGridWnd {
 public:
  explicit CSelTrackGridListWnd(QWidget* parent = nullptr);

  // The tracks to list; the list must outlive the grid's use of it.
  void SetTrackList(const utList_C<vrkLine_C*>* tracks) { m_tracks = tracks; }
  // Rebuilds the rows from the list with the display time-zone bias and the distance unit of the
  // settings.
  void FillTracks();

  int RowCount() const { return static_cast<int>(Model()->Rows().size()); }
  bool RowTicked(int row) const { return Model()->Rows().at(static_cast<size_t>(row)).checked; }
  vrkLine_C* RowTrack(int row) const;
  // Empties the list, then appends the tracks of the ticked rows in row order; the count.
  int TickedTracks(utList_C<vrkLine_C*>& out) const;

 private:
  const utList_C<vrkLine_C*>* m_tracks = nullptr;
};

// The grid under the name the wizards' track page knows it by.
using CWizardSelTrackGridListWnd = CSelTrackGridListWnd;
