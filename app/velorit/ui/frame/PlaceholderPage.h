#pragma once

#include "velorit/ui/frame/PageTable.h"

class QLabel;

// The page of a page id whose library has not added its object yet: a white main window with the
// page's caption, and no panes.
class PlaceholderPage : public PageObj_V {
 public:
  PlaceholderPage(uint32_t captionId, QWidget* view);
  QWidget* MainWindow() override;
  std::vector<PagePane_S> Panes() override { return {}; }
  void ReloadLanguage() override;

 private:
  uint32_t m_captionId;
  QLabel* m_window;
};
