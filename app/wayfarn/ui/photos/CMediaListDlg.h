#pragma once

#include "wayfarn/ui/photos/CMediaPageWnd.h"

class CMediaGridListWnd;

// The "Media List" page: the grid of the trip's media items. Showing an item makes it current and
// selects its row; a refill waits while the page's tab is hidden.
class CMediaListDlg : public CMediaPageWnd {
  Q_OBJECT

 public:
  explicit CMediaListDlg(QWidget* parent = nullptr);

  void ShowMedia(CMediaFile* item, bool force) override;
  void Refresh(bool force) override;
  void ClearList();
  CMediaGridListWnd* Grid() const { return m_grid; }

 private:
  CMediaGridListWnd* m_grid;
};
