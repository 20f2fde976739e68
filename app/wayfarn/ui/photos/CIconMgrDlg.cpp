/*
 * Adds a default Close button to the icon pool dialog and runs it modally, after an import if one
 * was requested.
 */
#include "wayfarn/ui/photos/CIconMgrDlg.h"

#include <QHBoxLayout>
#include <QPushButton>

#include "LangText.h"
#include "wayfarn/WayfarnStrings.h"

CIconMgrDlg::CIconMgrDlg(QWidget* parent) : CIconPoolDlg(parent) {
  auto* close = new QPushButton(LangText(IDS_CLOSE), this);
  close->setDefault(true);
  ButtonRow()->addWidget(close);
  connect(close, &QPushButton::clicked, this, [this] { done(kClosed); });
}

int CIconMgrDlg::DoModal() {
  if (m_importFirst) {
    // Cleared before the import, so a cancelled one is not repeated by the next call.
    m_importFirst = false;
    if (Import() != QDialog::Accepted) return QDialog::Rejected;
  }
  FillList();
  return exec();
}
