/*
 * Puts the social-network pane into a tab and starts it while the dialog is being built, so the
 * login is already under way when the constructor returns.
 */
#include "wayfarn/ui/social/CManageFacebookPrjDlg.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CManageFacebookPrjDlg::CManageFacebookPrjDlg(QWidget* parent)
    : QDialog(parent), m_web(this), m_tabs(new QTabWidget(this)) {
  setWindowTitle(LangText(IDS_MANAGE_UPLOADED_TITLE));
  setSizeGripEnabled(true);
  resize(940, 620);
  auto* separator = new QFrame(this);
  separator->setFrameShape(QFrame::HLine);
  separator->setFrameShadow(QFrame::Sunken);
  auto* buttons = new QDialogButtonBox(this);
  // The page that tells of a service that cannot be reached asks for Reload, which logs in anew.
  QPushButton* reload = buttons->addButton(LangText(IDS_RELOAD_BUTTON), QDialogButtonBox::ResetRole);
  connect(reload, &QPushButton::clicked, this, [this] { m_web.OnReloadPage(); });
  // AcceptRole makes the box emit accepted, which closes the dialog; Reload's ResetRole does not,
  // so the dialog stays open.
  QPushButton* close = buttons->addButton(LangText(IDS_CLOSE_BUTTON), QDialogButtonBox::AcceptRole);
  close->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs, 1);
  layout->addWidget(separator);
  layout->addWidget(buttons);
  // Create has to come before Start, which navigates the browser made there. It also clears the
  // token, so this first Start goes to the login.
  if (QWidget* browser = m_web.Create(1, m_tabs)) m_tabs->addTab(browser, QStringLiteral("Web"));
  m_web.Start();
}
