/*
 * Hands a new name back only when it is usable. The buttons lead to accept() or reject(); accept()
 * either stores the text for NewName() and closes, or tells the user why it refuses. After a
 * cancel NewName() is still empty.
 */
#include "wayfarn/ui/shell/CRenameDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "LangText.h"
#include "SavedWindowPlace.h"
#include "wayfarn/TravelStartup.h"
#include "wayfarn/WayfarnStrings.h"
#include "XMessageBox.h"

CRenameDlg::CRenameDlg(const QString& oldName, uint32_t captionId, QWidget* parent, Tell tell)
    : QDialog(parent), m_edit(new QLineEdit(oldName, this)), m_tell(std::move(tell)) {
  setWindowTitle(LangText(captionId));
  auto* form = new QFormLayout(this);
  form->addRow(LangText(IDS_OLD_NAME), new QLabel(oldName, this));
  form->addRow(LangText(IDS_NEW_NAME), m_edit);
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(LangText(IDS_OK), QDialogButtonBox::AcceptRole);
  buttons->addButton(LangText(IDS_CANCEL), QDialogButtonBox::RejectRole);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CRenameDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CRenameDlg::reject);
  setSizeGripEnabled(false);
  resize(360, sizeHint().height());
  new SavedWindowPlace(this, u"CRenameDlg");
  // The old name starts selected, so typing replaces it at once.
  m_edit->selectAll();
  m_edit->setFocus();
}

void CRenameDlg::accept() {
  const QString text = m_edit->text();
  if (text.isEmpty() || text == LangText(IDS_ENTER_NAME)) {
    const QString message = LangText(IDS_MUST_GIVE_NAME);
    if (m_tell) {
      m_tell(message);
    } else {
      XMessageBox(this, reinterpret_cast<const char16_t*>(message.utf16()), kWayfarnAppName, XMB::kOk);
    }
    // Leaving without QDialog::accept() is what keeps the dialog open, with the typed text still
    // in the edit and m_newName untouched.
    return;
  }
  m_newName = text;
  QDialog::accept();
}
