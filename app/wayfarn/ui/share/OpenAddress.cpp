/*
 * Sends every address through one shared function object, which by default hands it to the
 * desktop's own handler.
 */
#include "wayfarn/ui/share/OpenAddress.h"

#include <QDesktopServices>
#include <QUrl>

std::function<void(const QString& address)>& AddressOpener() {
  static std::function<void(const QString&)> opener = [](const QString& address) {
    QDesktopServices::openUrl(QUrl(address));
  };
  return opener;
}

void OpenAddress(const std::u16string& address) { AddressOpener()(QString::fromStdU16String(address)); }
