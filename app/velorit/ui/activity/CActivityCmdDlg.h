#pragma once

#include <QWidget>

#include <cstdint>
#include <functional>

#include "utMsgHub.h"

class CPNHyperLinkButton;
class CSportTrack;

// The four links under the activity tree: "Merge Tracks...", "Remove Track", "Edit Track
// Properties..." and "Remove Drift Points". The current activity comes from the view hub (306);
// Remove and Edit are enabled only with one. Changes are announced on the hub (302).
class CActivityCmdDlg : public QWidget {
 public:
  explicit CActivityCmdDlg(QWidget* parent = nullptr);
  ~CActivityCmdDlg() override;

  // The page the frame shows (PageHost_V::GetActivePageId); on the racing page every activity
  // loses its drift points by the racing method.
  void SetActivePageFn(std::function<int()> activePage) { m_activePage = std::move(activePage); }

  void ReloadTexts();
  void UpdateButtons();

  void OnMergeTracks();
  void OnRemoveTrack();
  void OnEditTrack();
  void OnRemoveDriftPoints();

  // The racing method drops the standing points before the start and after the finish: on the
  // racing page, and for car racing and motor cycling.
  static bool UsesRacingDriftMethod(int activePageId, int32_t sportType);

  CSportTrack* CurrentTrack() const { return m_track; }
  int32_t ListenerId() const { return m_listener; }
  CPNHyperLinkButton* mergeLink() const { return m_merge; }
  CPNHyperLinkButton* removeLink() const { return m_remove; }
  CPNHyperLinkButton* editLink() const { return m_edit; }
  CPNHyperLinkButton* driftLink() const { return m_drift; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static int32_t OnHubMessage(int32_t sender, int32_t code, utHubParam_C param, void* self);

  CPNHyperLinkButton* m_merge;
  CPNHyperLinkButton* m_remove;
  CPNHyperLinkButton* m_edit;
  CPNHyperLinkButton* m_drift;
  CSportTrack* m_track = nullptr;
  std::function<int()> m_activePage;
  int32_t m_listener = 0;
};
