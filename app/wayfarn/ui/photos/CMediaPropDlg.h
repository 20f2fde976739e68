#pragma once

#include "wayfarn/ui/photos/CMediaPageWnd.h"

class CMediaGridListWnd;
class CMediaPlayerHtmlCtrl;
class CMediaPropGridWnd;
class QToolButton;

// The "Media Properties" page: the current media item in the player above its property grid, a
// full-screen button and a button that removes the items selected in the media list's grid.
class CMediaPropDlg : public CMediaPageWnd {
  Q_OBJECT

 public:
  explicit CMediaPropDlg(QWidget* parent = nullptr);

  void ShowMedia(CMediaFile* item, bool force) override;
  void Refresh(bool force) override;
  void ClearView();
  void UpdateLocalizedTexts();
  // Full screen while there is a current item; remove while the list's grid has a selected row
  // (without a grid it keeps its state).
  void UpdateButtons();
  void SetMediaGrid(CMediaGridListWnd* grid);
  // The player's report of the item's size and duration.
  void SetMediaInfo(const QString& size, const QString& duration);
  // Asks once, then removes every selected item of the list's grid.
  void RemoveSelectedMedia();

  CMediaPlayerHtmlCtrl* Player() const { return m_player; }
  CMediaPropGridWnd* Grid() const { return m_grid; }
  QToolButton* FullScreenButton() const { return m_fullScreen; }
  QToolButton* RemoveButton() const { return m_remove; }

 private:
  CMediaPlayerHtmlCtrl* m_player;
  CMediaPropGridWnd* m_grid;
  QToolButton* m_fullScreen;
  QToolButton* m_remove;
  CMediaGridListWnd* m_mediaGrid = nullptr;
};
