#pragma once

#include <vector>

#include "wayfarn/ui/trip/CTripWizard.h"

class CPhoto;
class CPhotoTickList;
class QLabel;
class QPushButton;

// The first page of the upload wizards: every photo of the trip as a ticked 120 x 90 tile. A selected
// row is ticked; leaving the page turns the ticked photos into the wizard's upload list, keeping
// the options of photos that stay ticked.
class CUploadSelPhotoDlg : public CTripWizardPage {
 public:
  CUploadSelPhotoDlg();

  // Lists the photo manager's photos, all ticked; the thumbnails are drawn behind the progress
  // dialog.
  void FillPhotoList();
  void UpdateSelectedCount();
  std::vector<CPhoto*> TickedPhotos() const;

  CPhotoTickList* List() const { return m_list; }
  QPushButton* SelectAllButton() const { return m_selectAll; }
  QPushButton* ClearButton() const { return m_clear; }
  QLabel* Counter() const { return m_counter; }

  void OnSetActive() override;
  void OnKillActive() override;

 private:
  CPhotoTickList* m_list;
  QPushButton* m_selectAll;
  QPushButton* m_clear;
  QLabel* m_counter;
  bool m_filled = false;
};

// The locr wizard's selection page is the same page.
using CLocrSelPhotoDlg = CUploadSelPhotoDlg;
