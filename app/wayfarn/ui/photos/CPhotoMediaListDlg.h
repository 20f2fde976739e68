#pragma once

#include "wayfarn/ui/photos/CPhotoListDlg.h"
#include "wayfarn/ui/photos/CPhotoMediaGridListWnd.h"
#include "utMsgHub.h"

class CPhotoMediaPropPane;

// The combined list page of photos and media items over CPhotoMediaGridListWnd. Showing an item
// makes it the photo manager's current photo or media item, selects its row and, with a
// properties pane, brings that pane's photo (0) or media (1) page to the front.
class CPhotoMediaListDlg : public CPhotoListDlg {
  Q_OBJECT

 public:
  explicit CPhotoMediaListDlg(QWidget* parent = nullptr);

  void ShowPhoto(CPhoto* photo, bool force) override;
  void ShowItem(const CPhotoMediaObj& item, bool force);
  void SetPropertyPane(CPhotoMediaPropPane* pane) { m_pane = pane; }
  CPhotoMediaGridListWnd* MediaGrid() const { return m_mediaGrid; }

 protected:
  void OnHubMessage(int32_t code, utHubParam_C param) override;

 private:
  CPhotoMediaListDlg(CPhotoMediaGridListWnd* grid, QWidget* parent);

  CPhotoMediaGridListWnd* m_mediaGrid;
  CPhotoMediaPropPane* m_pane = nullptr;
};
