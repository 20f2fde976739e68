/*
 * Builds the export's hooks from desktop calls: a written file's path becomes a local file URL for
 * Qt's desktop services, and both message hooks raise an OK-only box that differs just in its
 * icon.
 */
#include "velorit/ui/dialogs/SpreadsheetHooksGui.h"

#include <QDesktopServices>
#include <QUrl>

#include "XMessageBox.h"

SpreadsheetHooks_S MakeSpreadsheetHooks(QWidget* owner) {
  SpreadsheetHooks_S hooks;
  hooks.open = [](const utWString_C& path) {
    return QDesktopServices::openUrl(
        QUrl::fromLocalFile(QString::fromUtf16(path.GetStr(), path.GetLength())));
  };
  // The lambda keeps owner as a plain pointer, so an owner that is not null has to outlive the
  // returned hooks.
  hooks.showError = [owner](const char16_t* message) {
    XMessageBox(owner, message, u"Velorit", XMB::kOk | XMB::kIconStop);
  };
  hooks.showInfo = [owner](const char16_t* message) {
    XMessageBox(owner, message, u"Velorit", XMB::kOk | XMB::kIconInformation);
  };
  return hooks;
}
