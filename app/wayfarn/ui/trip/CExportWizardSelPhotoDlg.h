#pragma once

#include <vector>

#include "wayfarn/ui/trip/CTripWizard.h"

class CPhoto;
class CPhotoTickList;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

// The photo page of the export wizard: the trip's photos as ticked thumbnails (a selected item is
// always ticked), a counter of the ticked ones, and the longest edge of the exported pictures.
class CExportWizardSelPhotoDlg : public CTripWizardPage {
 public:
  static constexpr int kTileWidth = 120;
  static constexpr int kTileHeight = 90;

  CExportWizardSelPhotoDlg();

  // Rebuilds the list from the photo manager, every item ticked.
  void FillPhotos();
  // The photos of the ticked items, in item order, as of the last time the page was left.
  const std::vector<CPhoto*>& ChosenPhotos() const { return m_chosen; }
  // The field's number (0 for text that is no number); the MaxKMZPhotoSize setting when the field
  // is empty or there is no photo.
  int GetMaxPhotoEdge() const;

  QListWidget* List() const;
  QLabel* Counter() const { return m_counter; }
  QLineEdit* EdgeField() const { return m_edge; }
  QPushButton* SelectAllButton() const { return m_selectAll; }
  QPushButton* ClearButton() const { return m_clear; }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  void UpdateCounter();

  CPhotoTickList* m_list;
  QPushButton* m_selectAll;
  QPushButton* m_clear;
  QLabel* m_counter;
  QLineEdit* m_edge;
  std::vector<CPhoto*> m_chosen;
};
