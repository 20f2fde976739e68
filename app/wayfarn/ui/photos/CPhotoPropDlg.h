#pragma once

#include "wayfarn/ui/photos/CPhotoPageWnd.h"

class CImgViewer;
class CPhotoGridListWnd;
class CPhotoPropGridWnd;
class QToolButton;

// The "Photo Properties" page: the current photo's picture beside its EXIF grid, and a button
// that removes the photos selected in the photo list's grid.
class CPhotoPropDlg : public CPhotoPageWnd {
  Q_OBJECT

 public:
  explicit CPhotoPropDlg(QWidget* parent = nullptr);

  void ShowPhoto(CPhoto* photo, bool force) override;
  void Refresh(bool force) override;
  void ClearView();
  void UpdateLocalizedTexts();
  // Enabled while the photo list's grid has a selected row; without a grid it keeps its state.
  void UpdateRemoveButton();
  void SetPhotoGrid(CPhotoGridListWnd* grid) { m_photoGrid = grid; }
  // Asks once, then removes every selected photo of the photo list's grid.
  void RemoveSelectedPhotos();

  CImgViewer* Viewer() const { return m_viewer; }
  CPhotoPropGridWnd* Grid() const { return m_grid; }
  QToolButton* RemoveButton() const { return m_remove; }

 private:
  CImgViewer* m_viewer;
  CPhotoPropGridWnd* m_grid;
  QToolButton* m_remove;
  CPhotoGridListWnd* m_photoGrid = nullptr;
};
