#pragma once

#include <vector>

#include "wayfarn/ui/trip/CTripWizard.h"
#include "utList.h"

class CSelTrackGridListWnd;
class CPhoto;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
struct vrkLine_C;

// First page of the social upload: the open trip's tracks in a check grid and its photos bound to
// a track point or placemark as ticked thumbnails, a counter, and the (hidden) largest photo edge.
// Every refill ticks every track and photo again; the chosen lists are taken when the page is left.
class CFacebookSelPhotoDlg : public CTripWizardPage {
 public:
  static constexpr int kSizes[] = {480, 640, 720, 800, 1024};

  CFacebookSelPhotoDlg();

  void RefreshLists();
  void FillPhotoList();
  void UpdateSelectedCount();
  // The size box's edge; the MaxFBPhotoSize setting when the photo manager holds no photo.
  int GetMaxPhotoEdge() const;

  const std::vector<CPhoto*>& ChosenPhotos() const { return m_chosenPhotos; }
  utList_C<vrkLine_C*>& ChosenTracks() { return m_chosenTracks; }

  CSelTrackGridListWnd* TrackGrid() const { return m_grid; }
  QListWidget* PhotoList() const { return m_photos; }
  QLabel* Counter() const { return m_counter; }
  QComboBox* SizeBox() const { return m_size; }
  QPushButton* SelectAllButton() const { return m_selectAll; }
  QPushButton* ClearButton() const { return m_clear; }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  void SetAllTicked(bool ticked);
  void OnItemChanged();

  CSelTrackGridListWnd* m_grid;
  QListWidget* m_photos;
  QLabel* m_counter;
  QPushButton* m_selectAll;
  QPushButton* m_clear;
  QComboBox* m_size;
  utList_C<vrkLine_C*> m_tracks;
  utList_C<vrkLine_C*> m_chosenTracks;
  std::vector<CPhoto*> m_chosenPhotos;
  bool m_filling = false;
};
