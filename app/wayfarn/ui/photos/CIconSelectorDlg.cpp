/*
 * Turns the icon pool dialog into a picker that remembers one name. The name is marked again after
 * each fill and replaced only when OK is pressed.
 */
#include "wayfarn/ui/photos/CIconSelectorDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "wayfarn/ui/photos/CIconListCtrl.h"
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CIconSelectorDlg::CIconSelectorDlg(const QString& iconName, QWidget* parent)
    : CIconPoolDlg(parent), m_selected(iconName) {
  setWindowTitle(QStringLiteral("Select Icon"));
  auto* ok = new QPushButton(LangText(IDS_OK), this);
  auto* cancel = new QPushButton(LangText(IDS_CANCEL), this);
  ok->setDefault(true);
  ButtonRow()->addWidget(ok);
  ButtonRow()->addWidget(cancel);
  connect(ok, &QPushButton::clicked, this, &CIconSelectorDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CIconSelectorDlg::reject);
  // Called here and not in the base constructor, where the virtual OnFilled() would not yet reach
  // this class.
  FillList();
}

void CIconSelectorDlg::OnFilled() {
  for (int row = 0; row < List()->count(); ++row) {
    QListWidgetItem* item = List()->item(row);
    if (item->text() != m_selected) continue;
    item->setSelected(true);
    List()->setCurrentItem(item);
  }
}

void CIconSelectorDlg::accept() {
  const QList<QListWidgetItem*> selected = List()->selectedItems();
  // The list allows several selected items; the first one returned is taken.
  if (!selected.isEmpty()) m_selected = selected.front()->text();
  QDialog::accept();
}
