/*
 * Builds the navigator as a column: a title, a stack that takes the spare height, and the item
 * buttons below. An item has the same index in m_items, the stack and the button layout, and its
 * button's group id equals that index, so one number addresses all of them. Clicks and program
 * calls both end in SelectItem, which brings button, stack and title into line before it reports a
 * change.
 */
#include "velorit/ui/frame/PageNavigatorWnd.h"

#include <QButtonGroup>
#include <QLabel>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

PageNavigatorWnd::PageNavigatorWnd(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PageNavigator"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  m_title = new QLabel(this);
  m_title->setObjectName(QStringLiteral("NavigatorTitle"));
  m_title->setContentsMargins(8, 4, 8, 4);
  QFont bold = m_title->font();
  bold.setBold(true);
  bold.setPointSizeF(bold.pointSizeF() * 1.2);
  m_title->setFont(bold);
  layout->addWidget(m_title);
  m_stack = new QStackedWidget(this);
  layout->addWidget(m_stack, 1);
  m_buttons = new QVBoxLayout;
  m_buttons->setContentsMargins(0, 0, 0, 0);
  m_buttons->setSpacing(0);
  layout->addLayout(m_buttons);
  m_group = new QButtonGroup(this);
  m_group->setExclusive(true);
  // idClicked comes from clicks, not from setChecked, so SelectItem can check the button without
  // calling itself again.
  connect(m_group, &QButtonGroup::idClicked, this, &PageNavigatorWnd::SelectItem);
}

int PageNavigatorWnd::InsertItem(int index, const QString& caption, const QIcon& icon24,
                                 const QIcon& icon16) {
  // A negative index appends too: with 6 items, -1 and 9 both become 6.
  if (index < 0 || index > Count()) index = Count();
  Item item;
  item.panes = new QWidget;
  item.paneLayout = new QVBoxLayout(item.panes);
  item.paneLayout->setContentsMargins(0, 0, 0, 0);
  item.paneLayout->setSpacing(0);
  item.icon16 = icon16;
  item.button = new QToolButton(this);
  item.button->setObjectName(QStringLiteral("NavigatorItem"));
  item.button->setCheckable(true);
  item.button->setAutoRaise(true);
  item.button->setIcon(icon24);
  item.button->setIconSize(QSize(24, 24));
  item.button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  item.button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  item.button->setMinimumHeight(32);
  item.button->setText(caption);
  m_stack->insertWidget(index, item.panes);
  m_buttons->insertWidget(index, item.button);
  m_items.insert(m_items.begin() + index, item);
  // The selected item moves back by one when the new one goes in at or before it: selected 3,
  // insert at 2, gives 4. The callback stays silent because the same item is still selected. With
  // nothing selected, -1 stays -1.
  if (m_selected >= index) ++m_selected;
  Renumber();
  return index;
}

void PageNavigatorWnd::Renumber() {
  for (int i = 0; i < Count(); ++i) {
    QToolButton* button = m_items[static_cast<size_t>(i)].button;
    // After an insertion the buttons behind it still carry their old ids, and a click would select
    // the wrong item, so each button is added again with its present index.
    m_group->removeButton(button);
    m_group->addButton(button, i);
  }
}

void PageNavigatorWnd::AddPane(int item, const QString& caption, QWidget* window, int height) {
  if (item < 0 || item >= Count() || !window) return;
  Item& it = m_items[static_cast<size_t>(item)];
  auto* label = new QLabel(caption, it.panes);
  label->setObjectName(QStringLiteral("PaneCaption"));
  label->setContentsMargins(6, 3, 6, 3);
  // An empty caption hides the label but keeps it in paneCaptions, so pane numbers still match for
  // SetPaneCaption.
  label->setVisible(!caption.isEmpty());
  it.paneCaptions.push_back(label);
  it.paneLayout->addWidget(label);
  window->setParent(it.panes);
  if (height > 0) {
    window->setFixedHeight(height);
    it.paneLayout->addWidget(window, 0);
  } else {
    it.paneLayout->addWidget(window, 1);
  }
  // setParent hides a widget, so the window has to be shown again.
  window->show();
}

void PageNavigatorWnd::SetItemCaption(int item, const QString& caption) {
  if (item < 0 || item >= Count()) return;
  m_items[static_cast<size_t>(item)].button->setText(caption);
  if (item == m_selected) m_title->setText(caption);
}

void PageNavigatorWnd::SetPaneCaption(int item, int pane, const QString& caption) {
  if (item < 0 || item >= Count()) return;
  auto& captions = m_items[static_cast<size_t>(item)].paneCaptions;
  if (pane < 0 || pane >= static_cast<int>(captions.size())) return;
  captions[static_cast<size_t>(pane)]->setText(caption);
  captions[static_cast<size_t>(pane)]->setVisible(!caption.isEmpty());
}

QString PageNavigatorWnd::ItemCaption(int item) const {
  if (item < 0 || item >= Count()) return {};
  return m_items[static_cast<size_t>(item)].button->text();
}

void PageNavigatorWnd::SelectItem(int item) {
  if (item < 0 || item >= Count()) return;
  const Item& it = m_items[static_cast<size_t>(item)];
  it.button->setChecked(true);
  m_stack->setCurrentIndex(item);
  m_title->setText(it.button->text());
  // Selecting the current item again refreshes button, stack and title but reports nothing.
  if (item == m_selected) return;
  const int previous = m_selected;
  // Stored before the callback runs, so SelectedIndex() already gives the new item there. The
  // first selection reports -1 as the previous one.
  m_selected = item;
  if (m_onSelection) m_onSelection(previous, item);
}
