#pragma once

#include <set>

#include "CSelTrackGridListWnd.h"

// The track grid of the social upload's selection page: the track check grid, whose refills keep
// the tracks the user unticked unticked.
class CFBSelTrackGridListWnd : public CSelTrackGridListWnd {
 public:
  explicit CFBSelTrackGridListWnd(QWidget* parent = nullptr);

  // Rebuilds the rows; a track unticked before stays unticked.
  void FillTracks();

 private:
  void RememberTicks();

  std::set<const vrkLine_C*> m_unticked;
};
