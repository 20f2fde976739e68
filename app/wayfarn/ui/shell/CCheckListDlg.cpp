/*
 * Shows a modal list with a check box per item and reports which rows were ticked. The constructor
 * builds the whole window, and OK and Cancel only end it with accept or reject. Checked reads the
 * list widget itself, so a caller asks for it while the dialog object still exists.
 */
#include "wayfarn/ui/shell/CCheckListDlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CCheckListDlg::CCheckListDlg(const QString& caption, const QString& prompt, const QStringList& items,
                             QWidget* parent)
    : QDialog(parent), m_list(new QListWidget(this)) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(prompt, this);
  label->setWordWrap(true);
  layout->addWidget(label);
  for (const QString& text : items) {
    // Giving the item its list as parent appends it there, so row numbers match the positions in
    // items.
    auto* item = new QListWidgetItem(text, m_list);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Unchecked);
  }
  layout->addWidget(m_list, 1);
  auto* line = new QFrame(this);
  line->setFrameShape(QFrame::HLine);
  line->setFrameShadow(QFrame::Sunken);
  layout->addWidget(line);
  auto* buttons = new QDialogButtonBox(this);
  m_ok = buttons->addButton(LangText(IDS_OK), QDialogButtonBox::AcceptRole);
  buttons->addButton(LangText(IDS_CANCEL), QDialogButtonBox::RejectRole);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  resize(420, 360);
}

// Ticks on the first and third of three rows give {0, 2}; no ticks give an empty vector.
std::vector<int> CCheckListDlg::Checked() const {
  std::vector<int> rows;
  for (int i = 0; i < m_list->count(); ++i) {
    if (m_list->item(i)->checkState() == Qt::Checked) rows.push_back(i);
  }
  return rows;
}
