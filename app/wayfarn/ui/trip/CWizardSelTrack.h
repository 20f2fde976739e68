#pragma once

#include <cstdint>

#include "wayfarn/ui/trip/CSelTrackGridListWnd.h"
#include "wayfarn/ui/trip/CTripWizard.h"

class QCheckBox;
class QLabel;

// The track page of the export and import wizards: an instruction over the track check grid, and
// the boxes "Remove Drift Points" (import) and "Create WayPoints on track" (KML export), hidden until
// the wizard asks for them. Every time the page becomes current its grid is refilled, all ticked. A
// page that needs a tick keeps Next disabled while no row is ticked.
class CWizardSelTrack : public CTripWizardPage {
 public:
  explicit CWizardSelTrack(uint32_t labelId, QWidget* parent = nullptr);

  CWizardSelTrackGridListWnd* Grid() const { return m_grid; }
  void SetNoTracks(bool noTracks) { m_noTracks = noTracks; }
  void SetTickNeeded(bool needed) { m_tickNeeded = needed; }
  void ShowRemoveDriftPoints();
  void ShowCreateWayPoints();
  bool RemoveDriftPoints() const;
  bool CreateWayPoints() const;
  QCheckBox* DriftBox() const { return m_drift; }
  QCheckBox* WayPointBox() const { return m_wayPoints; }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  void UpdateNext();

  QLabel* m_label;
  CWizardSelTrackGridListWnd* m_grid;
  QCheckBox* m_drift;
  QCheckBox* m_wayPoints;
  bool m_noTracks = false;
  bool m_tickNeeded = false;
};
