#pragma once

#include <QDialog>
#include <functional>

class CMainAreaMapWnd;
class QPushButton;
class QTabWidget;

// The trip map twice, side by side: on the left the map page, on the right the map window in which
// objects are edited. The two follow each other's pan and zoom through the project hub. Its place
// is kept as "CMapEditorDlg".
class CMapEditorDlg : public QDialog {
  Q_OBJECT

 public:
  // Makes the map page of the left pane in its container: with zoom following on and the editor
  // link off, its page shown.
  using PageFactory = std::function<QWidget*(QWidget* container)>;
  static void SetPageFactory(PageFactory factory);

  explicit CMapEditorDlg(QWidget* parent = nullptr);

  // Runs the editor modally under the wait cursor (the map page's command "MapEditor").
  static void Open(QWidget* parent);

  QTabWidget* LeftPane() const { return m_left; }
  QTabWidget* RightPane() const { return m_right; }
  QWidget* MapPage() const { return m_page; }
  CMainAreaMapWnd* MapWindow() const { return m_map; }
  QPushButton* CloseButton() const { return m_close; }

 protected:
  // The map window shows the trip once it has its size.
  void showEvent(QShowEvent* event) override;

 private:
  bool m_shown = false;
  QTabWidget* m_left;
  QWidget* m_page;
  QTabWidget* m_right;
  CMainAreaMapWnd* m_map;
  QPushButton* m_close;
};
