/*
 * Lets the user pick one log from a caller's list of paths. The caller hands the paths to the
 * grid, runs exec, which fills the list and sets the button and hint, and then reads the chosen
 * index back from the grid. The grid only borrows the path array, so it must live and keep its
 * order until the index has been used.
 */
#include "wayfarn/ui/logger/CDlgChooseBinForRawManager.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "LangText.h"
#include "WaitCursor.h"
#include "wayfarn/WayfarnStrings.h"

CGridBinList::CGridBinList(QWidget* parent) : QTreeWidget(parent) {
  setColumnCount(1);
  setHeaderLabels({LangText(IDS_RECORD_NAME)});
  setRootIsDecorated(false);
  connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
    // Takes the index stored with the row, which refers to the caller's array.
    if (item != nullptr) m_chosen = item->data(0, Qt::UserRole).toInt();
  });
}

void CGridBinList::Refill() {
  WaitCursor wait;
  clear();
  if (m_paths == nullptr) return;
  for (size_t index = 0; index < m_paths->size(); ++index) {
    const QString path = LangQString((*m_paths)[index]);
    // Cuts at the last backslash, or at the last slash if there is none. With neither, the
    // position is -1 and mid(0) keeps the whole name; \"a\\b.bin\" gives \"b.bin\".
    const int slash = path.lastIndexOf(u'\\') >= 0 ? path.lastIndexOf(u'\\') : path.lastIndexOf(u'/');
    auto* row = new QTreeWidgetItem(this, {path.mid(slash + 1)});
    row->setData(0, Qt::UserRole, static_cast<int>(index));
  }
}

CDlgChooseBinForRawManager::CDlgChooseBinForRawManager(QWidget* parent)
    : QDialog(parent),
      m_grid(new CGridBinList(this)),
      m_ok(new QPushButton(LangText(IDS_OK), this)),
      m_hint(new QLabel(LangText(IDS_NO_LOG_FILE_IN_TRIP), this)) {
  const QString title = LangText(IDS_CHOOSE_BIN_FILE);
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(title + QStringLiteral(":"), this));
  layout->addWidget(m_grid, 1);
  m_hint->setWordWrap(true);
  m_hint->hide();
  layout->addWidget(m_hint);
  auto* buttons = new QHBoxLayout;
  auto* cancel = new QPushButton(LangText(IDS_CANCEL), this);
  m_ok->setDefault(true);
  buttons->addStretch(1);
  buttons->addWidget(m_ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  resize(372, 362);
}

int CDlgChooseBinForRawManager::exec() {
  // Filled here and not in the constructor, because the paths are set through Grid() after
  // construction.
  m_grid->Refill();
  m_ok->setEnabled(m_grid->topLevelItemCount() > 0);
  m_hint->setVisible(m_grid->topLevelItemCount() == 0);
  return QDialog::exec();
}
