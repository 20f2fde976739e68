/*
 * Ties the OK button to the ticks: itemChanged reports only later changes, so the button starts
 * disabled and then follows whether Checked() is empty.
 */
#include "wayfarn/ui/shell/CSelectDestItemDlg.h"

#include <QListWidget>
#include <QPushButton>

#include "LangText.h"
#include "SavedWindowPlace.h"
#include "wayfarn/WayfarnStrings.h"

CSelectDestItemDlg::CSelectDestItemDlg(const QStringList& items, QWidget* parent)
    : CCheckListDlg(LangText(IDS_SELECT_DEST_ITEMS), LangText(IDS_SELECT_DEST_ITEMS_PROMPT), items, parent) {
  m_ok->setEnabled(false);
  connect(m_list, &QListWidget::itemChanged, this, [this] { m_ok->setEnabled(!Checked().empty()); });
  new SavedWindowPlace(this, u"CSelectDestItemDlg");
}
