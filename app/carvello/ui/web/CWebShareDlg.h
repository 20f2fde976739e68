#pragma once

#include <QWidget>

#include <memory>

class CWebShareHtmlWnd;
class QTabWidget;

// The "Download && Share" tab: the sharing page in a tab container of its own. The engine window
// and its page are made when the tab first shows, not with the frame.
class CWebShareDlg : public QWidget {
  Q_OBJECT

 public:
  explicit CWebShareDlg(QWidget* parent = nullptr);
  ~CWebShareDlg() override;

  // Writes the page (making the engine window first) when the tab is visible or force is set; else
  // at the next paint.
  void WritePageWhenVisible(bool force);
  CWebShareHtmlWnd& View() { return *m_view; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateBrowser();

  bool m_writePending = true;
  QTabWidget* m_tabs;
  std::unique_ptr<CWebShareHtmlWnd> m_view;
};
