#pragma once

#include <QWizardPage>

#include <vector>

class CSelTrackGridListWnd;
class CSportTrack;
class QCheckBox;

// The export wizard's track page: every track of the active user, none checked each time the
// wizard refills it, and for KML the choice of waypoints on the tracks. Next is offered once a
// track is checked: an export of nothing would write an empty file.
class CWizardSelTrack : public QWizardPage {
 public:
  CWizardSelTrack(const std::vector<CSportTrack*>* tracks, QWidget* parent = nullptr);

  // Fills the grid anew, every row unchecked.
  void Refill();
  void SetOfferWaypoints(bool on);
  // The checked tracks in grid order.
  std::vector<CSportTrack*> CheckedTracks() const;
  bool CreateWaypoints() const;
  bool isComplete() const override;
  CSelTrackGridListWnd* Grid() const { return m_grid; }
  QCheckBox* WaypointBox() const { return m_waypoints; }

 private:
  CSelTrackGridListWnd* m_grid;
  QCheckBox* m_waypoints;
  bool m_offerWaypoints = false;
};
