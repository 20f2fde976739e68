/*
 * Lays out the user form over a right-aligned row with OK and Cancel, and wires the buttons: OK is
 * left to the derived dialog's OnOk, Cancel closes at once.
 */
#include "velorit/ui/dialogs/CProfileFormDlg.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "LangText.h"
#include "velorit/ProfileStrings.h"
#include "velorit/ui/dialogs/ProfileUserForm.h"
#include "velorit/VeloritStrings.h"
#include "XMessageBox.h"

CProfileFormDlg::CProfileFormDlg(QWidget* parent)
    : QDialog(parent),
      m_form(new ProfileUserForm(this)),
      m_ok(new QPushButton(LangText(IDS_OK), this)),
      m_cancel(new QPushButton(LangText(IDS_CANCEL), this)) {
  // The title is read when a message comes up, so one set by a derived constructor after this
  // still heads the box.
  m_showMessage = [this](uint32_t messageId) {
    XMessageBox(this, LoadLangString(messageId).GetStr(), reinterpret_cast<const char16_t*>(windowTitle().utf16()),
                XMB::kOk);
  };
  setSizeGripEnabled(false);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  buttons->addWidget(m_cancel);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_form);
  layout->addLayout(buttons);
  m_ok->setDefault(true);
  connect(m_ok, &QPushButton::clicked, this, [this] { OnOk(); });
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}
