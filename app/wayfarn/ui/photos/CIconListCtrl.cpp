/*
 * Sets up a list whose items run top to bottom and wrap into further columns, laid out again when
 * the widget is resized.
 */
#include "wayfarn/ui/photos/CIconListCtrl.h"

CIconListCtrl::CIconListCtrl(QWidget* parent) : QListWidget(parent) {
  setViewMode(QListView::ListMode);
  setFlow(QListView::TopToBottom);
  setWrapping(true);
  setResizeMode(QListView::Adjust);
  setIconSize(QSize(16, 16));
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::SelectedClicked);
}
