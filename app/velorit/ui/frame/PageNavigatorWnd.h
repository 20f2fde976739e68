#pragma once

#include <QIcon>
#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QButtonGroup;
class QLabel;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

// The frame's page navigator: a list of items (a caption with a 24 px and a 16 px icon), each with
// its stack of panes (a caption and a window of fixed height, or one that fills the rest). The
// selected item's panes show above the item buttons. Index changes are reported after the fact.
class PageNavigatorWnd : public QWidget {
 public:
  explicit PageNavigatorWnd(QWidget* parent = nullptr);

  // Inserts an item at index (an index beyond the end appends); returns its index.
  int InsertItem(int index, const QString& caption, const QIcon& icon24, const QIcon& icon16);
  // Appends a pane to the item; height 0 fills what the fixed panes leave.
  void AddPane(int item, const QString& caption, QWidget* window, int height);
  void SetItemCaption(int item, const QString& caption);
  void SetPaneCaption(int item, int pane, const QString& caption);
  QString ItemCaption(int item) const;
  int Count() const { return static_cast<int>(m_items.size()); }

  int SelectedIndex() const { return m_selected; }
  // Selects the item (by program or by a click); the callback runs when the index changed.
  void SelectItem(int item);
  void SetSelectionCallback(std::function<void(int previous, int current)> callback) {
    m_onSelection = std::move(callback);
  }

 private:
  struct Item {
    QWidget* panes = nullptr;
    QVBoxLayout* paneLayout = nullptr;
    QLabel* header = nullptr;
    QToolButton* button = nullptr;
    QIcon icon16;
    std::vector<QLabel*> paneCaptions;
  };
  void Renumber();

  QLabel* m_title = nullptr;
  QStackedWidget* m_stack = nullptr;
  QVBoxLayout* m_buttons = nullptr;
  QButtonGroup* m_group = nullptr;
  std::vector<Item> m_items;
  int m_selected = -1;
  std::function<void(int, int)> m_onSelection;
};
