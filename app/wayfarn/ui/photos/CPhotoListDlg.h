#pragma once

#include "wayfarn/ui/photos/CPhotoPageWnd.h"

class CPhotoGridListWnd;

// The "Photo List" page: the grid of the trip's photos. Showing a photo makes it current and
// selects its row; a refill waits while the page's tab is hidden.
class CPhotoListDlg : public CPhotoPageWnd {
  Q_OBJECT

 public:
  explicit CPhotoListDlg(QWidget* parent = nullptr);

  void ShowPhoto(CPhoto* photo, bool force) override;
  void Refresh(bool force) override;
  void ClearList();
  void UpdateColumnCaptions();
  CPhotoGridListWnd* Grid() const { return m_grid; }

 protected:
  // A page over another grid of the same pattern.
  CPhotoListDlg(CPhotoGridListWnd* grid, QWidget* parent);

 private:
  CPhotoGridListWnd* m_grid;
};
