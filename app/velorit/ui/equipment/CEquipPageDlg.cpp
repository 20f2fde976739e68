/*
 * Lays out the equipment page in two places: the tree fills this widget, and CreatePage puts the
 * item list and the record table into a separate work area. CreatePage has to be called once after
 * construction; until then the accessors other than tree() return null.
 */
#include "velorit/ui/equipment/CEquipPageDlg.h"

#include <QPainter>
#include <QSplitter>
#include <QVBoxLayout>

#include "velorit/ui/equipment/CEquipItemListDlg.h"
#include "velorit/ui/equipment/CEquipRecordTableDlg.h"
#include "velorit/ui/equipment/CEquipTreeCtrl.h"
#include "velorit/ui/widgets/CTabPageWnds.h"
#include "LangText.h"
#include "velorit/VeloritStrings.h"

namespace {

// QSplitter treats these heights as proportions, here 2 to 3: a work area 1000 pixels high gives
// about 400 to the list and 600 to the table.
constexpr int kItemListHeight = 300;
constexpr int kRecordTableHeight = 450;
// With collapsing switched off, this is the least height to which the user can drag a pane.
constexpr int kPaneMinimum = 10;

CTabPageWnds* NewContainer(QSplitter* splitter, QWidget* page, const QString& title) {
  auto* container = new CTabPageWnds(splitter);
  container->addTab(page, title);
  container->setMinimumHeight(kPaneMinimum);
  splitter->addWidget(container);
  return container;
}

}  // namespace

CEquipPageDlg::CEquipPageDlg(QWidget* parent) : QWidget(parent), m_tree(new CEquipTreeCtrl(this)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(m_tree);
}

// The list and the table listen on the hub after the tree, so they hear a change before the
// tree announces the selection that follows it.
bool CEquipPageDlg::CreatePage(QWidget* workArea) {
  if (!workArea || m_splitter) return false;
  // The splitter belongs to the work area and not to this page, so it is destroyed with the work
  // area.
  m_splitter = new QSplitter(Qt::Vertical, workArea);
  m_splitter->setChildrenCollapsible(false);
  m_itemList = new CEquipItemListDlg;
  m_itemContainer = NewContainer(m_splitter, m_itemList, LangText(IDS_ITEM_LIST_TAB));
  m_recordTable = new CEquipRecordTableDlg;
  m_recordContainer = NewContainer(m_splitter, m_recordTable, LangText(IDS_RECORD_TABLE_TAB));
  m_splitter->setSizes({kItemListHeight, kRecordTableHeight});
  return true;
}

void CEquipPageDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), Qt::white);
}
