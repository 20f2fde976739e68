#pragma once

#include <QWidget>

// The frame's client view: the right pane that hosts the pages' main windows, each over the whole
// pane, one shown at a time. Under the pages it paints a "Diagrams" caption strip.
class CChildView : public QWidget {
 public:
  explicit CChildView(QWidget* parent = nullptr);

  // Takes a page's main window as a hidden child over the whole pane, filling its background.
  void AddPageWindow(QWidget* window);
  // Shows the window and hides the one shown before; null hides both.
  void ShowPageWindow(QWidget* window);
  QWidget* ShownWindow() const { return m_shown; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QWidget* m_shown = nullptr;
};
