#pragma once

#include <QPointer>
#include <QTabWidget>

#include <map>
#include <vector>

// The page container of the frame's pages: a tab widget whose strip can be hidden, and which gives
// the focus, after a page was selected, to that page's focus windows in the order they were added
// (so the last keeps it). The windows are not owned.
class CTabPageWnds : public QTabWidget {
 public:
  explicit CTabPageWnds(QWidget* parent = nullptr);

  void AddFocusWindow(int page, QWidget* window);
  void AddPageWindow(int page, QWidget* window) { AddFocusWindow(page, window); }
  void SetStripVisible(bool visible);

 private:
  void FocusPageWindows(int page);

  std::map<int, std::vector<QPointer<QWidget>>> m_focusWindows;
};
