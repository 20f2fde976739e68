#pragma once

#include <QString>
#include <array>
#include <vector>

#include "CCheckGridWnd.h"

class CSportTrack;
class duUnits_C;

// The texts of a track's row: the name, the local start date "%d/%d/%d" (year, month, day), the
// local start time "%.2d:%.2d" and the distance with one decimal in the distance units of `units`.
std::array<QString, 4> SelTrackRowTexts(CSportTrack& track, const duUnits_C& units);

// The check-box grid of the track selection dialog; each row's data is its track.
class CSelTrackGridListWnd : public CCheckGridWnd {
 public:
  explicit CSelTrackGridListWnd(QWidget* parent = nullptr);

  void SetSource(const std::vector<CSportTrack*>* tracks, bool checkAll);
  // The tracks ticked when check-all is off; null for none.
  void SetPreselection(const std::vector<CSportTrack*>* tracks) { m_preselection = tracks; }
  // Fills the grid from the source, with the distance unit of the settings.
  void Fill();

  CheckRowsModel* model() const { return Model(); }
  const std::vector<CheckRow_S>& RowChecks() const { return Model()->Rows(); }

 private:
  const std::vector<CSportTrack*>* m_tracks = nullptr;
  const std::vector<CSportTrack*>* m_preselection = nullptr;
  bool m_checkAll = true;
};
