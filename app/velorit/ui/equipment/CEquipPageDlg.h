#pragma once

#include <QWidget>

class CEquipItemListDlg;
class CEquipRecordTableDlg;
class CEquipTreeCtrl;
class CTabPageWnds;
class QSplitter;

// The "Equipment Management" page: the equipment tree (this pane of the navigator) and the work
// area, a splitter of the "Item List" above the "Record Table". The three views keep in step
// through the application hub only.
class CEquipPageDlg : public QWidget {
 public:
  explicit CEquipPageDlg(QWidget* parent);

  // Makes the work area as a child of the parent, once; false without a parent or when it exists.
  bool CreatePage(QWidget* workArea);

  CEquipTreeCtrl* tree() const { return m_tree; }
  QSplitter* splitter() const { return m_splitter; }
  CTabPageWnds* itemContainer() const { return m_itemContainer; }
  CEquipItemListDlg* itemList() const { return m_itemList; }
  CTabPageWnds* recordContainer() const { return m_recordContainer; }
  CEquipRecordTableDlg* recordTable() const { return m_recordTable; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CEquipTreeCtrl* m_tree;
  QSplitter* m_splitter = nullptr;
  CTabPageWnds* m_itemContainer = nullptr;
  CEquipItemListDlg* m_itemList = nullptr;
  CTabPageWnds* m_recordContainer = nullptr;
  CEquipRecordTableDlg* m_recordTable = nullptr;
};
